/*
 * Draws toolkit frames and shaded bars in the theme colours held by the GuiManager, taking every
 * thickness from Scaled(1). A shaded bar is an outline, one flat edge line in each of the two
 * shades, and a gradient between them across the bar. SetClipRect forwards to the back buffer only
 * when one exists.
 */
#include "gui/ToolkitDrawing.h"

#include "gui/GuiManager.h"
#include "gui/UiScale.h"
#include "platform/BackBuffer.h"
#include "platform/Drawing.h"

namespace {

// from + trunc(i * (to - from) / span) per channel, kept within 0..255.
Colour GradientStep(const Colour& from, const Colour& to, int i, int span)
{
    auto channel = [&](int a, int b) {
        // Integer division truncates toward zero: from 200 to 100 at step 5 of 10 gives 200 + 5 ×
        // -100 / 10 = 150.
        int value = a + i * (b - a) / span;
        return value < 0 ? 0 : value > 255 ? 255 : value;
    };
    return Colour(channel(from.m_r, to.m_r), channel(from.m_g, to.m_g), channel(from.m_b, to.m_b), from.m_a);
}

Colour BarOutline()
{
    // The outline is the darkest frame shade made darker by 30 per channel.
    return Colour::Subtract(g_guiManager->m_frameShade4, Colour(30, 30, 30));
}

}  // namespace

void SetClipRect(int left, int top, int width, int height)
{
    if (g_backBuffer)
        g_backBuffer->SetClip(left, top, width, height);
}

void DrawFrameOutline(int left, int top, int width, int height, const Colour& colour)
{
    int t = Scaled(1);
    // Draws nested one-pixel outlines up to the scaled thickness and stops when the rectangle
    // would vanish, so a 2 × 2 frame at scale 3 draws only one ring.
    for (int i = 0; i < t && width - 2 * i > 0 && height - 2 * i > 0; ++i)
        DrawRectOutline(left + i, top + i, width - 2 * i, height - 2 * i, colour);
}

void DrawShadedBarV(int left, int top, int width, int height)
{
    const Colour& shade1 = g_guiManager->m_frameShade1;
    const Colour& shade2 = g_guiManager->m_frameShade2;
    int t = Scaled(1);
    DrawFrameOutline(left, top, width, height, BarOutline());
    DrawRectFilled(left + t, top + t, width - 2 * t, t, shade1);
    DrawRectFilled(left + t, top + height - 2 * t, width - 2 * t, t, shade2);
    // When the bar is too small for a gradient between the outline and the edge lines, only those
    // are drawn.
    if (width < 3 * t || height < 5 * t)
        return;
    // Each column's shade comes from its offset within the full width.
    for (int i = t; i <= width - 1 - t; ++i)
        DrawVLine(left + i, top + 2 * t, height - 4 * t, GradientStep(shade1, shade2, i, width));
}

void DrawShadedBarH(int left, int top, int width, int height)
{
    const Colour& shade1 = g_guiManager->m_frameShade1;
    const Colour& shade2 = g_guiManager->m_frameShade2;
    int t = Scaled(1);
    DrawFrameOutline(left, top, width, height, BarOutline());
    DrawRectFilled(left + t, top + t, t, height - 2 * t, shade1);
    DrawRectFilled(left + width - 2 * t, top + t, t, height - 2 * t, shade2);
    if (height < 3 * t || width < 5 * t)
        return;
    // Same as the vertical bar, with rows instead of columns.
    for (int i = t; i <= height - 1 - t; ++i)
        DrawHLine(left + 2 * t, top + i, width - 4 * t, GradientStep(shade1, shade2, i, height));
}
