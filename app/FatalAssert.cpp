/*
 * Reports a failed condition in a message box that asks whether to quit, and counts every failure
 * in an atomic. Once the user has declined, later failures are only counted. The test hooks read
 * and reset both atomics.
 */
#include "app/FatalAssert.h"

#include "platform/system/SystemMessageBox.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
std::atomic<bool> g_fatalReported{false};
std::atomic<int> g_fatalFailures{0};
}

void FatalAssert(bool condition, const char* format, ...)
{
    if (condition)
        return;
    ++g_fatalFailures;
    if (g_fatalReported)
        return;

    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    const char* question = "\nDo you want to quit?";
    size_t used = strlen(text);
    // The question is appended after formatting. A message that fills the buffer loses the
    // question, because snprintf writes only within the space that remains.
    snprintf(text + used, sizeof(text) - used, "%s", question);

    // Yes ends the process at once through std::_Exit, which runs no exit handlers and does not
    // flush stdio.
    if (ShowMessageBox("Serious Error", text, MessageYesNo) == ResultYes)
        std::_Exit(-1);
    g_fatalReported = true;
}

bool FatalAssertReported()
{
    return g_fatalReported;
}

void ResetFatalAssertForTests()
{
    g_fatalReported = false;
    g_fatalFailures = 0;
}

int FatalAssertFailureCount()
{
    return g_fatalFailures;
}

void DebugOut(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    SystemDebugOutput(text);
}

MessageResult ShowMessageBox(const char* caption, const char* text, MessageKind kind)
{
    return static_cast<MessageResult>(SystemShowMessageBox(caption, text, kind));
}
