/*
 * Keeps one program-wide set of breakpoint marks, created on first request from the home directory
 * and registered as a command receiver at that moment. The receiver handles only ToggleBreakpoint,
 * which finds the current DocView through the GUI manager and toggles a mark on the document's
 * cursor line under the document's path. Untitled documents are refused with a status bar error.
 * SaveBreakpoints writes the marks only when the manager was ever created.
 */
#include "workspace/BreakpointsManager.h"

#include "core/StringHelpers.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "gui/GuiManager.h"
#include "gui/StatusBar.h"
#include "platform/HomeDirectory.h"
#include "platform/Paths.h"

#include <cstdlib>

BreakpointsManager::BreakpointsManager(const char* fileName)
    : MarkKeeper(fileName), CommandReceiver("BreakpointsManager")
{
    LoadMarks();
}

char* BreakpointsManager::HandleCommand(const char*, const char* command, const char*)
{
    // Any other command answers null, so it is not handled here.
    if (!EqualsNoCase(command, "ToggleBreakpoint"))
        return nullptr;
    ToggleBreakpoint();
    return g_nothing;
}

void BreakpointsManager::ToggleBreakpoint()
{
    DocView* view = g_guiManager ? dynamic_cast<DocView*>(g_guiManager->GetCurrentDocView()) : nullptr;
    if (!view)
        return;
    Document* document = view->GetDocument();
    // An untitled document has an empty directory, so there is no path a mark could be filed
    // under.
    if (document->m_fileDetails.GetDirectory()[0] == 0) {
        if (g_statusBar)
            g_statusBar->ShowError("%s", "Can't set breakpoints in untitled documents");
        return;
    }
    ToggleMark(document->m_cursorY, document->GetPath());
}

namespace {
BreakpointsManager* g_breakpoints = nullptr;
}

BreakpointsManager* GetBreakpointsManager()
{
    if (!g_breakpoints) {
        char* fileName = JoinPath(GetHomeDirectory(), BreakpointsManager::kFileName);
        g_breakpoints = new BreakpointsManager(fileName);
        free(fileName);
        RegisterReceiver(g_breakpoints);
    }
    return g_breakpoints;
}

void SaveBreakpoints()
{
    if (g_breakpoints)
        g_breakpoints->SaveMarksOrReport();
}
