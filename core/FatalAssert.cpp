/*
 * Reports internal failures and routes message boxes and debug text through handlers the platform
 * installs, with standard error as the fallback. Each failed FatalAssert is counted. The first
 * report the user declines sets a flag that silences later ones, and a Yes answer runs the quit
 * hook before the process ends.
 */
#include "core/FatalAssert.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
std::atomic<bool> g_fatalReported{false};
std::atomic<int> g_fatalFailures{0};
std::atomic<MessageBoxHandler> g_showMessageBox{nullptr};
std::atomic<DebugOutputHandler> g_debugOutput{nullptr};
std::atomic<FatalQuitHook> g_fatalQuitHook{nullptr};
}

MessageResult EscapeAnswer(MessageKind kind)
{
    switch (kind) {
    case MessageYesNo:
        return ResultNo;
    case MessageOk:
        return ResultOk;
    default:
        return ResultCancel;
    }
}

bool FatalAssert(bool condition, const char* format, ...)
{
    if (condition)
        return true;
    // The failure is counted before the silence check, so the count includes failures that show no
    // box.
    ++g_fatalFailures;
    if (g_fatalReported)
        return false;

    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    const char* question = "\nDo you want to quit?";
    size_t used = strlen(text);
    snprintf(text + used, sizeof(text) - used, "%s", question);

    if (ShowMessageBox("Serious Error", text, MessageYesNo) == ResultYes) {
        // exchange takes the hook out, so that two threads quitting at once cannot both run it.
        if (FatalQuitHook hook = g_fatalQuitHook.exchange(nullptr))
            hook();
        // _Exit ends the process at once, without atexit handlers or static destructors.
        std::_Exit(-1);
    }
    g_fatalReported = true;
    return false;
}

void SetFatalQuitHook(FatalQuitHook hook)
{
    g_fatalQuitHook = hook;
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
    if (DebugOutputHandler output = g_debugOutput)
        output(text);
    else
        fputs(text, stderr);
}

MessageResult ShowMessageBox(const char* caption, const char* text, MessageKind kind)
{
    if (MessageBoxHandler show = g_showMessageBox)
        return show(caption, text, kind);
    fprintf(stderr, "%s: %s\n", caption, text);
    // Without a handler the box answers as Escape would: No for yes/no, Ok for Ok, Cancel
    // otherwise.
    return EscapeAnswer(kind);
}

void SetReportingHandlers(MessageBoxHandler showMessageBox, DebugOutputHandler debugOutput)
{
    g_showMessageBox = showMessageBox;
    g_debugOutput = debugOutput;
}
