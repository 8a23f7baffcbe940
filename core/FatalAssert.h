#pragma once
// Reporting: internal failures (FatalAssert), diagnostics (DebugOut) and the
// program's message boxes with its own kinds and answer codes.

enum MessageKind {
    MessageYesNo = 0,
    MessageYesNoCancel = 1,
    MessageOk = 2,
    MessageOkCancel = 3,
    // Several documents with unsaved changes: Save All, Discard All, Ask for each, Cancel.
    MessageSaveAllDiscardAll = 4,
};

enum MessageResult {
    ResultOther = -1,
    ResultAbort = 0,
    ResultCancel = 1,
    ResultNo = 2,
    ResultOk = 3,
    ResultRetry = 4,
    ResultYes = 5,
    ResultSaveAll = 6,
    ResultDiscardAll = 7,
    ResultAskEach = 8,
};

// Reports a serious error when the condition is false and offers to quit.
// After the user declines once, later failures of the run pass silently.
// Answers the condition, so that a caller tests it once:
// if (!FatalAssert(p != nullptr, "...")) return;
bool FatalAssert(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Called when the user chooses to quit after a serious error, just before the
// process ends (the crash journal writes unsaved documents). Null: none.
using FatalQuitHook = void (*)();
void SetFatalQuitHook(FatalQuitHook hook);

// True once a failure has been reported during this run (for tests).
bool FatalAssertReported();
// Clears the reported flag; only tests call this.
void ResetFatalAssertForTests();
// Number of failures that reached FatalAssert with a false condition (for tests).
int FatalAssertFailureCount();

void DebugOut(const char* format, ...) __attribute__((format(printf, 1, 2)));

MessageResult ShowMessageBox(const char* caption, const char* text, MessageKind kind);

// The answer a box of this kind gives when it is closed with Escape or cannot be shown.
MessageResult EscapeAnswer(MessageKind kind);

// Where message boxes and debug output go. The platform installs the system's
// at start; until then (or with null) boxes answer as Escape would and both
// write to standard error.
using MessageBoxHandler = MessageResult (*)(const char* caption, const char* text, MessageKind kind);
using DebugOutputHandler = void (*)(const char* text);
void SetReportingHandlers(MessageBoxHandler showMessageBox, DebugOutputHandler debugOutput);
