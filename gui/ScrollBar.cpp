/*
 * Sends scroll commands to the owner, with the amount turned into text and the owner's reply freed
 * at once.
 */
#include "gui/ScrollBar.h"

#include <cstdio>

ScrollBar::ScrollBar(const char* name, GuiWindow* owner, int width, int height, int buttonSize)
    : GuiWindow(name, owner, width, height), m_target(owner), m_buttonSize(buttonSize)
{
}

void ScrollBar::Send(const char* command, int amount)
{
    if (!m_target)
        return;
    char text[16];
    snprintf(text, sizeof(text), "%d", amount);
    FreeResult(m_target->HandleCommand(m_target->m_windowName, command, text));
}
