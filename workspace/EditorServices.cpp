/*
 * Implements the documents' service interface by forwarding each call to other parts of the
 * editor: the platform clipboard and primary selection, the status bar, the command line widget,
 * the GUI manager, the bookmarks manager and the input manager. The status bar, GUI manager and
 * input manager pointers are checked before use. While they are unset, the calls that use them do
 * nothing or give an empty result.
 */
#include "workspace/EditorServices.h"

#include "app/InputTrace.h"
#include "document/DocView.h"
#include "gui/CommandLine.h"
#include "gui/GuiManager.h"
#include "gui/StatusBar.h"
#include "platform/Clipboard.h"
#include "platform/InputManager.h"
#include "workspace/BookmarksManager.h"

#include <cstdio>

void EditorServices::SetClipboardText(const char* bytes, int length)
{
    ::SetClipboardText(bytes, length);
}

const char* EditorServices::GetClipboardText()
{
    return ::GetClipboardText();
}

void EditorServices::SetPrimarySelection(const char* text)
{
    ::SetPrimarySelectionText(text);
}

char* EditorServices::GetPrimarySelection()
{
    return ::GetPrimarySelectionText();
}

// With the input trace on, the documents' status messages go to standard error
// too ("status message: ...", "status error: ..."), so that they can be followed
// from outside the program.
static void TraceStatus(const char* kind, const char* text)
{
    if (InputTraceEnabled())
        fprintf(stderr, "status %s: %s\n", kind, text);
}

void EditorServices::ShowMessage(const char* text)
{
    TraceStatus("message", text);
    if (g_statusBar)
        g_statusBar->ShowMessage("%s", text);
}

void EditorServices::ShowError(const char* text)
{
    TraceStatus("error", text);
    if (g_statusBar)
        g_statusBar->ShowError("%s", text);
}

void EditorServices::PromptCommandLine(const char* prompt, const char* receiver, const char* command)
{
    GuiWindow* widget = g_guiManager ? g_guiManager->FindByName("CommandLine") : nullptr;
    // The widget is found by the name "CommandLine". If no widget has that name, or it is some
    // other kind, the prompt is dropped.
    if (CommandLine* line = dynamic_cast<CommandLine*>(widget))
        line->TakeInput(prompt, receiver, command);
}

void EditorServices::FocusCurrentDocView()
{
    if (g_guiManager)
        g_guiManager->RevealAndFocus(g_guiManager->GetCurrentDocView());
}

void EditorServices::SetScrollMargin(DocView* view, float margin)
{
    if (view)
        view->SetScrollMargin(margin);
}

void EditorServices::ToggleBookmark(const char* path, int line)
{
    GetBookmarksManager()->ToggleMark(line, path);
}

int EditorServices::FindBookmark(const char* path, int firstLine, int lastLine)
{
    // The keeper's range includes its last line; this one's does not.
    return lastLine > firstLine ? GetBookmarksManager()->FindNextMark(path, firstLine, lastLine - 1) : -1;
}

const char* EditorServices::GetTypedText(int* length)
{
    // Without an input manager the length is set to zero and an empty literal is returned, so the
    // result is never null.
    if (!g_inputManager) {
        *length = 0;
        return "";
    }
    *length = g_inputManager->m_frameCharCount;
    return g_inputManager->m_frameChars;
}

void InstallEditorServices()
{
    // Function-static, so the instance lives until exit, and repeated calls register the same
    // object.
    static EditorServices services;
    SetDocumentServices(&services);
}
