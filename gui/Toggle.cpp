/*
 * Implements a labelled check box whose ticked state m_isOn flips on a mouse release inside it, or
 * is set by the commands Toggle, Select and Clear. SetHotkey binds Alt and a label letter to send
 * Toggle to this same window, so the key goes through HandleCommand. Render draws the box and
 * label, then resizes the window to cover both.
 */
#include "gui/Toggle.h"

#include "gui/UiScale.h"
#include "core/StringHelpers.h"
#include "gui/GuiManager.h"
#include "gui/ToolkitDrawing.h"
#include "gui/KeyBindingTable.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"

#include <climits>
#include <cstdlib>
#include <cstring>

Toggle::Toggle(const char* name, GuiWindow* owner) : GuiWindow(name, owner, 20, 20) {}

Toggle::~Toggle()
{
    free(m_label);
}

void Toggle::SetLabel(const char* text)
{
    free(m_label);
    m_label = NewStr(text);
}

void Toggle::SetHotkey(int index)
{
    // Ignored without a label or with an index outside it, leaving any earlier underline as it
    // was.
    if (!m_label || index < 0 || index >= static_cast<int>(strlen(m_label)))
        return;
    GetKeyBindings()->AddBinding(KeyOfLabelCharacter(m_label[index]), KeyBindingTable::ModAlt, 0,
                                 m_windowName, "Toggle", nullptr);
    // The underline starts after the width of the label before the index; with no font, it sits at
    // the label's start.
    m_underlineX = g_propFont ? g_propFont->GetTextWidth(m_label, index) : 0;
}

char* Toggle::HandleCommand(const char*, const char* command, const char*)
{
    if (!command)
        return nullptr;
    // Names match ignoring case; any other command returns null, so it counts as not handled.
    if (EqualsNoCase(command, "Toggle"))
        m_isOn = !m_isOn;
    else if (EqualsNoCase(command, "Select"))
        m_isOn = true;
    else if (EqualsNoCase(command, "Clear"))
        m_isOn = false;
    else
        return nullptr;
    return g_nothing;
}

void Toggle::Advance()
{
    InputManager& input = *g_inputManager;
    // Acts on the release alone, with no press tracking: a press elsewhere that is released over
    // the toggle still flips it.
    if (input.m_buttonReleased[MouseLeft] && ContainsPoint(input.m_mouseX, input.m_mouseY))
        m_isOn = !m_isOn;
}

void Toggle::Render()
{
    const Colour& text = g_guiManager->m_textColourNormal;
    int left = m_left, top = m_top;
    DrawFrameOutline(left, top, Scaled(10), Scaled(10), text);
    int labelWidth = 0;
    if (m_label && g_propFont) {
        SetTextColour(text);
        // The width DrawText returns sizes the hit rectangle below.
        labelWidth = g_propFont->DrawText(left + Scaled(14), top - Scaled(2), m_label, INT_MAX);
        if (m_underlineX != -1)
            DrawRectFilled(left + Scaled(14) + m_underlineX, top + Scaled(11), Scaled(7), Scaled(1), text);
    }
    // Clicks on the label count too; the owner places the toggle again before each Advance.
    SetRect(left - Scaled(1), top - Scaled(1), labelWidth + Scaled(14), Scaled(12));
    // The tick fills the 10-pixel box inside a 2-pixel margin.
    if (m_isOn)
        DrawRectFilled(left + Scaled(2), top + Scaled(2), Scaled(6), Scaled(6), text);
}
