/*
 * Routes the program's reporting handlers to the system layer: message boxes go through a small
 * adapter, and debug output goes directly.
 */
#include "platform/SystemReporting.h"

#include "core/FatalAssert.h"
#include "platform/system/SystemMessageBox.h"

namespace {

MessageResult ShowSystemMessageBox(const char* caption, const char* text, MessageKind kind)
{
    return SystemShowMessageBox(caption, text, kind);
}

}  // namespace

void InstallSystemReporting()
{
    SetReportingHandlers(ShowSystemMessageBox, SystemDebugOutput);
}
