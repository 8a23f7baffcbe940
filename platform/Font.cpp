/*
 * Draws and measures UTF-8 text into the global back buffer, with glyphs rendered by the system
 * font layer and cached per font. Walk is the one loop behind both DrawText and GetTextWidth, so
 * measured and drawn widths agree. GetGlyph renders each code point once and keeps it until the
 * font is recreated or destroyed. DrawGlyph clips a glyph's coverage map to the buffer's clip
 * rectangle and blends it with the text colour. The screen scale is read only when Create opens a
 * font.
 */
#include "platform/Font.h"

#include "core/FatalAssert.h"
#include "platform/BackBuffer.h"
#include "platform/Drawing.h"
#include "platform/Utf8.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Font* g_propFont = nullptr;
Font* g_mainFont = nullptr;

namespace {

const Colour kPlaceholderColour(178, 178, 178, 255);

// dst + (src - dst) * coverage / 255 for each colour channel.
inline uint32_t BlendPixel(uint32_t dst, uint32_t src, unsigned coverage)
{
    unsigned inverse = 255 - coverage;
    // Red and blue share one multiply. Each sum is at most 255 × 255 + 128 = 65153, under 65536,
    // so neither channel carries into the other. Example: blue 200 over 0 at coverage 128 gives
    // (25600 + 128) >> 8 = 100.
    unsigned rb = ((src & 0xFF00FF) * coverage + (dst & 0xFF00FF) * inverse + 0x800080) >> 8;
    unsigned g = ((src & 0x00FF00) * coverage + (dst & 0x00FF00) * inverse + 0x008000) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

}  // namespace

Font::~Font()
{
    FreeGlyphs();
    SystemCloseFont(m_handle);
}

namespace {
float g_screenScale = 1.0f;
}

void Font::SetScreenScale(float factor)
{
    // Zero, negative or NaN factors fall back to 1.
    g_screenScale = factor > 0.0f ? factor : 1.0f;
}

float Font::GetScreenScale()
{
    return g_screenScale;
}

bool Font::Create(const char* faceName, int points, bool fixedPitch)
{
    // A font can be recreated; the cached glyphs belong to the old face, so they are freed first.
    FreeGlyphs();
    SystemCloseFont(m_handle);
    // The scale enters as the resolution, 96 dots per inch times the factor, so a font keeps the
    // scale it was created with.
    m_handle = SystemOpenFont(faceName, points, fixedPitch, &m_metrics, 96.0f * g_screenScale);
    if (!FatalAssert(m_handle != nullptr, "Couldn't find font '%s'", faceName))
        return false;
    m_fixedPitch = m_metrics.fixedPitch;
    m_averageWidth = m_metrics.averageWidth;
    m_height = m_metrics.height;
    return true;
}

void Font::FreeGlyphs()
{
    for (SystemGlyph*& glyph : m_ascii) {
        if (glyph)
            free(glyph->coverage);
        delete glyph;
        glyph = nullptr;
    }
    // Map slots are filled as soon as GetGlyph creates them, so none is null here.
    for (auto& entry : m_otherGlyphs) {
        free(entry.second->coverage);
        delete entry.second;
    }
    m_otherGlyphs.clear();
}

const SystemGlyph* Font::GetGlyph(uint32_t codePoint)
{
    SystemGlyph** slot;
    // ASCII is looked up in a fixed array; other code points get a map slot on first use.
    if (codePoint < 128) {
        slot = &m_ascii[codePoint];
    } else {
        slot = &m_otherGlyphs[codePoint];
    }
    if (!*slot) {
        SystemGlyph* glyph = new SystemGlyph;
        if (!SystemRenderGlyph(m_handle, codePoint, glyph))
            glyph->advance = m_averageWidth;  // keeps a failed glyph from being asked for again
        *slot = glyph;
    }
    return *slot;
}

int Font::DrawText(float x, float y, const char* text, int maxLength)
{
    return Walk(static_cast<int>(x), static_cast<int>(y), text, maxLength, true);
}

int Font::DrawTextF(float x, float y, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return DrawText(x, y, text, 9999);
}

int Font::DrawTextRightF(float x, float y, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    int width = GetTextWidth(text, 999999);
    return DrawText(x - width, y, text, 9999);
}

int Font::GetTextWidth(const char* text, int maxLength)
{
    return Walk(0, 0, text, maxLength, false);
}

// Steps through the text one character at a time, drawing it when asked, and
// answers the width covered.
int Font::Walk(int x, int y, const char* text, int maxLength, bool draw)
{
    if (!m_handle || !text)
        return 0;
    int width = 0;
    int used = 0;
    // Measuring a fixed-pitch font needs no glyphs, since every character is one average-width
    // cell.
    bool needGlyphs = draw || !m_fixedPitch;
    while (used < maxLength && text[used]) {
        unsigned char byte = static_cast<unsigned char>(text[used]);
        // Tab and newline are control bytes here and take one cell like the others.
        if (byte < 32) {
            if (draw)
                DrawControlBox(x + width, y);
            width += m_averageWidth;
            ++used;
            continue;
        }
        uint32_t codePoint = byte;
        // DecodeUtf8 is given only the bytes left within maxLength.
        int length = byte < 128 ? 1 : DecodeUtf8(text + used, maxLength - used, &codePoint);
        // An invalid byte takes one cell, and the walk resumes at the next byte.
        if (length == 0) {
            if (draw)
                DrawInvalidByteBox(x + width, y);
            width += m_averageWidth;
            ++used;
            continue;
        }
        const SystemGlyph* glyph = needGlyphs ? GetGlyph(codePoint) : nullptr;
        if (draw)
            DrawGlyph(*glyph, x + width, y + m_metrics.ascender);
        // In a fixed-pitch font the glyph's own advance is ignored, keeping every character on the
        // grid.
        width += m_fixedPitch ? m_averageWidth : glyph->advance;
        used += length;
    }
    return width;
}

void Font::DrawGlyph(const SystemGlyph& glyph, int penX, int baseline)
{
    BackBuffer* buffer = g_backBuffer;
    if (!buffer || !glyph.coverage)
        return;
    int left = penX + glyph.left;
    int top = baseline - glyph.top;
    // The right and bottom clip edges are exclusive. Example: top 5, 10 rows, clip rows 8 to 12
    // give firstRow 3 and lastRow 7, drawing screen rows 8 to 11. A glyph wholly outside gives an
    // empty range.
    int firstRow = top < buffer->m_clipTop ? buffer->m_clipTop - top : 0;
    int lastRow = top + glyph.rows > buffer->m_clipBottom ? buffer->m_clipBottom - top : glyph.rows;
    int firstColumn = left < buffer->m_clipLeft ? buffer->m_clipLeft - left : 0;
    int lastColumn = left + glyph.width > buffer->m_clipRight ? buffer->m_clipRight - left : glyph.width;
    uint32_t colour = GetTextColour().ToPixel();
    for (int row = firstRow; row < lastRow; ++row) {
        const unsigned char* coverage = glyph.coverage + row * glyph.width;
        uint32_t* target = buffer->Row(top + row) + left;
        for (int column = firstColumn; column < lastColumn; ++column) {
            unsigned amount = coverage[column];
            // Full coverage stores the colour directly; through the blend, 255 would come out as
            // (65025 + 128) >> 8 = 254. Zero coverage leaves the pixel untouched.
            if (amount == 255)
                target[column] = colour;
            else if (amount)
                target[column] = BlendPixel(target[column], colour, amount);
        }
    }
}

void Font::DrawControlBox(int x, int y)
{
    // Inset one pixel on each side of the cell, which is the average width wide and the font
    // height tall.
    DrawRectOutline(x + 1, y + 1, m_averageWidth - 2, m_height - 2, kPlaceholderColour);
}

void Font::DrawInvalidByteBox(int x, int y)
{
    DrawRectFilled(x + 1, y + 1, m_averageWidth - 2, m_height - 2, kPlaceholderColour);
}
