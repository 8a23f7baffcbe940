/*
 * Builds a DocView around a Document it owns, reads the view's settings with their defaults, and
 * answers scroll, paging, display and zoom commands before passing the rest to the document and
 * then GuiWindow. Work a hidden view does not need waits for PrepareShownParts. SetRect calls it
 * and also recomputes the gutter and text widths and grows the expansion buffer to the new width.
 * Scroll commands move only the targets, not the positions.
 */
#include "document/DocView.h"

#include "platform/ConfigFile.h"
#include "core/StringHelpers.h"
#include "document/DocViewLayout.h"
#include "document/Document.h"
#include "gui/HScrollBar.h"
#include "gui/IconButton.h"
#include "gui/Menu.h"
#include "gui/MenuItem.h"
#include "gui/VScrollBar.h"
#include "platform/Font.h"

#include <climits>
#include <cstdlib>

namespace {

const int kFallbackLineHeight = 16;
const int kFallbackCharWidth = 8;

// The integer argument of the scroll commands: plain decimal text, 0 when missing.
int IntArgument(const char* args)
{
    return args ? atoi(args) : 0;
}

}  // namespace

float DocViewScrollRate()
{
    if (!g_localSettings)
        return 1.0f;
    // "ScrollRate = 0" reads as an integer setting, "0.5" as a real one: accept both.
    const float unset = -1.0e30f;
    // The sentinel means no real value was found; the integer form is tried next, with INT_MIN as
    // its own sentinel, and 1.0 is the default.
    float rate = g_localSettings->GetFloat("ScrollRate", unset);
    if (rate != unset)
        return rate;
    int whole = g_localSettings->GetInt("ScrollRate", INT_MIN);
    return whole != INT_MIN ? static_cast<float>(whole) : 1.0f;
}

int DocViewDisplayTabs()
{
    return g_localSettings ? g_localSettings->GetInt("DisplayTabs", 1) : 1;
}

bool DocViewDisplayTrailingSpace()
{
    return !g_localSettings || g_localSettings->GetInt("DisplayTrailingSpace", 1) != 0;
}

DocView::DocView(GuiWindow* owner) : GuiWindow("DocView", owner, 20, 20)
{
    m_document = new Document;
    // The document gets a back-pointer to this view, and m_lines aliases the document's own line
    // list, so it is valid only while m_document lives.
    m_document->m_view = this;
    m_lines = &m_document->m_lines;
    m_lineHeight = g_mainFont ? g_mainFont->GetHeight() : kFallbackLineHeight;
    // The width of "1" stands for one column; a missing font or a non-positive measure falls back
    // to 16 and 8 pixels.
    m_charWidth = g_mainFont ? g_mainFont->GetTextWidth("1", 1) : kFallbackCharWidth;
    if (m_lineHeight <= 0)
        m_lineHeight = kFallbackLineHeight;
    if (m_charWidth <= 0)
        m_charWidth = kFallbackCharWidth;
    m_hScrollBar = new HScrollBar(this);
    m_vScrollBar = new VScrollBar(this);
    m_vScrollBar->m_arrowSpeed = 30 * (g_propFont ? g_propFont->GetHeight() : m_lineHeight);
    m_textWidth = m_width - m_vScrollBar->m_width - m_gutterWidth;
}

// A view may never be shown (thousands of documents are reopened at start and
// only one is on screen): what only drawing and the mouse need is made the
// first time the view is laid out, advanced or drawn.
void DocView::PrepareShownParts()
{
    // The flag is set first, so the work is done once however often this is called.
    if (m_shownPartsReady)
        return;
    m_shownPartsReady = true;
    EnsureExpandCapacity();
    if (FindIconTexture("close_16x16.bmp"))
        m_closeGadget = new IconButton("Close", "close_16x16.bmp", this);
    m_bookmarkIcon = FindIconTexture("bookmark.bmp");
    m_breakpointIcon = FindIconTexture("breakpoint.bmp");
    m_arrowIcon = FindIconTexture("yellow_arrow.bmp");
}

Menu* DocView::ContextMenu()
{
    if (!m_contextMenu) {
        m_contextMenu = new Menu("DocView Context Menu", this);
        m_contextMenu->AddItem(new MenuItem("Cut", "DocView", "Cut", 2));
        m_contextMenu->AddItem(new MenuItem("Copy", "DocView", "Copy", 0));
        m_contextMenu->AddItem(new MenuItem("Paste", "DocView", "Paste", 0));
    }
    return m_contextMenu;
}

DocView::~DocView()
{
    delete m_document;
    delete m_contextMenu;
    delete m_closeGadget;
    delete m_hScrollBar;
    delete m_vScrollBar;
    free(m_expandBuffer);
}

void DocView::SetScrollMargin(float fraction)
{
    // E.g. 0.9 is stored as 0.5 and 0 as 0.035.
    if (fraction < kMinScrollMargin)
        fraction = kMinScrollMargin;
    if (fraction > kMaxScrollMargin)
        fraction = kMaxScrollMargin;
    m_scrollMargin = fraction;
}

void DocView::SetRect(int left, int top, int width, int height)
{
    GuiWindow::SetRect(left, top, width, height);
    PrepareShownParts();
    // Recomputed from the line count, as more lines may need more digits; the text gets what is
    // left after the gutter and the vertical scroll bar.
    m_gutterWidth = GutterWidthFor(m_document->GetLineCount(), m_charWidth, DocViewShowLineNumbers());
    m_textWidth = m_width - m_vScrollBar->m_width - m_gutterWidth;
    EnsureExpandCapacity();
}

char* DocView::HandleCommand(const char* sender, const char* command, const char* args)
{
    if (!command)
        return nullptr;
    bool select = GetBoolArg(args, "select", false);
    Document& document = *m_document;
    // Fractional, e.g. 500 pixels of 16-pixel lines is 31.25: a page scrolls 31 whole lines, 496
    // pixels, and PageDown moves the cursor from row 10 to 41.
    float visible = static_cast<float>(m_height) / m_lineHeight;
    if (EqualsNoCase(command, "PageDown")) {
        m_vScrollTarget += static_cast<int>(visible) * m_lineHeight;
        document.SetCursor(document.m_cursorX, static_cast<int>(document.m_cursorY + visible), select);
        m_lastCursorY = document.m_cursorY;
    } else if (EqualsNoCase(command, "PageUp")) {
        int n = static_cast<int>(visible);
        m_vScrollTarget -= n * m_lineHeight;
        document.SetCursor(document.m_cursorX, document.m_cursorY - n, select);
        m_lastCursorY = document.m_cursorY;
    } else if (EqualsNoCase(command, "HScroll")) {
        m_hScrollTarget += IntArgument(args);
    } else if (EqualsNoCase(command, "VScroll")) {
        m_vScrollTarget += IntArgument(args);
    } else if (EqualsNoCase(command, "VScrollLine")) {
        m_vScrollTarget += IntArgument(args) * m_lineHeight;
    } else if (EqualsNoCase(command, "DisplayTabs")) {
        // Values outside 0 … 2 are stored as 1.
        int value = IntArgument(args);
        if (g_localSettings)
            g_localSettings->SetInt("DisplayTabs", value < 0 || value > 2 ? 1 : value);
    } else if (EqualsNoCase(command, "ToggleLineNumbers")) {
        if (g_localSettings)
            g_localSettings->SetInt("ShowLineNumbers", DocViewShowLineNumbers() ? 0 : 1);
        UpdateGutterWidth();
    } else if (EqualsNoCase(command, "ZoomIn") || EqualsNoCase(command, "ZoomOut") ||
               EqualsNoCase(command, "ZoomReset")) {
        // ZoomIn gives step 1, ZoomOut -1 and ZoomReset 0; the gutter width is then recomputed.
        ZoomDocumentFont(EqualsNoCase(command, "ZoomIn") ? 1 : (EqualsNoCase(command, "ZoomOut") ? -1 : 0));
        UpdateGutterWidth();
    } else if (EqualsNoCase(command, "DisplayTrailingSpace")) {
        if (g_localSettings)
            g_localSettings->SetInt("DisplayTrailingSpace", IntArgument(args) != 0 ? 1 : 0);
    } else {
        char* result = document.HandleCommand(command, args);
        // Other commands go to the document first, and to GuiWindow only when the document answers
        // null.
        return result ? result : GuiWindow::HandleCommand(sender, command, args);
    }
    return g_nothing;
}

int DocView::FirstVisibleLine() const
{
    return static_cast<int>(m_vScrollPos / m_lineHeight);
}

int DocView::VisibleLineCount() const
{
    return m_height / m_lineHeight;
}

double DocView::TextOriginX() const
{
    // Screen x of column 0: past the gutter and shifted left by the horizontal scroll.
    return m_left + m_gutterWidth - m_hScrollPos;
}

void DocView::EnsureExpandCapacity()
{
    // A window of a long line covers the visible columns and a look-behind of
    // the same count; every column takes at most four bytes.
    int columns = m_width / m_charWidth + 2;
    int needed = 4 * (2 * columns) + 1;
    // E.g. 800 pixels at 8 per column gives 102 columns and 817 bytes, raised to the floor of
    // 4097; a 40000-pixel view needs 40017.
    if (needed < kExpandColumns + 1)
        needed = kExpandColumns + 1;
    if (needed <= m_expandCapacity)
        return;
    char* grown = static_cast<char*>(realloc(m_expandBuffer, needed));
    // If realloc fails, the old buffer and its capacity stay as they were.
    if (!grown)
        return;
    m_expandBuffer = grown;
    m_expandCapacity = needed;
}
