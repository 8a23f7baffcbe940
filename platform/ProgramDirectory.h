#pragma once
// The folder of the running program, and the folder that holds its data folder.

// Without a trailing "/"; false when it cannot be found.
bool GetProgramDirectory(char* out, int size);

// The folder that holds the program's "data" folder, without a trailing "/":
// the program's own folder (a build, where data/ is copied beside the binary),
// else PREFIX/share/vellix for a program installed as PREFIX/bin/vellix. False
// when neither holds a data folder.
bool FindDataBase(const char* programDirectory, char* out, int size);
// FindDataBase for the running program; the program's own folder when neither
// holds a data folder (so that the missing folder is reported there).
bool GetDataBase(char* out, int size);
