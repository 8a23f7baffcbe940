/*
 * Draws the profiler's tree and tracks the rows as it goes. m_rowY is the running row position,
 * moved 12 pixels per row. After the tree is drawn, Render sets m_height from m_rowY, so the
 * window grows as rows are expanded. Clicks are read while rows are drawn, so a row toggles in the
 * same frame it is drawn.
 */
#include "gui/ProfileWindow.h"

#include "core/FatalAssert.h"
#include "gui/ToolkitDrawing.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/Profiler.h"

#include <cstdio>

ProfileWindow::ProfileWindow(GuiWindow* owner) : GuiWindow("ProfileWindow", owner, 330, 100)
{
    // The container lays the window out as visible; whether it draws anything is decided by
    // m_hidden.
    m_hiddenState = Visible;
}

void ProfileWindow::Render()
{
    ProfileSection section("Profiler");
    Profiler& profiler = GetProfiler();
    // This is set before the hidden check, so flushing follows the window's visibility even on
    // frames that draw nothing.
    profiler.SetFlushDrawing(!m_hidden);
    if (m_hidden || !g_mainFont)
        return;
    SetClipRect(m_left, m_top, m_width, m_height);
    DrawRectFilled(m_left, m_top, m_width, m_height, g_colourWhite);
    SetTextColour(g_colourBlack);
    g_mainFont->DrawText(m_left + 3, m_top + 2, profiler.GetFlushDrawing() ? "Flush: Yes" : "Flush: No", 99);
    m_rowY = m_top + 10;
    g_mainFont->DrawTextRightF(m_left + 325, m_top + 10, "calls x avrg = total");
    // The period length is in seconds and is multiplied by 1000, so the root's children share the
    // whole period in milliseconds.
    RenderElementProfile(profiler.GetRoot(), 0, profiler.GetLastPeriodLength() * 1000.0);
    m_height = m_rowY - m_top + 15;
}

void ProfileWindow::RenderElementProfile(ProfileElement* element, int indent, double totalMs)
{
    if (element->m_children.Size() == 0)
        return;
    int x = m_left + 10;
    double sum = 0.0;
    for (int slot = element->m_children.FirstSlot(); slot != -1; slot = element->m_children.NextSlot(slot)) {
        ProfileElement* child = element->m_children.GetData(slot);
        double ms = child->m_lastTime * 1000.0;
        // Children that never ran, or whose average time is not above zero, get no row and add
        // nothing to the sum.
        if (!(child->m_totalCalls > 0 && child->m_totalTime * 1000.0 / child->m_totalCalls > 0.0))
            continue;
        sum += ms;
        RenderChildRow(child, indent, ms);
        if (child->m_expanded && child->m_children.Size() > 0) {
            m_rowY += 6;
            RenderElementProfile(child, indent + 2, ms);
            m_rowY += 6;
        }
    }
    m_rowY += 12;
    int spaceWidth = g_mainFont->GetTextWidth(" ", 1);
    g_mainFont->DrawText(x + indent * spaceWidth, m_rowY, "|Other", 99);
    // Example: with 16 ms for the parent and children of 10 and 4 ms, "|Other" shows 2; a negative
    // remainder shows 0.
    double other = totalMs - sum;
    g_mainFont->DrawTextF(m_left + 290, m_rowY, "%4.0f", other > 0.0 ? other : 0.0);
}

void ProfileWindow::RenderChildRow(ProfileElement* child, int indent, double ms)
{
    const char* marker = child->m_children.Size() == 0 ? "|" : child->m_expanded ? "-" : "+";
    double average = child->m_lastCalls > 0 ? ms / child->m_lastCalls : 0.0;
    char row[256];
    // The marker is right-aligned in indent+1 columns and the name padded to 24-indent, so deeper
    // rows keep the numbers in the same columns.
    snprintf(row, sizeof(row), "%*s%-*s%5d x%5.2f = %4.0f", indent + 1, marker, 24 - indent, child->m_name,
             child->m_lastCalls, average, ms);

    InputManager* input = g_inputManager;
    // The click band runs from 12 to 24 pixels below the current m_rowY, which is the band this
    // row occupies once m_rowY moves down below.
    if (input && input->m_buttonClicked[MouseLeft] && input->m_mouseX > m_left &&
        input->m_mouseX < m_left + m_width && input->m_mouseY > m_rowY + 12 &&
        input->m_mouseY < m_rowY + 24) {
        FatalAssert(child != GetProfiler().GetRoot(), "ProfileWindow::RenderElementProfile child==root");
        child->m_expanded = !child->m_expanded;
    }
    m_rowY += 12;
    g_mainFont->DrawText(m_left + 10, m_rowY, row, sizeof(row));
    // m_height grows one row at a time while rows are drawn; Render replaces it once the whole
    // tree is done.
    if (m_rowY > m_height)
        m_height += 12;
}
