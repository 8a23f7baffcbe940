/*
 * Defines the cairo and CUPS functions as this program's own extern "C" entry points. Each entry
 * point loads its library on first use and passes the call through a pointer found by dlsym. Two
 * X-macro lists name the functions once and generate both the pointer members of g_print and the
 * lookups that fill them; the pass-through definitions spell out each signature. A call into a
 * library that cannot be loaded ends the program through FatalAssert and then abort, so callers
 * check SystemLoadCairo or SystemLoadCups first.
 */
#include "platform/system/SystemPrintLibraries.h"

#include "core/FatalAssert.h"
#include "platform/system/SystemLibrary.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>

#include <cstdlib>

// Each name here needs a matching VELLIX_PRINT_PASS below. The list also fixes the order in which
// FindCairo looks the symbols up, and it stops at the first one missing.
#define VELLIX_CAIRO_FUNCTIONS(X)                                                                            \
    X(cairo_create)                                                                                          \
    X(cairo_destroy)                                                                                         \
    X(cairo_fill)                                                                                            \
    X(cairo_font_face_destroy)                                                                               \
    X(cairo_font_options_create)                                                                             \
    X(cairo_font_options_destroy)                                                                            \
    X(cairo_font_options_set_hint_metrics)                                                                   \
    X(cairo_font_options_set_hint_style)                                                                     \
    X(cairo_ft_font_face_create_for_pattern)                                                                 \
    X(cairo_get_scaled_font)                                                                                 \
    X(cairo_glyph_free)                                                                                      \
    X(cairo_line_to)                                                                                         \
    X(cairo_move_to)                                                                                         \
    X(cairo_pdf_surface_create_for_stream)                                                                   \
    X(cairo_rectangle)                                                                                       \
    X(cairo_restore)                                                                                         \
    X(cairo_save)                                                                                            \
    X(cairo_scaled_font_destroy)                                                                             \
    X(cairo_scaled_font_extents)                                                                             \
    X(cairo_scaled_font_reference)                                                                           \
    X(cairo_scaled_font_status)                                                                              \
    X(cairo_scaled_font_text_extents)                                                                        \
    X(cairo_scaled_font_text_to_glyphs)                                                                      \
    X(cairo_set_font_face)                                                                                   \
    X(cairo_set_font_options)                                                                                \
    X(cairo_set_font_size)                                                                                   \
    X(cairo_set_line_width)                                                                                  \
    X(cairo_set_source_rgb)                                                                                  \
    X(cairo_show_page)                                                                                       \
    X(cairo_show_text_glyphs)                                                                                \
    X(cairo_status)                                                                                          \
    X(cairo_status_to_string)                                                                                \
    X(cairo_stroke)                                                                                          \
    X(cairo_surface_destroy)                                                                                 \
    X(cairo_surface_finish)                                                                                  \
    X(cairo_surface_status)                                                                                  \
    X(cairo_text_cluster_free)

// The CUPS functions, used in the same way as the cairo list.
#define VELLIX_CUPS_FUNCTIONS(X)                                                                             \
    X(cupsFreeDests)                                                                                         \
    X(cupsGetNamedDest)                                                                                      \
    X(cupsLastErrorString)                                                                                   \
    X(cupsPrintFile2)

namespace {

// One pointer per listed function, each starting null and set only by its library's Find function.
struct PrintFunctions {
// decltype(&::name) takes the pointer type from the header's prototype, which the pass-through
// below also defines, so each member and its entry point share one signature.
#define VELLIX_PRINT_MEMBER(name) decltype(&::name) name = nullptr;
    VELLIX_CAIRO_FUNCTIONS(VELLIX_PRINT_MEMBER)
    VELLIX_CUPS_FUNCTIONS(VELLIX_PRINT_MEMBER)
#undef VELLIX_PRINT_MEMBER
};

// Shared by both libraries: FindCairo fills the cairo members and FindCups the CUPS ones, each at
// most once, because SystemLoadLibraryOnce calls find only on the first try.
PrintFunctions g_print;

// Each keeps its library's single try, so a failed load is not retried and every later call gets
// the same reason.
SystemLibraryLoad g_cairo;
SystemLibraryLoad g_cups;

// Looks up one symbol in `library` and stores it in g_print. At the first symbol missing, it
// leaves the enclosing Find function with false, and the pointers found before that one stay set.
#define VELLIX_PRINT_FIND(name)                                                                              \
    g_print.name = reinterpret_cast<decltype(g_print.name)>(SystemLibrarySymbol(library, #name, error));     \
    if (!g_print.name)                                                                                       \
        return false;

// Fills the cairo members in list order. When this returns false, SystemLoadLibraryOnce marks the
// load Failed.
bool FindCairo(void* library, std::string* error)
{
    VELLIX_CAIRO_FUNCTIONS(VELLIX_PRINT_FIND)
    return true;
}

// The same for the four CUPS functions.
bool FindCups(void* library, std::string* error)
{
    VELLIX_CUPS_FUNCTIONS(VELLIX_PRINT_FIND)
    return true;
}

#undef VELLIX_PRINT_FIND

// Every entry of SystemPrinter loads the library it needs first, so a call
// that finds it missing is an internal failure.
const PrintFunctions& Loaded(bool (*load)(std::string*))
{
    std::string error;
    // After the first try, asking again costs only a state check, because the result is kept in
    // the library's SystemLibraryLoad.
    if (!load(&error)) {
        FatalAssert(false, error.c_str());
        // The abort makes sure this function never returns without its library, even if
        // FatalAssert does return.
        abort();
    }
    // Returns the whole table; each caller reads only the members of the library it has just
    // loaded.
    return g_print;
}

const PrintFunctions& Cairo()
{
    // Cairo() and Cups() are what each pass-through calls before using its pointer, so every cairo
    // or CUPS call pays one load check.
    return Loaded(SystemLoadCairo);
}

const PrintFunctions& Cups()
{
    return Loaded(SystemLoadCups);
}

}  // namespace

// Callers check this before printing. A false answer carries the open or symbol failure in
// `error`, and `error` may be null.
bool SystemLoadCairo(std::string* error)
{
    // Only this one file name is tried, searched along the dynamic linker's usual path.
    return SystemLoadLibraryOnce(&g_cairo, {"libcairo.so.2"}, FindCairo, error);
}

bool SystemLoadCups(std::string* error)
{
    // Independent of cairo: CUPS can load or fail on its own.
    return SystemLoadLibraryOnce(&g_cups, {"libcups.so.2"}, FindCups, error);
}

// The entry points of both libraries, each passing the call on.
#define VELLIX_PRINT_PASS(library, result, name, parameters, arguments)                                      \
    extern "C" result name parameters                                                                        \
    {                                                                                                        \
        return library().name arguments;                                                                     \
    }

// Each definition below has the header's name and C linkage, so calls made to these functions
// elsewhere in the program bind to these definitions rather than to the library at link time. Each
// body loads the library if needed and then calls through the matching pointer in g_print.
VELLIX_PRINT_PASS(Cairo, cairo_t*, cairo_create, (cairo_surface_t * target), (target))
VELLIX_PRINT_PASS(Cairo, void, cairo_destroy, (cairo_t * cr), (cr))
VELLIX_PRINT_PASS(Cairo, void, cairo_fill, (cairo_t * cr), (cr))
VELLIX_PRINT_PASS(Cairo, void, cairo_font_face_destroy, (cairo_font_face_t * face), (face))
VELLIX_PRINT_PASS(Cairo, cairo_font_options_t*, cairo_font_options_create, (void), ())
VELLIX_PRINT_PASS(Cairo, void, cairo_font_options_destroy, (cairo_font_options_t * options), (options))
VELLIX_PRINT_PASS(Cairo, void, cairo_font_options_set_hint_metrics,
                  (cairo_font_options_t * options, cairo_hint_metrics_t metrics), (options, metrics))
VELLIX_PRINT_PASS(Cairo, void, cairo_font_options_set_hint_style,
                  (cairo_font_options_t * options, cairo_hint_style_t style), (options, style))
VELLIX_PRINT_PASS(Cairo, cairo_font_face_t*, cairo_ft_font_face_create_for_pattern, (FcPattern * pattern),
                  (pattern))
VELLIX_PRINT_PASS(Cairo, cairo_scaled_font_t*, cairo_get_scaled_font, (cairo_t * cr), (cr))
VELLIX_PRINT_PASS(Cairo, void, cairo_glyph_free, (cairo_glyph_t * glyphs), (glyphs))
VELLIX_PRINT_PASS(Cairo, void, cairo_line_to, (cairo_t * cr, double x, double y), (cr, x, y))
VELLIX_PRINT_PASS(Cairo, void, cairo_move_to, (cairo_t * cr, double x, double y), (cr, x, y))
VELLIX_PRINT_PASS(Cairo, cairo_surface_t*, cairo_pdf_surface_create_for_stream,
                  (cairo_write_func_t write, void* closure, double width, double height),
                  (write, closure, width, height))
VELLIX_PRINT_PASS(Cairo, void, cairo_rectangle,
                  (cairo_t * cr, double x, double y, double width, double height), (cr, x, y, width, height))
VELLIX_PRINT_PASS(Cairo, void, cairo_restore, (cairo_t * cr), (cr))
VELLIX_PRINT_PASS(Cairo, void, cairo_save, (cairo_t * cr), (cr))
VELLIX_PRINT_PASS(Cairo, void, cairo_scaled_font_destroy, (cairo_scaled_font_t * font), (font))
VELLIX_PRINT_PASS(Cairo, void, cairo_scaled_font_extents,
                  (cairo_scaled_font_t * font, cairo_font_extents_t* extents), (font, extents))
VELLIX_PRINT_PASS(Cairo, cairo_scaled_font_t*, cairo_scaled_font_reference, (cairo_scaled_font_t * font),
                  (font))
VELLIX_PRINT_PASS(Cairo, cairo_status_t, cairo_scaled_font_status, (cairo_scaled_font_t * font), (font))
VELLIX_PRINT_PASS(Cairo, void, cairo_scaled_font_text_extents,
                  (cairo_scaled_font_t * font, const char* text, cairo_text_extents_t* extents),
                  (font, text, extents))
VELLIX_PRINT_PASS(Cairo, cairo_status_t, cairo_scaled_font_text_to_glyphs,
                  (cairo_scaled_font_t * font, double x, double y, const char* text, int length,
                   cairo_glyph_t** glyphs, int* glyphCount, cairo_text_cluster_t** clusters,
                   int* clusterCount, cairo_text_cluster_flags_t* flags),
                  (font, x, y, text, length, glyphs, glyphCount, clusters, clusterCount, flags))
VELLIX_PRINT_PASS(Cairo, void, cairo_set_font_face, (cairo_t * cr, cairo_font_face_t* face), (cr, face))
VELLIX_PRINT_PASS(Cairo, void, cairo_set_font_options, (cairo_t * cr, const cairo_font_options_t* options),
                  (cr, options))
VELLIX_PRINT_PASS(Cairo, void, cairo_set_font_size, (cairo_t * cr, double size), (cr, size))
VELLIX_PRINT_PASS(Cairo, void, cairo_set_line_width, (cairo_t * cr, double width), (cr, width))
VELLIX_PRINT_PASS(Cairo, void, cairo_set_source_rgb, (cairo_t * cr, double red, double green, double blue),
                  (cr, red, green, blue))
VELLIX_PRINT_PASS(Cairo, void, cairo_show_page, (cairo_t * cr), (cr))
VELLIX_PRINT_PASS(Cairo, void, cairo_show_text_glyphs,
                  (cairo_t * cr, const char* text, int length, const cairo_glyph_t* glyphs, int glyphCount,
                   const cairo_text_cluster_t* clusters, int clusterCount, cairo_text_cluster_flags_t flags),
                  (cr, text, length, glyphs, glyphCount, clusters, clusterCount, flags))
VELLIX_PRINT_PASS(Cairo, cairo_status_t, cairo_status, (cairo_t * cr), (cr))
VELLIX_PRINT_PASS(Cairo, const char*, cairo_status_to_string, (cairo_status_t status), (status))
VELLIX_PRINT_PASS(Cairo, void, cairo_stroke, (cairo_t * cr), (cr))
VELLIX_PRINT_PASS(Cairo, void, cairo_surface_destroy, (cairo_surface_t * surface), (surface))
VELLIX_PRINT_PASS(Cairo, void, cairo_surface_finish, (cairo_surface_t * surface), (surface))
VELLIX_PRINT_PASS(Cairo, cairo_status_t, cairo_surface_status, (cairo_surface_t * surface), (surface))
VELLIX_PRINT_PASS(Cairo, void, cairo_text_cluster_free, (cairo_text_cluster_t * clusters), (clusters))
VELLIX_PRINT_PASS(Cups, void, cupsFreeDests, (int count, cups_dest_t* dests), (count, dests))
VELLIX_PRINT_PASS(Cups, cups_dest_t*, cupsGetNamedDest,
                  (http_t * http, const char* name, const char* instance), (http, name, instance))
VELLIX_PRINT_PASS(Cups, const char*, cupsLastErrorString, (void), ())
VELLIX_PRINT_PASS(Cups, int, cupsPrintFile2,
                  (http_t * http, const char* name, const char* file, const char* title, int optionCount,
                   cups_option_t* options),
                  (http, name, file, title, optionCount, options))

#undef VELLIX_PRINT_PASS
