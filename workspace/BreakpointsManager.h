#pragma once
// The breakpoints of every file, kept in "breakpoints.txt" in the home
// directory, and the receiver "BreakpointsManager" with its command
// "ToggleBreakpoint" (the current document's cursor line; untitled documents
// cannot carry breakpoints).
//
// The debugger bridge reads them through the MarkKeeper interface:
//   for (int i = 0; i < manager->GetFileCount(); ++i) {
//       FileMarks* file = manager->GetFileMarks(i);   // file->path: full path
//       for (int n = 0; n < file->lines.Size(); ++n)
//           file->lines.GetData(n);                    // line from 0, ascending
//   }
// and GetChangeCount() tells it when they changed since it last looked.
#include "core/CommandReceiver.h"
#include "workspace/MarkKeeper.h"

class BreakpointsManager : public MarkKeeper, public CommandReceiver {
public:
    static constexpr const char* kFileName = "breakpoints.txt";

    // Reads `fileName` (a full path).
    explicit BreakpointsManager(const char* fileName);

    char* HandleCommand(const char* sender, const char* command, const char* args) override;

    // "ToggleBreakpoint" on the current document's cursor line.
    void ToggleBreakpoint();
};

// The program's breakpoints: made on the first call from home + "/breakpoints.txt"
// and registered as the receiver "BreakpointsManager". Whoever asks first (start-up
// or the debugger bridge) creates it; it lives for the rest of the run.
BreakpointsManager* GetBreakpointsManager();
// Writes the program's breakpoints when they were made (at exit).
void SaveBreakpoints();
