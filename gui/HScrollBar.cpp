/*
 * Maps a scroll range onto the pixels between the two arrow buttons, whose size follows the bar's
 * height. Advance turns clicks into arrow or page steps and a held left button into a thumb drag,
 * sending each change as an "HScroll" command with the signed difference. A drag also moves the
 * bar's own position, but a click leaves that to SetPosition. Render draws the trough, the thumb
 * and both buttons.
 */
#include "gui/HScrollBar.h"

#include "gui/GuiManager.h"
#include "gui/ScrollBarArrows.h"
#include "gui/ToolkitDrawing.h"
#include "gui/UiScale.h"
#include "platform/Drawing.h"
#include "platform/InputManager.h"

#include <cmath>
#include <cstdio>

HScrollBar::HScrollBar(GuiWindow* owner) : ScrollBar("HScrollBar", owner, Scaled(20), Scaled(20), Scaled(20))
{
}

void HScrollBar::SetRect(int left, int top, int width, int height)
{
    GuiWindow::SetRect(left, top, width, height);
    m_buttonSize = height;
}

double HScrollBar::PixelsPerUnit() const
{
    // Example: width 200, 20-pixel buttons and range 80 give (200 - 40) / 80 = 2 pixels per unit.
    return m_range > 0 ? (m_width - 2 * m_buttonSize) / static_cast<double>(m_range) : 0.0;
}

int HScrollBar::ThumbLeft() const
{
    return static_cast<int>(PixelsPerUnit() * m_position) + m_buttonSize + m_left;
}

int HScrollBar::ThumbRight() const
{
    // The right edge is inclusive: at 2 pixels per unit, position 10 and page 20, the thumb spans
    // left + 40 to left + 79.
    return static_cast<int>(ceil(PixelsPerUnit() * (m_position + m_pageSize))) + m_left + m_buttonSize - 1;
}

void HScrollBar::Advance()
{
    InputManager& input = *g_inputManager;
    // Once the mouse owner is released the drag ends, so a new drag needs a new press on the
    // thumb.
    if (!MouseOwner())
        m_dragging = false;
    int x = input.m_mouseX;
    if ((input.m_buttonClicked[MouseLeft] || input.m_doubleClick) && ContainsPoint(x, input.m_mouseY)) {
        HandleClick(x);
        return;
    }
    double p = PixelsPerUnit();
    if (!input.IsLeftHeld() || !m_dragging || p <= 0.0)
        return;
    // m_dragRef is the grab point's offset inside the thumb, so the thumb stays under the cursor
    // instead of jumping to it.
    int position = static_cast<int>((x - m_dragRef - m_left - m_buttonSize) / p);
    // The drag stops a scaled kEndMargin short of the range's end and never goes below 0.
    if (position > m_range - Scaled(kEndMargin))
        position = m_range - Scaled(kEndMargin);
    if (position < 0)
        position = 0;
    if (position != m_position) {
        Send("HScroll", position - m_position);
        m_position = position;
    }
}

void HScrollBar::HandleClick(int x)
{
    int thumbLeft = ThumbLeft();
    int thumbRight = ThumbRight();
    // The tests run in this order: left arrow, trough before the thumb, right arrow, trough after
    // it, then the thumb. A page step sends the thumb's width in pixels.
    if (x < m_left + m_buttonSize)
        Send("HScroll", -Scaled(kArrowStep));
    else if (x < thumbLeft)
        Send("HScroll", -(thumbRight - thumbLeft));
    else if (x >= m_left + m_width - m_buttonSize)
        Send("HScroll", Scaled(kArrowStep));
    else if (x > thumbRight)
        Send("HScroll", thumbRight - thumbLeft);
    else if (!MouseOwner() && m_range > 0) {
        // A drag starts only when no other widget holds the mouse and the range is not empty.
        SetMouseOwner(this);
        m_dragging = true;
        m_dragRef = x - thumbLeft;
    }
}

void HScrollBar::Render()
{
    GuiManager& gui = *g_guiManager;
    int t = Scaled(1);
    DrawRectFilled(m_left + t, m_top + t, m_width - 2 * t, m_height - 2 * t, gui.m_frameShade3);
    DrawFrameOutline(m_left, m_top, m_width, m_height, gui.m_frameShade4);
    if (m_range > 0) {
        int thumbLeft = ThumbLeft();
        int rightLimit = m_left + m_width - m_buttonSize;
        // The thumb is cut at the right button so that rounding never paints it over the arrow.
        int thumbRight = ThumbRight() < rightLimit ? ThumbRight() : rightLimit;
        DrawShadedBarH(thumbLeft - t, m_top, thumbRight - thumbLeft + 2 * t, m_height);
    }
    DrawShadedBarH(m_left, m_top, m_buttonSize, m_height);
    DrawArrow(kArrowLeft, m_left, m_top, gui.m_frameShade4);
    int h = m_left + m_width - m_buttonSize;
    DrawShadedBarH(h, m_top, m_buttonSize, m_height);
    DrawArrow(kArrowRight, h, m_top, gui.m_frameShade4);
}
