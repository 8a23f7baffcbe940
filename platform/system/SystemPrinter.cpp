/*
 * Prints through the system: CUPS names the default destination and takes a finished file as one
 * job, a private temporary folder holds that file, and SystemPdfDocument draws A4 pages into a PDF
 * with cairo. Open must succeed before anything else: it loads cairo, starts the safe writer at
 * the path, matches a fixed-pitch font and fixes the metrics. The drawing calls and EndPage then
 * share one cairo context. Finish completes the PDF surface before finishing the writer, because
 * cairo streams its last bytes into the writer only when the surface is finished.
 */
#include "platform/system/SystemPrinter.h"

#include "platform/system/SystemPrintLibraries.h"
#include "platform/system/SystemSafeWrite.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>
#include <fontconfig/fontconfig.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// A4 in points.
const double kPageWidth = 595.28;
const double kPageHeight = 841.89;

// fontconfig's best match for the family; a monospaced one when the first
// match is proportional (as the main font of the views is chosen).
FcPattern* MatchFixedPitch(const char* family)
{
    // Two passes: the first asks only for the family and keeps the match if it is monospaced; the
    // second adds FC_SPACING=FC_MONO and keeps whatever fontconfig answers, so a proportional
    // family falls back to its nearest monospaced font.
    for (int attempt = 0; attempt < 2; ++attempt) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        if (attempt == 1)
            FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
        // Substitution fills in configured aliases and default values; FcFontMatch expects a
        // pattern prepared this way.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match)
            continue;
        // A match with no spacing property counts as proportional, so the first pass rejects it.
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(match, FC_SPACING, 0, &spacing);
        if (spacing == FC_MONO || attempt == 1)
            return match;
        FcPatternDestroy(match);
    }
    return nullptr;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" (C3 A9) counts 1 and "ab"
// counts 2.
int CountCharacters(const char* text, int length)
{
    int count = 0;
    for (int i = 0; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++count;
    return count;
}

}  // namespace

// State shared by the document's methods. cairo hands each chunk of PDF it produces to Write,
// which passes it to the writer; the cairo objects are released by the destructor.
struct SystemPdfState {
    SystemSafeWriter writer;
    bool writeFailed = false;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    cairo_font_face_t* face = nullptr;
    cairo_scaled_font_t* font = nullptr;

    // Always reports success to cairo, so a disk error does not stop drawing; the writer records
    // it and Finish reports it.
    static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length)
    {
        SystemPdfState* state = static_cast<SystemPdfState*>(closure);
        state->writer.Write(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }
};

// A null error drops the reason a library is missing. A null name asks CUPS for the default
// destination. The name is cut to size-1 bytes, and an empty name counts as none.
bool SystemFindDefaultPrinter(char* name, int size)
{
    if (!SystemLoadCups(nullptr))
        return false;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return false;
    snprintf(name, size, "%s", dest->name);
    cupsFreeDests(1, dest);
    return name[0] != 0;
}

bool SystemSendPrintFile(const char* printer, const char* path, const char* title, char* error, int errorSize)
{
    std::string missing;
    if (!SystemLoadCups(&missing)) {
        snprintf(error, errorSize, "%s", missing.c_str());
        return false;
    }
    // CUPS answers a job id above 0, or 0 with its reason in cupsLastErrorString.
    int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer, path, title, 0, nullptr);
    if (job > 0)
        return true;
    snprintf(error, errorSize, "%s", cupsLastErrorString());
    return false;
}

// mkdtemp replaces XXXXXX with unique characters and creates the folder readable only by the user.
// An unset or empty TMPDIR means /tmp. The caller frees the returned string.
char* SystemMakePrintFolder()
{
    const char* base = getenv("TMPDIR");
    char pattern[4096];
    snprintf(pattern, sizeof(pattern), "%s/vellix-print-XXXXXX", base && base[0] ? base : "/tmp");
    if (!mkdtemp(pattern))
        return nullptr;
    return strdup(pattern);
}

// The file goes first because rmdir removes only an empty folder; either argument may be null.
void SystemRemovePrintFolder(const char* folder, const char* file)
{
    if (file)
        unlink(file);
    if (folder)
        rmdir(folder);
}

// Releases only what exists: a failed Open leaves the later members null, and Finish has already
// destroyed cr.
SystemPdfDocument::~SystemPdfDocument()
{
    if (!m_state)
        return;
    if (m_state->font)
        cairo_scaled_font_destroy(m_state->font);
    if (m_state->cr)
        cairo_destroy(m_state->cr);
    if (m_state->surface)
        cairo_surface_destroy(m_state->surface);
    if (m_state->face)
        cairo_font_face_destroy(m_state->face);
    delete m_state;  // an unfinished writer leaves the target as it was
}

bool SystemPdfDocument::Open(const char* path, const char* family, double points, char* error, int errorSize)
{
    std::string missing;
    if (!SystemLoadCairo(&missing)) {
        snprintf(error, errorSize, "%s", missing.c_str());
        return false;
    }
    // Each failure from here on returns with the state partly filled; the destructor releases it.
    m_state = new SystemPdfState;
    if (m_state->writer.Begin(path) != SafeWriteOk) {
        snprintf(error, errorSize, "%s: %s", path, strerror(m_state->writer.ErrorCode()));
        return false;
    }
    if (!FcInit()) {
        snprintf(error, errorSize, "fontconfig could not start");
        return false;
    }
    FcPattern* match = MatchFixedPitch(family);
    if (!match) {
        snprintf(error, errorSize, "Couldn't find font '%s'", family);
        return false;
    }
    // The face takes its own reference to the pattern, so the match can be released at once.
    m_state->face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    // The page size is fixed at A4, and cairo passes the state as the closure to Write.
    m_state->surface =
        cairo_pdf_surface_create_for_stream(&SystemPdfState::Write, m_state, kPageWidth, kPageHeight);
    m_state->cr = cairo_create(m_state->surface);
    cairo_set_font_face(m_state->cr, m_state->face);
    cairo_set_font_size(m_state->cr, points);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinting off keeps advances unrounded, so cellWidth matches how glyphs are placed in the
    // scalable PDF.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(m_state->cr, options);
    cairo_font_options_destroy(options);
    // The scaled font reflects the face, size and options set above, so it is taken last. The
    // extra reference keeps it valid apart from the context.
    m_state->font = cairo_scaled_font_reference(cairo_get_scaled_font(m_state->cr));
    // cairo errors are sticky, so this one check covers every call above.
    if (cairo_status(m_state->cr) != CAIRO_STATUS_SUCCESS ||
        cairo_scaled_font_status(m_state->font) != CAIRO_STATUS_SUCCESS) {
        snprintf(error, errorSize, "%s", cairo_status_to_string(cairo_status(m_state->cr)));
        return false;
    }
    cairo_font_extents_t font;
    cairo_scaled_font_extents(m_state->font, &font);
    cairo_text_extents_t x;
    cairo_scaled_font_text_extents(m_state->font, "x", &x);
    m_metrics.pageWidth = kPageWidth;
    m_metrics.pageHeight = kPageHeight;
    m_metrics.ascent = font.ascent;
    // No extra line gap: ascent 7.6 and descent 2.4 at 10 points give a line height of 10.
    m_metrics.lineHeight = font.ascent + font.descent;
    // The fallback is 0.6 of the size, e.g. 6 points at 10 points, when "x" has no advance.
    m_metrics.cellWidth = x.x_advance > 0 ? x.x_advance : points * 0.6;
    // Text and lines use black at 0.5 points; DrawBox restores this after its gray.
    cairo_set_source_rgb(m_state->cr, 0, 0, 0);
    cairo_set_line_width(m_state->cr, 0.5);
    return true;
}

// Shapes the UTF-8 into glyphs and clusters, then moves each cluster to the start of its cell. At
// x=72 with cellWidth 6, "aéb" gives clusters of 1, 2 and 1 bytes, drawn at 72, 78 and 84.
void SystemPdfDocument::DrawText(double x, double y, const char* text, int length)
{
    if (!m_state || !m_state->cr || length <= 0)
        return;
    cairo_glyph_t* glyphs = nullptr;
    int glyphCount = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int clusterCount = 0;
    cairo_text_cluster_flags_t flags = cairo_text_cluster_flags_t(0);
    cairo_status_t status = cairo_scaled_font_text_to_glyphs(m_state->font, x, y, text, length, &glyphs,
                                                             &glyphCount, &clusters, &clusterCount, &flags);
    if (status != CAIRO_STATUS_SUCCESS)
        return;
    // Every character on its own cell, whatever the glyph's own advance.
    int glyph = 0;
    int byte = 0;
    int cell = 0;
    for (int c = 0; c < clusterCount; ++c) {
        // Glyphs inside one cluster keep their offsets from the cluster's first glyph.
        double first = glyph < glyphCount ? glyphs[glyph].x : x;
        // The bound on glyphCount stops cluster counts from reaching past the glyph array.
        for (int g = 0; g < clusters[c].num_glyphs && glyph + g < glyphCount; ++g)
            glyphs[glyph + g].x = x + cell * m_metrics.cellWidth + (glyphs[glyph + g].x - first);
        glyph += clusters[c].num_glyphs;
        // The cell moves by characters, not glyphs, so a cluster covering two characters takes two
        // cells.
        cell += CountCharacters(text + byte, clusters[c].num_bytes);
        byte += clusters[c].num_bytes;
    }
    // Passing the clusters keeps the PDF's text mapped to the original characters.
    cairo_show_text_glyphs(m_state->cr, text, length, glyphs, glyphCount, clusters, clusterCount, flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
}

// The gray is set inside save/restore, so later text and lines stay black; the outline uses the
// 0.5-point width.
void SystemPdfDocument::DrawBox(double x, double y, double width, double height, bool filled)
{
    if (!m_state || !m_state->cr)
        return;
    cairo_save(m_state->cr);
    cairo_set_source_rgb(m_state->cr, 0.7, 0.7, 0.7);
    cairo_rectangle(m_state->cr, x, y, width, height);
    if (filled)
        cairo_fill(m_state->cr);
    else
        cairo_stroke(m_state->cr);
    cairo_restore(m_state->cr);
}

void SystemPdfDocument::DrawLine(double x1, double y1, double x2, double y2)
{
    if (!m_state || !m_state->cr)
        return;
    cairo_move_to(m_state->cr, x1, y1);
    cairo_line_to(m_state->cr, x2, y2);
    cairo_stroke(m_state->cr);
}

// show_page emits the page and starts a blank one. The status is sticky, so any earlier drawing
// error also gives false.
bool SystemPdfDocument::EndPage()
{
    if (!m_state || !m_state->cr)
        return false;
    cairo_show_page(m_state->cr);
    return cairo_status(m_state->cr) == CAIRO_STATUS_SUCCESS;
}

// Destroying cr and finishing the surface writes the rest of the PDF through Write, so both must
// happen before the writer finishes. Because cr is left null, a second call answers "no document".
bool SystemPdfDocument::Finish(char* error, int errorSize)
{
    if (!m_state || !m_state->cr) {
        snprintf(error, errorSize, "no document");
        return false;
    }
    cairo_destroy(m_state->cr);
    m_state->cr = nullptr;
    cairo_surface_finish(m_state->surface);
    cairo_status_t status = cairo_surface_status(m_state->surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        snprintf(error, errorSize, "%s", cairo_status_to_string(status));
        return false;
    }
    // A disk error that Write could not report to cairo shows up here as the writer's stored
    // errno.
    if (m_state->writer.Finish() != SafeWriteOk) {
        snprintf(error, errorSize, "%s", strerror(m_state->writer.ErrorCode()));
        return false;
    }
    return true;
}
