/*
 * Draws into the back buffer. Every primitive but the stipple turns its arguments into a half-open
 * rectangle of pixels, with end coordinates summed in long, and hands it to FillClipped, which
 * clamps it to the clip rectangle and writes the colour's pixel value. The stipple clips each
 * pixel itself.
 */
#include "platform/Drawing.h"

#include "platform/BackBuffer.h"

namespace {

Colour g_textColour(0, 0, 0, 255);

// Fills the rectangle of pixels [left, right) x [top, bottom) after clipping.
void FillClipped(long left, long top, long right, long bottom, uint32_t pixel)
{
    BackBuffer* buffer = g_backBuffer;
    if (!buffer)
        return;
    if (left < buffer->m_clipLeft)
        left = buffer->m_clipLeft;
    if (top < buffer->m_clipTop)
        top = buffer->m_clipTop;
    if (right > buffer->m_clipRight)
        right = buffer->m_clipRight;
    if (bottom > buffer->m_clipBottom)
        bottom = buffer->m_clipBottom;
    // After clamping, a rectangle that lies outside the clip has left >= right or top >= bottom,
    // and the loops write nothing.
    for (long y = top; y < bottom; ++y) {
        uint32_t* row = buffer->Row(static_cast<int>(y));
        for (long x = left; x < right; ++x)
            row[x] = pixel;
    }
}

// A run of `length` pixels right of or below (x, y); nothing when length <= 0.
void HSpan(int x, int y, int length, const Colour& colour)
{
    if (length > 0)
        FillClipped(x, y, static_cast<long>(x) + length, static_cast<long>(y) + 1, colour.ToPixel());
}

void VSpan(int x, int y, int length, const Colour& colour)
{
    if (length > 0)
        FillClipped(x, y, static_cast<long>(x) + 1, static_cast<long>(y) + length, colour.ToPixel());
}

}  // namespace

void SetTextColour(const Colour& colour)
{
    g_textColour = colour;
}

const Colour& GetTextColour()
{
    return g_textColour;
}

void DrawPixel(int x, int y, const Colour& colour)
{
    FillClipped(x, y, static_cast<long>(x) + 1, static_cast<long>(y) + 1, colour.ToPixel());
}

void DrawHLine(int x, int y, int length, const Colour& colour)
{
    // Example: x = 10 and length -3 give from = 8 and end 11, so pixels 8, 9 and 10, the same as
    // length 3 from 8; length 0 writes nothing.
    long from = length >= 0 ? x : static_cast<long>(x) + length + 1;
    FillClipped(from, y, from + (length >= 0 ? length : -static_cast<long>(length)), static_cast<long>(y) + 1,
                colour.ToPixel());
}

void DrawVLine(int x, int y, int length, const Colour& colour)
{
    long from = length >= 0 ? y : static_cast<long>(y) + length + 1;
    FillClipped(x, from, static_cast<long>(x) + 1, from + (length >= 0 ? length : -static_cast<long>(length)),
                colour.ToPixel());
}

void DrawRectOutline(int x, int y, int width, int height, const Colour& colour)
{
    if (width <= 0 || height <= 0)
        return;
    HSpan(x, y, width, colour);
    HSpan(x, y + height - 1, width, colour);
    // The sides skip the corner rows; with height 1 or 2 their length is at most 0, and only the
    // top and bottom rows are drawn.
    VSpan(x, y + 1, height - 2, colour);
    VSpan(x + width - 1, y + 1, height - 2, colour);
}

void DrawRectFilled(int x, int y, int width, int height, const Colour& colour)
{
    if (width <= 0 || height <= 0)
        return;
    FillClipped(x, y, static_cast<long>(x) + width, static_cast<long>(y) + height, colour.ToPixel());
}

void DrawCheckerRect(int x, int y, int width, int height, const Colour& colour)
{
    BackBuffer* buffer = g_backBuffer;
    if (!buffer)
        return;
    uint32_t pixel = colour.ToPixel();
    for (int i = 0; i < height; ++i) {
        int row = y + i;
        if (row < buffer->m_clipTop || row >= buffer->m_clipBottom)
            continue;
        uint32_t* line = buffer->Row(row);
        // Odd rows start one pixel to the right, so the set pixels alternate in both directions;
        // each column is checked against the clip on its own.
        for (long column = static_cast<long>(x) + (i & 1); column < static_cast<long>(x) + width; column += 2)
            if (column >= buffer->m_clipLeft && column < buffer->m_clipRight)
                line[column] = pixel;
    }
}

void DrawBevelRect(int x, int y, int width, int height, const Colour& topLeft, const Colour& bottomRight)
{
    if (width <= 0 || height <= 0)
        return;
    // Drawn as the two pens trace it: up the left edge and along the top in the
    // first colour, then down the right edge and back along the bottom in the second.
    VSpan(x, y, height, topLeft);
    HSpan(x + 1, y, width - 2, topLeft);
    // The right edge is drawn after the top, over the full height, so the top right corner takes
    // bottomRight; with width 1 it covers the left edge entirely.
    VSpan(x + width - 1, y, height, bottomRight);
    HSpan(x + 1, y + height - 1, width - 2, bottomRight);
}
