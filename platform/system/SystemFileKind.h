#pragma once
// What kind of thing a path names, for code that must not read anything but a
// plain file (a directory, a device or a pipe can block or never end).

enum SystemFileKind {
    SystemKindMissing,
    SystemKindRegular,
    SystemKindDirectory,
    SystemKindOther,  // device, pipe, socket
};

// stat() of the path, following symbolic links.
SystemFileKind SystemGetFileKind(const char* path);
