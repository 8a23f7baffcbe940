/*
 * Finds a font file through the match cache or fontconfig, opens it with FreeType at a point size
 * and dpi, derives line metrics and renders glyphs into coverage bitmaps. SystemOpenFont starts
 * FreeType, then tries one to three requests through MatchFont, which consults
 * SystemFindCachedFontMatch first and only on a miss starts fontconfig and stores its answer. The
 * opened face is the opaque handle that SystemRenderGlyph loads into and SystemCloseFont releases.
 */
#include "platform/system/SystemFont.h"

#include "platform/system/SystemFontMatchCache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_libraryLock;
FT_Library g_library = nullptr;

bool g_fontconfigStarted = false;

bool StartLibrary()
{
    std::lock_guard<std::mutex> hold(g_libraryLock);
    if (g_library)
        return true;
    return FT_Init_FreeType(&g_library) == 0;
}

// Fontconfig loads its configuration only when a match is not in the cache.
bool StartFontconfig()
{
    std::lock_guard<std::mutex> hold(g_libraryLock);
    // A failed FcInit leaves the flag false, so the next call tries again.
    if (!g_fontconfigStarted)
        g_fontconfigStarted = FcInit() != 0;
    return g_fontconfigStarted;
}

bool AskFontconfig(const char* family, double pixelSize, bool monospace, char* file, int fileSize,
                   int* index);

// The file of fontconfig's best match for the family (with monospace spacing
// when asked), from the cache of earlier answers when it is still valid.
bool MatchFont(const char* family, double pixelSize, bool monospace, char* file, int fileSize, int* index)
{
    char request[400];
    // The cache key joins family, pixel size to three decimals and spacing, for example
    // "Sans|13.333|1" for a 10-point monospace request at 96 dpi.
    snprintf(request, sizeof(request), "%s|%.3f|%d", family, pixelSize, monospace ? 1 : 0);
    std::string cachedFile;
    if (SystemFindCachedFontMatch(request, &cachedFile, index)) {
        snprintf(file, fileSize, "%s", cachedFile.c_str());
        return true;
    }
    if (!AskFontconfig(family, pixelSize, monospace, file, fileSize, index))
        return false;
    SystemRememberFontMatch(request, file, *index);
    return true;
}

bool AskFontconfig(const char* family, double pixelSize, bool monospace, char* file, int fileSize, int* index)
{
    if (!StartFontconfig())
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    if (monospace)
        FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    // The substitutions run before FcFontMatch so that the request carries the configuration's
    // rules and default values.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found)
        snprintf(file, fileSize, "%s", reinterpret_cast<const char*>(path));
    if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch)
        *index = 0;
    FcPatternDestroy(match);
    return found;
}

const FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT;

// The advance is in 1/64 pixels, and adding 32 before the shift rounds to the nearest pixel: 615
// gives 647 >> 6 = 10. It is 0 when the character cannot be loaded.
int AdvanceOf(FT_Face face, uint32_t codePoint)
{
    if (FT_Load_Char(face, codePoint, kLoadFlags) != 0)
        return 0;
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

// Compares every printable ASCII character from 33 to 126 with the space; a face whose space
// cannot be loaded counts as proportional, because first is then 0.
bool AllAsciiAdvancesEqual(FT_Face face)
{
    int first = AdvanceOf(face, ' ');
    for (uint32_t ch = 33; ch < 127; ++ch)
        if (AdvanceOf(face, ch) != first)
            return false;
    return first > 0;
}

FT_Face OpenFace(const char* file, int index, int points, int dpi)
{
    FT_Face face = nullptr;
    if (FT_New_Face(g_library, file, index, &face) != 0)
        return nullptr;
    // points * dpi / 72 pixels: the character size in 1/64 points at dpi dots per inch.
    if (FT_Set_Char_Size(face, 0, points * 64, dpi, dpi) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

// At a whole multiple `whole` of 96 dpi the line is rounded as at 96 dpi and then
// multiplied, so that text lines keep exactly the proportions of 96 dpi.
void ReadMetrics(FT_Face face, const char* file, int whole, SystemFontMetrics* metrics)
{
    const FT_Size_Metrics& size = face->size->metrics;
    // At 192 dpi whole is 2 and unit is 128: an ascender of 1000/64 px gives (1000 + 127) / 128 =
    // 8, times 2 = 16. At 96 dpi the same font's 500/64 px rounds up to 8, which doubled is also
    // 16.
    long unit = 64L * whole;
    int ascender = static_cast<int>((size.ascender + unit - 1) / unit) * whole;
    // negative, rounded away from zero
    int descender = -static_cast<int>((-size.descender + unit - 1) / unit) * whole;
    metrics->ascender = ascender;
    metrics->height = ascender - descender;
    metrics->averageWidth = AdvanceOf(face, 'x');
    metrics->fixedPitch = AllAsciiAdvancesEqual(face);
    snprintf(metrics->family, sizeof(metrics->family), "%s", face->family_name ? face->family_name : "");
    snprintf(metrics->file, sizeof(metrics->file), "%s", file);
}

}  // namespace

SystemFontHandle SystemOpenFont(const char* family, int points, bool fixedPitch, SystemFontMetrics* metrics,
                                float dpi)
{
    // Non-positive points give no font. A rounded dpi of 0 or less falls back to 96; 143.6 rounds
    // to 144, giving a pixel size of 20 for 10 points.
    if (!StartLibrary() || points <= 0)
        return nullptr;
    int wholeDpi = static_cast<int>(dpi + 0.5f) > 0 ? static_cast<int>(dpi + 0.5f) : 96;
    double pixelSize = points * wholeDpi / 72.0;
    // The family as named; then, for a fixed-pitch font, the family with monospace
    // spacing, then the desktop's monospace font.
    struct Attempt {
        const char* family;
        bool monospace;
    } attempts[] = {{family, false}, {family, true}, {"monospace", true}};
    int count = fixedPitch ? 3 : 1;
    FT_Face chosen = nullptr;
    char file[512];
    for (int i = 0; i < count; ++i) {
        int index = 0;
        if (!MatchFont(attempts[i].family, pixelSize, attempts[i].monospace, file, sizeof(file), &index))
            continue;
        FT_Face face = OpenFace(file, index, points, wholeDpi);
        if (!face)
            continue;
        // The last attempt is taken even when it is not fixed-pitch, so a fixed-pitch request
        // still gets a font whenever that attempt opens.
        if (!fixedPitch || AllAsciiAdvancesEqual(face) || i == count - 1) {
            chosen = face;
            break;
        }
        FT_Done_Face(face);
    }
    if (!chosen)
        return nullptr;
    // file still holds the chosen face's path because the loop breaks right after opening it. Only
    // whole multiples of 96 dpi use the multiplied rounding; 144 dpi gives whole 1.
    ReadMetrics(chosen, file, wholeDpi % 96 == 0 ? wholeDpi / 96 : 1, metrics);
    return chosen;
}

void SystemCloseFont(SystemFontHandle font)
{
    if (font)
        FT_Done_Face(static_cast<FT_Face>(font));
}

bool SystemRenderGlyph(SystemFontHandle font, uint32_t codePoint, SystemGlyph* glyph)
{
    FT_Face face = static_cast<FT_Face>(font);
    if (!face || FT_Load_Char(face, codePoint, kLoadFlags | FT_LOAD_RENDER) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph->coverage = nullptr;
    glyph->width = 0;
    glyph->rows = 0;
    // Bitmaps other than 8-bit gray, and empty ones such as a space, give a glyph with an advance
    // but no coverage, which still counts as success.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
        return true;
    glyph->width = static_cast<int>(bitmap.width);
    glyph->rows = static_cast<int>(bitmap.rows);
    glyph->coverage = static_cast<unsigned char*>(malloc(static_cast<size_t>(glyph->width) * glyph->rows));
    if (!glyph->coverage)
        return false;
    // Rows are copied one by one because the bitmap's pitch may be larger than its width.
    for (int row = 0; row < glyph->rows; ++row)
        memcpy(glyph->coverage + row * glyph->width, bitmap.buffer + row * bitmap.pitch, glyph->width);
    return true;
}
