#pragma once
// A push button with a label and an underlined letter: releasing the mouse on
// it, or Alt and its letter, sends the button's name as a command to its owner.
#include "gui/GuiWindow.h"

class TextButton : public GuiWindow {
public:
    // hotkeyIndex: the label's underlined letter, -1 for none.
    TextButton(const char* name, GuiWindow* owner, const char* label, int hotkeyIndex);
    ~TextButton() override;

    void Advance() override;
    void Render() override;

    char* m_label;
    int m_hotkeyIndex;
    bool m_pressed = false;
};
