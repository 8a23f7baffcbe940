/*
 * Keeps one shared caret whose visibility follows a half-second clock counted from the last
 * Restart. Each whole frame calls BeginFrame; the focused widget's Draw then records the clipped
 * rectangle, saves the pixels under it and, after drawing, over it, and takes the caret out again
 * if the clock says hidden. Between frames, Blink compares the clock with what the buffer shows
 * and swaps the saved pixels in, but only while the buffer still holds the expected pixels.
 */
#include "gui/TextCaret.h"

#include "platform/BackBuffer.h"
#include "platform/Drawing.h"

#include <algorithm>
#include <cmath>

TextCaret g_textCaret;

bool TextCaret::IsShownAt(double now) const
{
    // Before the phase start, the caret counts as shown.
    if (now < m_phaseStart)
        return true;
    // Counts whole half-second periods since the start: start 10.0 and now 10.7 give period 1,
    // odd, so hidden.
    long long period = static_cast<long long>(std::floor((now - m_phaseStart) / kBlinkPeriod));
    return period % 2 == 0;
}

double TextCaret::NextToggle(double now) const
{
    if (now < m_phaseStart)
        return m_phaseStart + kBlinkPeriod;
    double period = std::floor((now - m_phaseStart) / kBlinkPeriod);
    // Same example: the next toggle is 10.0 + 2 × 0.5 = 11.0.
    return m_phaseStart + (period + 1) * kBlinkPeriod;
}

void TextCaret::BeginFrame(double now)
{
    m_frameTime = now;
    // Until a widget calls Draw in this frame, Blink does nothing.
    m_placed = false;
}

void TextCaret::Draw(int x, int y, int width, int height, const Colour& colour, Style style)
{
    // Reset first, so any early return leaves no stale rectangle to blink.
    m_placed = false;
    if (!g_backBuffer)
        return;
    const BackBuffer& buffer = *g_backBuffer;
    // The saved rectangle is the part of the caret inside both the clip and the buffer; an empty
    // intersection places nothing.
    int left = std::max({x, buffer.m_clipLeft, 0});
    int top = std::max({y, buffer.m_clipTop, 0});
    int right = std::min({x + width, buffer.m_clipRight, buffer.Width()});
    int bottom = std::min({y + height, buffer.m_clipBottom, buffer.Height()});
    if (right <= left || bottom <= top)
        return;
    m_rect = PixelRect{left, top, right - left, bottom - top};
    // Order matters: the under pixels are saved before drawing and the over pixels after, so Put
    // can restore either state.
    Save(m_under);
    if (style == Style::Checker)
        DrawCheckerRect(x, y, width, height, colour);
    else
        DrawRectFilled(x, y, width, height, colour);
    Save(m_over);
    // Visibility uses the frame's time, not the current time, so the whole frame is judged at one
    // moment.
    m_shown = IsShownAt(m_frameTime);
    if (!m_shown)
        Put(m_under);
    m_placed = true;
}

bool TextCaret::Blink(double now, PixelRect* changed)
{
    if (!m_placed || !g_backBuffer || IsShownAt(now) == m_shown)
        return false;
    // Compares the buffer with the state it should hold now; any difference means something else
    // drew there.
    if (!Holds(m_shown ? m_over : m_under)) {
        // A menu or another window was drawn over it.
        m_placed = false;
        return false;
    }
    m_shown = !m_shown;
    Put(m_shown ? m_over : m_under);
    *changed = m_rect;
    return true;
}

void TextCaret::Save(std::vector<uint32_t>& pixels) const
{
    // Copies row by row into a flat vector of width × height pixels.
    pixels.resize(static_cast<size_t>(m_rect.Area()));
    size_t i = 0;
    for (int y = m_rect.y; y < m_rect.y + m_rect.height; ++y) {
        const uint32_t* row = g_backBuffer->Row(y) + m_rect.x;
        std::copy(row, row + m_rect.width, pixels.begin() + static_cast<long>(i));
        i += m_rect.width;
    }
}

bool TextCaret::Holds(const std::vector<uint32_t>& pixels) const
{
    // A buffer shrunk below the rectangle, or a saved vector of another size, counts as not
    // holding it.
    if (m_rect.x + m_rect.width > g_backBuffer->Width() ||
        m_rect.y + m_rect.height > g_backBuffer->Height() ||
        pixels.size() != static_cast<size_t>(m_rect.Area()))
        return false;
    size_t i = 0;
    for (int y = m_rect.y; y < m_rect.y + m_rect.height; ++y) {
        const uint32_t* row = g_backBuffer->Row(y) + m_rect.x;
        if (!std::equal(row, row + m_rect.width, pixels.begin() + static_cast<long>(i)))
            return false;
        i += m_rect.width;
    }
    return true;
}

void TextCaret::Put(const std::vector<uint32_t>& pixels) const
{
    size_t i = 0;
    for (int y = m_rect.y; y < m_rect.y + m_rect.height; ++y) {
        std::copy(pixels.begin() + static_cast<long>(i), pixels.begin() + static_cast<long>(i + m_rect.width),
                  g_backBuffer->Row(y) + m_rect.x);
        i += m_rect.width;
    }
}
