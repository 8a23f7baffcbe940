// The view's drawing, layer by layer: background, column guides, current line,
// selection, text, bracket marker, text cursor, close gadget, gutter, scroll bars.
#include "core/Clock.h"
#include "document/DocView.h"
#include "document/DocViewLayout.h"
#include "document/Document.h"
#include "gui/GuiManager.h"
#include "gui/HScrollBar.h"
#include "gui/TextCaret.h"
#include "gui/VScrollBar.h"
#include "platform/Drawing.h"
#include "platform/InputManager.h"
#include "platform/Profiler.h"

#include <cstring>

namespace {

// The matching bracket is looked for this far either side of the cursor, so a
// frame on a long line costs the same wherever its brackets are.
const int kBracketSearchBytes = 64 << 10;

// The NUL test is needed because strchr also finds the string's terminating NUL, which would make
// a zero byte count as a bracket.
bool IsBracket(char ch)
{
    return ch != 0 && strchr("{}[]()", ch) != nullptr;
}

}  // namespace

// Each layer paints over the ones drawn before it. The gutter width is updated first because every
// later layer uses it. RenderText runs before RenderScrollBars, so m_maxLineWidth belongs to this
// frame.
void DocView::Render()
{
    ProfileSection section("DocView");
    if (!g_guiManager)
        return;
    PrepareShownParts();
    UpdateGutterWidth();
    bool focused = IsFocused();
    g_guiManager->FillBackground(m_left, m_top, m_width, m_height, focused);
    if (m_document->m_columnMode)
        RenderColumnGuides();
    RenderCurrentLine();
    RenderSelection();
    RenderText();
    if (focused)
        RenderBracketMarker();
    if (focused && g_inputManager && g_inputManager->m_hasFocus)
        RenderTextCursor();
    RenderCloseGadget();
    RenderGutter(focused);
    RenderScrollBars(focused);
}

// In column mode a guide runs down the view at each edge of the block (at the
// cursor's column without a selection), moving with the text. Guides at every
// character cell filled the whole view with stripes and hid the block.
void DocView::RenderColumnGuides()
{
    Colour a;
    Colour b;
    ColumnGuideColours(g_guiManager->m_widgetBackground, &a, &b);
    Document& document = *m_document;
    int x1, y1, x2, y2;
    int left, right;
    if (document.GetSelection(&x1, &y1, &x2, &y2)) {
        left = document.VisualColumn(document.IndexOfCharacter(x1, y1), y1);
        right = document.VisualColumn(document.IndexOfCharacter(x2, y2), y2);
    } else {
        left = right = document.VisualColumn(document.m_cursorX, document.m_cursorY);
    }
    // With no selection, or with both edges at one column, only one guide is drawn.
    int edges[2] = {left, right};
    for (int i = 0; i < (left == right ? 1 : 2); ++i) {
        // For example, TextOriginX = 100, m_charWidth = 8 and edge column 3 give x = 126. A guide
        // at or beyond the gutter's edge or the text's right edge is skipped.
        int x = static_cast<int>(TextOriginX()) + 2 + edges[i] * m_charWidth;
        if (x <= m_left + m_gutterWidth || x >= m_left + m_gutterWidth + m_textWidth)
            continue;
        DrawVLine(x, m_top, m_height, b);
        DrawVLine(x + 1, m_top, m_height, a);
    }
}

void DocView::RenderCurrentLine()
{
    int cursorLine = m_document->m_cursorY;
    int first = FirstVisibleLine();
    if (cursorLine < first || cursorLine >= first + VisibleLineCount() ||
        cursorLine >= m_document->GetLineCount())
        return;
    // These are the pixels of the first visible line scrolled above the top. With m_vScrollPos =
    // 50, m_lineHeight = 16 and first = 3: (3.125 - 3) x 16 = 2.
    int scrolledIn = static_cast<int>((m_vScrollPos / m_lineHeight - first) * m_lineHeight);
    int y = m_top + (cursorLine - first) * m_lineHeight - scrolledIn + 1;
    int x = m_left + m_gutterWidth;
    DrawRectFilled(x, y, m_textWidth, m_lineHeight, g_guiManager->m_highlightColour);
    DrawRectOutline(x, y, m_textWidth, m_lineHeight, g_guiManager->m_strongHighlightColour);
}

void DocView::RenderSelection()
{
    int x1, y1, x2, y2;
    if (!m_document->GetSelection(&x1, &y1, &x2, &y2))
        return;
    ProfileSection section("SelectionBlock");
    // The end row is clamped to the last line. A selection that then starts below it draws
    // nothing.
    if (y2 > m_document->GetLineCount() - 1)
        y2 = m_document->GetLineCount() - 1;
    if (y1 > y2)
        return;
    if (m_document->m_columnMode)
        RenderColumnSelection(x1, y1, x2, y2);
    else
        RenderStreamSelection(x1, y1, x2, y2);
}

void DocView::RenderColumnSelection(int x1, int y1, int x2, int y2)
{
    Document& document = *m_document;
    int left = document.VisualColumn(document.IndexOfCharacter(x1, y1), y1);
    int right = document.VisualColumn(document.IndexOfCharacter(x2, y2), y2);
    // The corners may lie in either horizontal order, so the two columns are swapped until left <=
    // right.
    if (right < left) {
        int swap = left;
        left = right;
        right = swap;
    }
    int first = FirstVisibleLine();
    int lastVisible = first + VisibleLineCount();
    // The rows are clipped to the visible lines and to the document's last line.
    if (lastVisible > document.GetLineCount() - 1)
        lastVisible = document.GetLineCount() - 1;
    if (y1 < first)
        y1 = first;
    if (y2 > lastVisible)
        y2 = lastVisible;
    if (y1 > y2)
        return;
    int x = static_cast<int>(m_left + m_gutterWidth + 2 - m_hScrollPos + m_charWidth * left);
    int width = m_charWidth * (right - left);
    // A block of zero width becomes a 2-pixel bar one pixel to the left, so it stays visible.
    if (width == 0) {
        x -= 1;
        width = 2;
    }
    int y = static_cast<int>(m_top - m_vScrollPos + m_lineHeight * y1);
    // One rectangle covers every row of the block.
    DrawRectFilled(x, y, width, m_lineHeight * (y2 - y1 + 1), g_guiManager->m_selectionBlockColour);
}

void DocView::RenderStreamSelection(int x1, int y1, int x2, int y2)
{
    // An empty selection draws nothing.
    if (x1 == x2 && y1 == y2)
        return;
    Document& document = *m_document;
    int firstRow = y1;
    int lastRow = y2;
    int first = FirstVisibleLine();
    int lastVisible = first + VisibleLineCount();
    if (firstRow < first)
        firstRow = first;
    if (lastRow > lastVisible)
        lastRow = lastVisible;
    // The first row starts at the start corner's column, and the last row ends at the end corner's
    // column. Rows between span their whole display length. The extra 2 pixels keep an empty
    // line's selection visible: g = e = 0 gives a width of 2.
    for (int row = firstRow; row <= lastRow; ++row) {
        int g = row == y1 ? document.VisualColumn(x1, y1) : 0;
        int e = row == y2 ? document.VisualColumn(x2, y2) : document.DisplayLength(row);
        int x = static_cast<int>(m_left + m_gutterWidth + 2 - m_hScrollPos + m_charWidth * g);
        int y = static_cast<int>(m_top + 1 - m_vScrollPos + row * m_lineHeight);
        DrawRectFilled(x, y, (e - g) * m_charWidth + 2, m_lineHeight, g_guiManager->m_selectionBlockColour);
    }
}

void DocView::DrawBracketBar(int x, int line)
{
    int column = m_document->VisualColumn(x, line);
    int barX = static_cast<int>(TextOriginX() + column * m_charWidth) + m_charWidth / 2;
    // The bar lies along the bottom of the line, at (line + 1) x m_lineHeight, and is shifted half
    // a cell right.
    int barY = static_cast<int>((line + 1) * m_lineHeight + m_top - m_vScrollPos);
    DrawRectFilled(barX, barY, m_charWidth - 1, 3, g_guiManager->m_textColourNormal);
}

void DocView::RenderBracketMarker()
{
    Document& document = *m_document;
    int x = document.m_cursorX;
    int y = document.m_cursorY;
    // In insert mode, a cursor that is not on a bracket tries the character to its left, so a
    // bracket just before the cursor is marked.
    if (!IsBracket(document.CharAt(x, y)) && !document.m_overwrite && x > 0)
        --x;  // brackets are single bytes, so the byte before is the whole character
    if (!IsBracket(document.CharAt(x, y)))
        return;
    DrawBracketBar(x, y);
    int foundX, foundY;
    // The search is bounded by the visible line count and kBracketSearchBytes. When no match is
    // found, only the cursor's bracket gets a bar.
    if (document.FindMatchingBrace(x, y, VisibleLineCount(), &foundX, &foundY, kBracketSearchBytes))
        DrawBracketBar(foundX, foundY);
}

void DocView::RenderTextCursor()
{
    Document& document = *m_document;
    int column = document.VisualColumn(document.m_cursorX, document.m_cursorY);
    int x = static_cast<int>(TextOriginX() + column * m_charWidth);
    int y = static_cast<int>(m_top - m_vScrollPos + m_lineHeight * document.m_cursorY + 1);
    const Colour& colour = g_guiManager->m_textColourNormal;
    // Drawn through the caret, which blinks it later without redrawing the view.
    if (document.m_overwrite)
        g_textCaret.Draw(x + 3, y, m_charWidth, m_lineHeight, colour, TextCaret::Style::Checker);
    else
        g_textCaret.Draw(x + 2, y, 2, m_lineHeight, colour, TextCaret::Style::Bar);
}

void DocView::RenderScrollBars(bool focused)
{
    ProfileSection section("Scrollbars");
    // The vertical bar's width is also the horizontal bar's height and the size of the corner
    // square.
    int vs = m_vScrollBar->m_width;
    if (IsHScrollBarShown()) {
        m_hScrollBar->SetRect(m_left, m_top + m_height - vs, m_width - vs + 1, vs);
        m_hScrollBar->SetRange(m_maxLineWidth);
        // The page size leaves out the gutter and the 2-pixel text margin.
        m_hScrollBar->SetPageSize(m_width - vs + 1 - m_gutterWidth - 2);
        // Both bars show the scroll target rather than the current position, so they already stand
        // where a smooth scroll is heading.
        m_hScrollBar->SetPosition(static_cast<int>(m_hScrollTarget));
        m_hScrollBar->Render();
    }
    m_vScrollBar->SetRect(m_left + m_width - vs, m_top, vs, m_height - vs);
    // The range adds a tenth of the view's height past the last line: 100 lines of 16 pixels in a
    // 400-pixel view give 1600 + 40 = 1640.
    m_vScrollBar->SetRange(static_cast<int>(m_document->GetLineCount() * m_lineHeight + m_height * 0.1));
    m_vScrollBar->SetPageSize(m_height);
    m_vScrollBar->SetPosition(static_cast<int>(m_vScrollTarget));
    m_vScrollBar->Render();
    const Colour& corner = focused ? g_guiManager->m_windowBackground : g_guiManager->m_widgetBackground;
    // The square where the two bars meet is filled in a colour that depends on focus.
    DrawRectFilled(m_left + m_width - vs, m_top + m_height - vs, vs, vs - 1, corner);
}
