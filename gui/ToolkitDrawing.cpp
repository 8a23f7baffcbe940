#include "gui/ToolkitDrawing.h"

#include "gui/GuiManager.h"
#include "platform/BackBuffer.h"
#include "platform/Drawing.h"

namespace {

// from + trunc(i * (to - from) / span) per channel, kept within 0..255.
Colour GradientStep(const Colour& from, const Colour& to, int i, int span)
{
    auto channel = [&](int a, int b) {
        int value = a + i * (b - a) / span;
        return value < 0 ? 0 : value > 255 ? 255 : value;
    };
    return Colour(channel(from.m_r, to.m_r), channel(from.m_g, to.m_g), channel(from.m_b, to.m_b), from.m_a);
}

Colour BarOutline()
{
    return Colour::Subtract(g_guiManager->m_frameShade4, Colour(30, 30, 30));
}

}  // namespace

void SetClipRect(int left, int top, int width, int height)
{
    if (g_backBuffer)
        g_backBuffer->SetClip(left, top, width, height);
}

void DrawShadedBarV(int left, int top, int width, int height)
{
    const Colour& shade1 = g_guiManager->m_frameShade1;
    const Colour& shade2 = g_guiManager->m_frameShade2;
    DrawRectOutline(left, top, width, height, BarOutline());
    DrawHLine(left + 1, top + 1, width - 2, shade1);
    DrawHLine(left + 1, top + height - 2, width - 2, shade2);
    if (width < 3 || height < 5)
        return;
    for (int i = 1; i <= width - 2; ++i)
        DrawVLine(left + i, top + 2, height - 4, GradientStep(shade1, shade2, i, width));
}

void DrawShadedBarH(int left, int top, int width, int height)
{
    const Colour& shade1 = g_guiManager->m_frameShade1;
    const Colour& shade2 = g_guiManager->m_frameShade2;
    DrawRectOutline(left, top, width, height, BarOutline());
    DrawVLine(left + 1, top + 1, height - 2, shade1);
    DrawVLine(left + width - 2, top + 1, height - 2, shade2);
    if (height < 3 || width < 5)
        return;
    for (int i = 1; i <= height - 2; ++i)
        DrawHLine(left + 2, top + i, width - 4, GradientStep(shade1, shade2, i, height));
}
