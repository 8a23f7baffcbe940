#pragma once
// The program's name and version, as the build sets them.

// "Vellix 1.2.3"
const char* ProgramNameAndVersion();
