#include "workspace/EditorServices.h"

#include "document/DocView.h"
#include "gui/CommandLine.h"
#include "gui/GuiManager.h"
#include "gui/StatusBar.h"
#include "platform/Clipboard.h"
#include "platform/InputManager.h"

void EditorServices::SetClipboardText(const char* bytes, int length)
{
    ::SetClipboardText(bytes, length);
}

const char* EditorServices::GetClipboardText()
{
    return ::GetClipboardText();
}

void EditorServices::ShowMessage(const char* text)
{
    if (g_statusBar)
        g_statusBar->ShowMessage("%s", text);
}

void EditorServices::ShowError(const char* text)
{
    if (g_statusBar)
        g_statusBar->ShowError("%s", text);
}

void EditorServices::PromptCommandLine(const char* prompt, const char* receiver, const char* command)
{
    GuiWindow* widget = g_guiManager ? g_guiManager->FindByName("CommandLine") : nullptr;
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

const char* EditorServices::GetTypedText(int* length)
{
    if (!g_inputManager) {
        *length = 0;
        return "";
    }
    *length = g_inputManager->m_frameCharCount;
    return g_inputManager->m_frameChars;
}

void InstallEditorServices()
{
    static EditorServices services;
    SetDocumentServices(&services);
}
