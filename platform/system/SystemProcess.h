#pragma once
// The program file's location, in the system layer.

// The folder of the running program (from /proc/self/exe), without a trailing "/".
bool SystemProgramDirectory(char* out, int size);
