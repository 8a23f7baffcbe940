#pragma once
// Reading plain files through their descriptors, for work that reads many files
// one after another (no stream buffer to allocate per file).
#include <cstddef>
#include <cstdint>

// Opens a plain file for reading; -1 when it cannot be opened or is not a plain
// file (a pipe or a device could block the reader or never end, and opening
// some devices acts on them, so those are never opened). size receives the
// file's size at the time of opening.
int SystemOpenPlainFile(const char* path, int64_t* size);
// Reads at most size bytes; answers the bytes read, 0 at the end of the file
// and -1 on failure. A read interrupted by a signal is repeated.
long SystemReadPlainFile(int descriptor, char* buffer, size_t size);
void SystemClosePlainFile(int descriptor);
