#pragma once
// The per-user folder that holds the editor's state files:
// $XDG_CONFIG_HOME/Vellix, or $HOME/.config/Vellix.

// Worked out, and created or taken over, on the first call; the same string
// for the rest of the run.
const char* GetHomeDirectory();

// Makes sure configBase + "/Vellix" exists: the folder of the former product,
// configBase + "/Gravix", is renamed to it when present, otherwise it is
// created with any missing parents. Answers the normalised path (a heap
// string), also when it could not be created (reported through FatalAssert).
char* PrepareHomeDirectory(const char* configBase);
