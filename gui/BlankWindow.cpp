/*
 * Fills its rectangle with the GUI manager's widget background colour, and draws nothing else.
 */
#include "gui/BlankWindow.h"

#include "gui/GuiManager.h"
#include "platform/Drawing.h"

BlankWindow::BlankWindow(const char* name, GuiWindow* owner) : GuiWindow(name, owner, 10, 10)
{
    m_left = 10;
    m_top = 10;
}

void BlankWindow::Render()
{
    DrawRectFilled(m_left, m_top, m_width, m_height, g_guiManager->m_widgetBackground);
}
