#pragma once
// Receives the files dropped on the main window and the paths handed over by a
// second start of the program. The document manager installs itself as the target.

class FileOpenTarget {
public:
    virtual ~FileOpenTarget() = default;
    virtual void OpenFile(const char* path) = 0;
};
