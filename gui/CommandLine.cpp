/*
 * TakeInput stores copies of the prompt and of the receiver's object and command names, then shows
 * and focuses the strip; a non-null prompt marks a pending request. Enter in the edit box arrives
 * at HandleCommand as EditBoxReturn. ReturnPressed then sends the text to the stored receiver, and
 * CloseInput clears the request and hands the focus back to the current document view. SetRect
 * places the edit box after the prompt's width and puts the close button at the right end.
 */
#include "gui/CommandLine.h"

#include "gui/UiScale.h"
#include "core/StringHelpers.h"
#include "gui/EditBox.h"
#include "gui/GuiManager.h"
#include "gui/IconButton.h"
#include "gui/StatusBar.h"
#include "gui/ToolkitDrawing.h"
#include "platform/Drawing.h"
#include "platform/Font.h"

#include <climits>
#include <cstdlib>

CommandLine::CommandLine(GuiWindow* owner) : GuiWindow("CommandLine", owner, 20, 20)
{
    m_hiddenState = Hidden;
    m_canStretch = false;
    // Without a proportional font, the text height falls back to 13 pixels.
    m_height = (g_propFont ? g_propFont->GetHeight() : 13) + Scaled(7);
    m_editBox = new EditBox("EditBox", this);
    m_closeButton = new IconButton("CommandLineCloseButton", "close_16x16.bmp", this);
}

CommandLine::~CommandLine()
{
    // free does nothing on nullptr, so this also holds when no request is pending.
    ClearRequest();
    delete m_editBox;
    delete m_closeButton;
}

void CommandLine::ClearRequest()
{
    free(m_prompt);
    free(m_responseObject);
    free(m_responseCommand);
    // Resetting m_prompt to nullptr is what makes IsTakingInput false again.
    m_prompt = m_responseObject = m_responseCommand = nullptr;
}

bool CommandLine::TakeInput(const char* prompt, const char* responseObject, const char* responseCommand)
{
    // The focus moves to the strip even when the request below is refused.
    g_guiManager->m_focus = this;
    if (IsTakingInput()) {
        if (g_statusBar)
            g_statusBar->ShowError("Already waiting for input");
        return false;
    }
    Show();
    // Null arguments become empty strings, so m_prompt is never null while a request is pending.
    m_prompt = NewStr(prompt ? prompt : "");
    m_responseObject = NewStr(responseObject ? responseObject : "");
    m_responseCommand = NewStr(responseCommand ? responseCommand : "");
    m_editBox->SetText("");
    return true;
}

void CommandLine::CloseInput()
{
    ClearRequest();
    Hide();
    g_guiManager->m_focus = g_guiManager->GetCurrentDocView();
}

void CommandLine::SetRect(int left, int top, int width, int height)
{
    GuiWindow::SetRect(left, top, width, height);
    // With a prompt, the edit box starts 10 scaled pixels after the prompt text. With Scaled
    // returning its argument, a width of 500 and a 60-pixel prompt give a box starting at left +
    // 70 that is 406 wide.
    if (m_prompt && g_propFont) {
        int promptWidth = g_propFont->GetTextWidth(m_prompt, INT_MAX);
        m_editBox->SetRect(left + promptWidth + Scaled(10), top + Scaled(2), width - promptWidth - Scaled(34),
                           height - Scaled(4));
    } else {
        m_editBox->SetRect(left + Scaled(2), top + Scaled(2), width - Scaled(26), height - Scaled(4));
    }
    // The 16 x 16 button starts 20 scaled pixels from the right edge, 4 pixels past the edit box's
    // right end.
    m_closeButton->SetRect(left + width - Scaled(20), top + Scaled(2), Scaled(16), Scaled(16));
}

GuiWindow* CommandLine::FindByName(const char* name)
{
    // Makes the edit box reachable by name, compared without case, through this window.
    if (name && EqualsNoCase(name, m_editBox->m_windowName))
        return m_editBox;
    return GuiWindow::FindByName(name);
}

char* CommandLine::ReturnPressed()
{
    if (!IsTakingInput())
        return nullptr;
    // The response may be a new request for input: it is refused while this one is still open.
    FreeResult(SendCommand("CommandLine", m_responseObject, m_responseCommand, m_editBox->GetText(), true));
    // Runs after the send, so the request strings passed to SendCommand are still alive during
    // that call.
    CloseInput();
    return g_nothing;
}

char* CommandLine::HandleCommand(const char* sender, const char* command, const char* args)
{
    if (!command)
        return nullptr;
    if (EqualsNoCase(command, "TakeInput")) {
        if (IsTakingInput()) {
            if (g_statusBar)
                g_statusBar->ShowError("Already busy taking input");
        } else {
            // The sender becomes the receiver of the typed text, and args becomes the prompt.
            TakeInput(args, sender, "TakeInputResponse");
        }
        return g_nothing;
    }
    if (EqualsNoCase(command, "EditBoxReturn"))
        return ReturnPressed();
    if (EqualsNoCase(command, "Close"))
        CloseInput();
    return nullptr;
}

void CommandLine::Advance()
{
    m_editBox->AdvanceBox();
    // A click on the close button cancels just as the Close command does.
    if (m_closeButton->WasClicked())
        CloseInput();
}

void CommandLine::Render()
{
    bool focused = IsFocused();
    g_guiManager->FillBackground(m_left, m_top, m_width, m_height, focused);
    if (m_prompt && g_propFont) {
        SetTextColour(g_guiManager->m_textColourNormal);
        g_propFont->DrawText(m_left + Scaled(4), m_top + Scaled(4), m_prompt, INT_MAX);
    }
    m_editBox->RenderBox(focused);
    // The edit box leaves its own clip rectangle set; the button lies beside it.
    SetClipRect(m_left, m_top, m_width, m_height);
    m_closeButton->Render();
}
