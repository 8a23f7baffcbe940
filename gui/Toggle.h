#pragma once
// A check box with a label: flips on a click, on Alt and its letter, and on the
// commands "Toggle", "Select" and "Clear".
#include "gui/GuiWindow.h"

class Toggle : public GuiWindow {
public:
    // No label, no underlined letter, not ticked.
    Toggle(const char* name, GuiWindow* owner);
    ~Toggle() override;

    void SetLabel(const char* text);
    // Binds Alt and the label's letter at index to "Toggle" of this toggle and underlines it.
    void SetHotkey(int index);
    char* HandleCommand(const char* sender, const char* command, const char* args) override;
    void Advance() override;
    void Render() override;

    char* m_label = nullptr;
    int m_underlineX = -1;
    bool m_isOn = false;
};
