#pragma once
// A font with text drawing and measuring into the back buffer. Text is UTF-8: one
// sequence is one character; in a fixed-pitch font every character takes one cell
// of the average width. Control characters (1 to 31) draw a placeholder box, and
// a byte that does not start a valid sequence draws a filled placeholder.
#include <cstdint>
#include <unordered_map>

#include "platform/system/SystemFont.h"

class Font {
public:
    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Fonts created after this call are drawn `factor` times as large (the
    // user interface's scale on a high-density screen).
    static void SetScreenScale(float factor);
    static float GetScreenScale();

    // Opens the font by family name at `points` (pixels = points * 96 / 72, times
    // the screen scale). With
    // `fixedPitch` a proportional match is replaced by a monospaced one.
    // Reports "Couldn't find font '%s'" when nothing opens.
    bool Create(const char* faceName, int points, bool fixedPitch = false);

    // Nothing to select on this platform; kept so callers bracket their loops the same way.
    void SelectInto() {}
    void BeginBatch() { m_batched = true; }
    void EndBatch() { m_batched = false; }

    // Draws at most maxLength bytes of text with the top-left corner at (x, y)
    // in the text colour; answers the width drawn.
    int DrawText(float x, float y, const char* text, int maxLength);
    int DrawTextF(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // Draws the formatted text so that it ends at x.
    int DrawTextRightF(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // The width DrawText would answer.
    int GetTextWidth(const char* text, int maxLength);

    int GetHeight() const { return m_height; }
    int GetAverageWidth() const { return m_averageWidth; }
    bool IsFixedPitch() const { return m_fixedPitch; }
    bool IsBatched() const { return m_batched; }
    const char* GetFamily() const { return m_metrics.family; }

    bool m_batched = false;
    bool m_fixedPitch = false;
    int m_averageWidth = 0;
    int m_height = 0;

private:
    int Walk(int x, int y, const char* text, int maxLength, bool draw);
    const SystemGlyph* GetGlyph(uint32_t codePoint);
    void DrawGlyph(const SystemGlyph& glyph, int penX, int baseline);
    void DrawControlBox(int x, int y);
    void DrawInvalidByteBox(int x, int y);
    void FreeGlyphs();

    SystemFontHandle m_handle = nullptr;
    SystemFontMetrics m_metrics;
    SystemGlyph* m_ascii[128] = {};
    std::unordered_map<uint32_t, SystemGlyph*> m_otherGlyphs;
};

// The proportional font of the user interface and the fixed-pitch main font of text views.
extern Font* g_propFont;
extern Font* g_mainFont;
