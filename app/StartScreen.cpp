/*
 * Paints the screen shown before the widget tree exists straight into the global back buffer. It
 * first fills the whole buffer with the face colour, then writes the program's name in the
 * proportional font, underlined and followed by a subtitle. Last, it draws a bordered white box of
 * sample lines in the main font, ending with a line that gives the font, its height and the frame
 * rate. It draws nothing unless the back buffer and both fonts exist.
 */
#include "app/StartScreen.h"

#include "app/MainLoop.h"
#include "platform/BackBuffer.h"
#include "platform/Drawing.h"
#include "platform/Font.h"

void DrawStartScreen()
{
    BackBuffer* buffer = g_backBuffer;
    if (!buffer || !g_propFont || !g_mainFont)
        return;
    // Resetting the clip to the whole buffer stops a clip left by an earlier draw from cutting off
    // the fill or the text.
    buffer->SetClip(0, 0, buffer->Width(), buffer->Height());
    DrawRectFilled(0, 0, buffer->Width(), buffer->Height(), g_colourFace);

    const Colour ink(40, 40, 48, 255);
    const Colour accent(30, 90, 160, 255);
    int x = 24, y = 20;
    SetTextColour(accent);
    // The width this returns sets the underline's length and places the subtitle 12 pixels past
    // the title.
    int titleWidth = g_propFont->DrawText(x, y, "Vellix", 9999);
    DrawHLine(x, y + g_propFont->GetHeight() + 2, titleWidth, accent);
    SetTextColour(ink);
    g_propFont->DrawTextF(x + titleWidth + 12, y, "a programmer's text editor  (%s)", g_propFont->GetFamily());
    y += g_propFont->GetHeight() * 2;

    const char* lines[] = {
        "int main(int argc, char** argv)",
        "{",
        "    printf(\"Hello, world!\\n\");  // 0123456789",
        "    return 0;",
        "}",
        "Tab:\tbox   UTF-8: caf\xC3\xA9 \xCE\xBB\xE2\x86\x92x   stray byte: \xFF",
    };
    int lineHeight = g_mainFont->GetHeight();
    // The box is 86 average character widths wide and (6 + 2) line heights tall. That is room for
    // the six sample lines, the font line below them and a margin.
    DrawBevelRect(x - 6, y - 4, 86 * g_mainFont->GetAverageWidth(), (6 + 2) * lineHeight, g_colourWhite,
                  Colour(160, 160, 160, 255));
    // The fill sits one pixel inside the bevel on every side (offsets +1, sizes -2), so the
    // bevel's edge stays visible.
    DrawRectFilled(x - 5, y - 3, 86 * g_mainFont->GetAverageWidth() - 2, (6 + 2) * lineHeight - 2, g_colourWhite);
    g_mainFont->BeginBatch();
    for (const char* line : lines) {
        g_mainFont->DrawText(x, y, line, 9999);
        y += lineHeight;
    }
    g_mainFont->DrawTextF(x, y, "%s %d, FPS: %d", g_mainFont->GetFamily(), g_mainFont->GetHeight(),
                          g_frameRateCounter.GetFrameRate());
    g_mainFont->EndBatch();
}
