#pragma once
// What the text view shows on behalf of parts that are built on top of it: the
// bookmark and breakpoint keepers fill the gutter marks, the debugger bridge
// the paused position. Each is a process-wide pointer that its part installs;
// while it is null the view shows no marks and no arrow.

enum class GutterMark { Bookmark, Breakpoint };

class GutterMarkSource {
public:
    virtual ~GutterMarkSource() = default;
    // How many marks of the kind the file `path` has on `line` (0 based).
    virtual int CountMarks(GutterMark kind, const char* path, int line) = 0;
};

class DebuggerPositionSource {
public:
    virtual ~DebuggerPositionSource() = default;
    // While the debugger is attached and paused: true, with the full path of its
    // current file and its current line (0 based).
    virtual bool GetPausedPosition(const char** path, int* line) = 0;
};

extern GutterMarkSource* g_gutterMarkSource;
extern DebuggerPositionSource* g_debuggerPositionSource;
