#pragma once
// The folder of the running program, which holds the data folder.

// Without a trailing "/"; false when it cannot be found.
bool GetProgramDirectory(char* out, int size);
