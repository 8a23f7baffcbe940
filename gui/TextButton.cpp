/*
 * Builds a push button that registers an Alt hotkey when created, tracks a mouse press in Advance,
 * and sends its own name as a command to its owner on release. Render draws a shaded bar with the
 * label centred and its hotkey letter underlined. m_pressed links Advance and Render: a click
 * inside sets it, and it is cleared whenever the left button is up.
 */
#include "gui/TextButton.h"

#include "gui/UiScale.h"
#include "core/StringHelpers.h"
#include "core/Utf8Text.h"
#include "gui/KeyBindingTable.h"
#include "gui/ToolkitDrawing.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"

#include <climits>
#include <cstdlib>
#include <cstring>

TextButton::TextButton(const char* name, GuiWindow* owner, const char* label, int hotkeyIndex)
    : GuiWindow(name, owner, 20, 20), m_label(NewStr(label)), m_hotkeyIndex(hotkeyIndex)
{
    // An index at or past the label's end drops the hotkey: label "OK" with index 2 becomes -1.
    if (m_hotkeyIndex >= static_cast<int>(strlen(m_label)))
        m_hotkeyIndex = -1;
    // The binding names the owner's window and this button's name, so no binding is made without
    // an owner.
    if (m_hotkeyIndex >= 0 && owner)
        GetKeyBindings()->AddBinding(KeyOfLabelCharacter(m_label[m_hotkeyIndex]), KeyBindingTable::ModAlt, 0,
                                     owner->m_windowName, m_windowName, nullptr);
}

TextButton::~TextButton()
{
    free(m_label);
}

void TextButton::Advance()
{
    InputManager& input = *g_inputManager;
    if (ContainsPoint(input.m_mouseX, input.m_mouseY)) {
        // A release sends only when the press also began inside; a press that starts outside sets
        // nothing, so releasing over the button then does nothing.
        if (input.m_buttonReleased[MouseLeft] && m_pressed) {
            FreeResult(
                SendCommand("TextButton", m_owner ? m_owner->m_windowName : "", m_windowName, nullptr, true));
        } else if (input.m_buttonClicked[MouseLeft]) {
            m_pressed = true;
        }
    }
    // Cleared after the checks, so the release frame still sees m_pressed, and dragging off and
    // releasing elsewhere cancels the press.
    if (!input.IsLeftHeld())
        m_pressed = false;
}

void TextButton::Render()
{
    DrawShadedBarH(m_left, m_top, m_width, m_height);
    if (!g_propFont)
        return;
    int labelWidth = g_propFont->GetTextWidth(m_label, INT_MAX);
    // Centres the label: a 40-pixel label on a 100-pixel button starts 30 pixels in.
    int x = m_left + (m_width - labelWidth) / 2;
    int y = m_top + (m_height - g_propFont->GetHeight()) / 2;
    InputManager* input = g_inputManager;
    // While the press is held over the button, the text shifts one scaled pixel down and right.
    if (input && m_pressed && input->IsLeftHeld() && ContainsPoint(input->m_mouseX, input->m_mouseY)) {
        x += Scaled(1);
        y += Scaled(1);
    }
    SetTextColour(g_colourBlack);
    g_propFont->DrawText(x, y, m_label, INT_MAX);
    if (m_hotkeyIndex < 0)
        return;
    int before = g_propFont->GetTextWidth(m_label, m_hotkeyIndex);
    // The underline starts after the width of the text before the index and spans the whole UTF-8
    // character there, not just its first byte.
    int letter = g_propFont->GetTextWidth(
        m_label + m_hotkeyIndex, Utf8CharLength(m_label, static_cast<int>(strlen(m_label)), m_hotkeyIndex));
    DrawRectFilled(x + before, y + g_propFont->GetHeight() - Scaled(1), letter, Scaled(1), g_colourBlack);
}
