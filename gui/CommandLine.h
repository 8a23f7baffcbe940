#pragma once
// The one-line input strip below the document views. Hidden until a receiver
// asks for a line with "TakeInput"; it then shows a prompt, takes the focus and,
// on Enter, sends the typed text back with "TakeInputResponse". Its close
// button, or "Close", cancels.
#include "gui/GuiWindow.h"

class EditBox;
class IconButton;

class CommandLine : public GuiWindow {
public:
    // Hidden, fixed height: one line of the proportional font.
    explicit CommandLine(GuiWindow* owner);
    ~CommandLine() override;

    // False (and an error in the status bar) while another request is pending.
    bool TakeInput(const char* prompt, const char* responseObject, const char* responseCommand);
    // Hides the command line and gives the focus back to the current document view.
    void CloseInput();
    bool IsTakingInput() const { return m_prompt != nullptr; }

    void SetRect(int left, int top, int width, int height) override;
    GuiWindow* FindByName(const char* name) override;
    char* HandleCommand(const char* sender, const char* command, const char* args) override;
    void Advance() override;
    void Render() override;

    EditBox* m_editBox;
    IconButton* m_closeButton;
    char* m_prompt = nullptr;
    char* m_responseObject = nullptr;
    char* m_responseCommand = nullptr;

private:
    void ClearRequest();
    char* ReturnPressed();
};
