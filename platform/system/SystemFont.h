#pragma once
// Font lookup (fontconfig) and glyph rasterising (FreeType) in the system layer.
#include <cstdint>

struct SystemFontMetrics {
    int ascender = 0;      // pixels from the top of a line to the baseline
    int height = 0;        // ascender - descender: the line height
    int averageWidth = 0;  // advance of "x"
    bool fixedPitch = false;
    char family[128] = {};
    char file[512] = {};
};

// An anti-aliased glyph: coverage bytes (0..255), `width` by `rows`, top row first.
struct SystemGlyph {
    int left = 0;  // from the pen position to the first column
    int top = 0;   // from the baseline up to the first row
    int width = 0;
    int rows = 0;
    int advance = 0;                    // pixels to the next pen position
    unsigned char* coverage = nullptr;  // malloc'd; null for an empty glyph
};

using SystemFontHandle = void*;

// Opens the font that fontconfig matches for the family at `points` (at `dpi`
// pixels per inch). With `fixedPitch`, a match whose printable ASCII glyphs do not all
// share one advance is replaced by a monospaced match. Null when none opens.
SystemFontHandle SystemOpenFont(const char* family, int points, bool fixedPitch, SystemFontMetrics* metrics,
                                float dpi = 96.0f);
void SystemCloseFont(SystemFontHandle font);
// Renders one code point; a code point the font lacks gives its missing-glyph shape.
bool SystemRenderGlyph(SystemFontHandle font, uint32_t codePoint, SystemGlyph* glyph);
