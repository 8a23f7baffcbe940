/*
 * Turns mouse input on a vertical bar into "VScroll" commands carrying a signed unit count. Held
 * arrow buttons scroll by a speed times the advance time, clicks above or below the thumb scroll
 * by a page, and dragging the thumb scrolls by the units its pixel distance covers. Thumb geometry
 * comes from range, position and page size through PixelsPerUnit, and m_dragRef holds the mouse y
 * a drag is measured from. The owner applies the scroll and calls SetPosition, which moves
 * m_dragRef along with the thumb.
 */
#include "gui/VScrollBar.h"

#include "app/MainLoop.h"
#include "gui/GuiManager.h"
#include "gui/ScrollBarArrows.h"
#include "gui/ToolkitDrawing.h"
#include "gui/UiScale.h"
#include "platform/Drawing.h"
#include "platform/InputManager.h"

#include <cmath>
#include <cstdio>

VScrollBar::VScrollBar(GuiWindow* owner) : ScrollBar("VScrollBar", owner, Scaled(15), Scaled(20), Scaled(15))
{
}

void VScrollBar::SetRect(int left, int top, int width, int height)
{
    GuiWindow::SetRect(left, top, width, height);
    // The arrow buttons are square, so their size follows the bar's width.
    m_buttonSize = width;
}

double VScrollBar::PixelsPerUnit() const
{
    // The track excludes both buttons and three scaled pixels: height 200 with 15-pixel buttons at
    // scale 1 leaves 167 pixels, so a range of 100 gives 1.67.
    return m_range > 0 ? (m_height - 2 * m_buttonSize - Scaled(3)) / static_cast<double>(m_range) : 0.0;
}

int VScrollBar::ThumbTop() const
{
    // Same example: position 10 puts the thumb int(16.7) = 16 pixels below the top button.
    return static_cast<int>(PixelsPerUnit() * m_position) + m_buttonSize + m_top;
}

int VScrollBar::ThumbBottom() const
{
    double p = PixelsPerUnit();
    // The thumb covers the page size in pixels, but never less than kMinimumThumb scaled: a page
    // of 20 gives 33.4 pixels.
    double length = p * m_pageSize > Scaled(kMinimumThumb) ? p * m_pageSize : Scaled(kMinimumThumb);
    return static_cast<int>(static_cast<int>(p * m_position) + m_buttonSize + m_top + length);
}

void VScrollBar::SetPosition(int position)
{
    if (position == m_position)
        return;
    // Moves the drag anchor by the pixels the thumb moved, rounded: going from 10 to 20 at 1.67
    // adds 17, so the next DragThumb measures from the thumb's new place instead of scrolling the
    // same distance again.
    m_dragRef += static_cast<int>(floor(PixelsPerUnit() * (position - m_position) + 0.5));
    m_position = position;
}

void VScrollBar::Advance()
{
    InputManager& input = *g_inputManager;
    GuiWindow* owner = MouseOwner();
    if (!owner)
        m_dragging = false;
    int y = input.m_mouseY;
    // Input is taken only when no window, or this bar itself, holds the mouse.
    bool mouseFree = !owner || owner == this;
    if (ContainsPoint(input.m_mouseX, y) && mouseFree) {
        // Truncated to a whole unit; nothing is sent while that is 0.
        int amount = static_cast<int>(m_arrowSpeed * g_advanceTime);
        if (input.IsLeftHeld() && y < m_top + m_buttonSize) {
            if (amount != 0)
                Send("VScroll", -amount);
        } else if (input.IsLeftHeld() && y > m_top + m_height - m_buttonSize) {
            if (amount != 0)
                Send("VScroll", amount);
        } else if (input.m_buttonClicked[MouseLeft] || input.m_doubleClick || input.m_repeatTick) {
            HandleClick(y);
        }
    }
    // Checked outside the bounds test, so a drag keeps working when the mouse leaves the bar.
    if (input.IsLeftHeld() && m_dragging)
        DragThumb(y);
}

void VScrollBar::HandleClick(int y)
{
    if (m_range <= 0)
        return;
    int thumbTop = ThumbTop();
    if (y < thumbTop)
        Send("VScroll", -m_pageSize);
    else if (y > thumbTop + (ThumbBottom() - thumbTop))
        Send("VScroll", m_pageSize);
    else if (!MouseOwner()) {
        SetMouseOwner(this);
        m_dragging = true;
        m_dragRef = y;
    }
}

void VScrollBar::DragThumb(int y)
{
    double p = PixelsPerUnit();
    int distance = y - m_dragRef;
    if (distance == 0 || p <= 0.0)
        return;
    // Truncates toward zero: 5 pixels at 1.67 gives 2 units. The count is then limited to keep the
    // position within 0..range, so from 95 of 100, 10 units become 5.
    int units = static_cast<int>(distance / p);
    if (m_position + units > m_range)
        units = m_range - m_position;
    if (m_position + units < 0)
        units = -m_position;
    Send("VScroll", units);
}

void VScrollBar::Render()
{
    GuiManager& gui = *g_guiManager;
    int t = Scaled(1);
    DrawFrameOutline(m_left, m_top, m_width, m_height, gui.m_frameShade4);
    DrawRectFilled(m_left + t, m_top + t, m_width - 2 * t, m_height - 2 * t, gui.m_frameShade3);
    if (m_range > 0) {
        int thumbTop = ThumbTop();
        int bottomLimit = m_top + m_height - m_buttonSize;
        // The drawn thumb stops at the bottom button even when the minimum length would reach past
        // it.
        int thumbBottom = ThumbBottom() < bottomLimit ? ThumbBottom() : bottomLimit;
        DrawShadedBarV(m_left, thumbTop, m_width, thumbBottom - thumbTop);
    }
    DrawShadedBarV(m_left, m_top, m_width, m_buttonSize + t);
    DrawArrow(kArrowUp, m_left, m_top, gui.m_frameShade4);
    // The bottom button's top uses the width as its size, which SetRect made equal to
    // m_buttonSize.
    int g = m_top + m_height - m_width - t;
    DrawShadedBarV(m_left, g, m_width, m_buttonSize + t);
    DrawArrow(kArrowDown, m_left, g, gui.m_frameShade4);
}
