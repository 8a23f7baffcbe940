#pragma once
// The current document's fields of the status bar: cursor position, the file's
// age, size and read-only state, line endings, line count and selection size.
#include "gui/StatusBar.h"

class DocumentStatusSource : public StatusBarSource {
public:
    int GetDocumentFields(StatusBar& bar, char fields[][kFieldSize], int maxFields) override;
    // The debugger bridge's state while it is attached; without a bridge there is none.
    const char* GetDebuggerState() override { return m_debuggerState ? m_debuggerState() : nullptr; }

    // Installed by the debugger bridge: its state name while attached, else null.
    const char* (*m_debuggerState)() = nullptr;
};

// The program's source, installed in the status bar by SetUpWorkspace.
extern DocumentStatusSource g_documentStatusSource;
