// The text layer of the view: the visible lines with their syntax colours and
// the tab and trailing-blank marks. A line whose expanded text fits the expand
// buffer is expanded and scanned whole, as the highlighter sees it; a longer
// line is expanded only in a window around the visible columns, so that a line
// of any length costs one quick pass over its bytes plus work bounded by the
// columns on screen.
#include "document/DocView.h"
#include "document/DocViewLayout.h"
#include "document/Document.h"
#include "document/HighlighterLanguage.h"
#include "core/Utf8Text.h"
#include "gui/GuiManager.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/Profiler.h"

#include <climits>
#include <cstdint>

struct HighlightState {
    bool inComment = false;
    bool inString = false;
};

namespace {

const int kMaxRun = 40;
const Colour kMarkOffset(70, 70, 70, 0);

// Draws spans of one line at their cells, leaving out what lies outside the
// visible columns, and answers how many cells each span covers.
class LinePainter {
public:
    LinePainter(Font* font, double originX, int y, int charWidth, double visibleLeft, double visibleRight)
        : m_font(font),
          m_originX(originX),
          m_y(y),
          m_charWidth(charWidth),
          m_visibleLeft(visibleLeft),
          m_visibleRight(visibleRight)
    {
    }

    // Exact in double for any column of a line that fits in memory.
    double CellX(int column) const { return m_originX + static_cast<double>(column) * m_charWidth; }

    int DrawSpan(const char* text, int bytes, int column, const Colour& colour)
    {
        int cells = Utf8CharCount(text, bytes, bytes);
        if (!m_font || cells == 0)
            return cells;
        // Cells at or left of one cell before the visible area are skipped.
        int skip = 0;
        while (skip < cells && CellX(column + skip) <= m_visibleLeft - m_charWidth)
            ++skip;
        int shown = 0;
        while (skip + shown < cells && CellX(column + skip + shown) < m_visibleRight)
            ++shown;
        if (shown == 0)
            return cells;
        int start = Utf8IndexOfChar(text, bytes, skip);
        int end = start + Utf8IndexOfChar(text + start, bytes - start, shown);
        SetTextColour(colour);
        m_font->DrawText(static_cast<float>(CellX(column + skip)), static_cast<float>(m_y), text + start,
                         end - start);
        return cells;
    }

private:
    Font* m_font;
    double m_originX;
    int m_y;
    int m_charWidth;
    double m_visibleLeft;
    double m_visibleRight;
};

const Colour& TokenColour(const GuiManager& theme, TokenKind kind)
{
    if (kind == TokenKind::Keyword)
        return theme.m_textColourKeyword;
    return kind == TokenKind::Number ? theme.m_textColourNumber : theme.m_textColourString;
}

// Colours the expanded text of one line (or of a window of it) token by token,
// carrying the block-comment and multi-line-string states. Answers true when a
// line comment took the rest of the line.
bool PaintTokens(const HighlighterLanguage* language, const char* buffer, int n, int startColumn,
                 LinePainter& painter, HighlightState* state)
{
    const GuiManager& theme = *g_guiManager;
    Colour current = state->inComment  ? theme.m_textColourComment
                     : state->inString ? theme.m_textColourString
                                       : theme.m_textColourNormal;
    int column = startColumn;
    int runStart = 0;
    int runColumn = 0;
    int runCells = 0;
    auto flushTo = [&](int end) {
        if (runCells > 0)
            painter.DrawSpan(buffer + runStart, end - runStart, runColumn, current);
        runCells = 0;
    };
    for (int p = 0; p < n;) {
        const SyntaxToken* token = language ? language->MatchAt(buffer, n, p) : nullptr;
        if (token && state->inComment && token->m_kind != TokenKind::BlockCommentEnd)
            token = nullptr;
        if (token && state->inString && token->m_kind != TokenKind::MultilineString)
            token = nullptr;
        if (!token || token->m_length <= 0) {
            if (runCells == 0) {
                runStart = p;
                runColumn = column;
            }
            p += Utf8CharLength(buffer, n, p);
            ++column;
            if (++runCells == kMaxRun)
                flushTo(p);
            continue;
        }
        flushTo(p);
        int length = token->m_length < n - p ? token->m_length : n - p;
        switch (token->m_kind) {
        case TokenKind::LineComment:
            painter.DrawSpan(buffer + p, n - p, column, theme.m_textColourComment);
            return true;
        case TokenKind::BlockCommentStart:
            current = theme.m_textColourComment;
            column += painter.DrawSpan(buffer + p, length, column, current);
            state->inComment = true;
            break;
        case TokenKind::BlockCommentEnd:
            column += painter.DrawSpan(buffer + p, length, column, current);
            current = theme.m_textColourNormal;
            state->inComment = false;
            break;
        case TokenKind::Keyword:
        case TokenKind::Number:
        case TokenKind::String:
            column += painter.DrawSpan(buffer + p, length, column, TokenColour(theme, token->m_kind));
            current = theme.m_textColourNormal;
            break;
        case TokenKind::MultilineString:
            if (!state->inString)
                current = theme.m_textColourString;
            column += painter.DrawSpan(buffer + p, length, column, current);
            if (state->inString)
                current = theme.m_textColourNormal;
            state->inString = !state->inString;
            break;
        }
        p += length;
    }
    flushTo(n);
    return false;
}

}  // namespace

void DocView::RenderText()
{
    ProfileSection section("Text");
    Document& document = *m_document;
    int64_t widest = 0;
    int lineCount = document.GetLineCount();
    int first = FirstVisibleLine();
    int last = first + VisibleLineCount() + 1;
    if (first > lineCount - 1)
        first = lineCount - 1;
    if (last > lineCount - 1)
        last = lineCount - 1;
    int offset = static_cast<int>(m_lineHeight * (m_vScrollPos / m_lineHeight - first));

    HighlightState state;
    if (document.m_language) {
        HighlighterLanguage::LineState start = LineStateAbove(first);
        state.inComment = start.inComment;
        state.inString = start.inString;
    }
    int displayTabs = DocViewDisplayTabs();
    bool showTabs = displayTabs == 2 || (displayTabs == 1 && document.GetTabsAsSpaces());
    bool showTrailing = DocViewDisplayTrailingSpace();
    if (g_mainFont)
        g_mainFont->SelectInto();
    double x = TextOriginX() + 3;
    for (int i = first; i <= last; ++i) {
        int64_t width = RenderLine(i, x, m_top - offset + (i - first) * m_lineHeight, showTabs, showTrailing,
                                   &state, i < last);
        if (width > widest)
            widest = width;
    }
    m_maxLineWidth = static_cast<int>(widest < INT_MAX ? widest : INT_MAX);
}

// The highlighter's state where line `first` starts, worked out again only
// after the text changed or the view moved to another first line.
HighlighterLanguage::LineState DocView::LineStateAbove(int first)
{
    Document& document = *m_document;
    if (m_stateAbove.line != first || m_stateAbove.changeCount != document.m_changeCount ||
        m_stateAbove.language != document.m_language) {
        m_stateAbove.line = first;
        m_stateAbove.changeCount = document.m_changeCount;
        m_stateAbove.language = document.m_language;
        m_stateAbove.state = document.m_language->StateAtLine(first, [&document](int line, int* length) {
            *length = document.GetLineLength(line);
            return document.GetLine(line);
        });
    }
    return m_stateAbove.state;
}

// The states where the window of a long line starts and where the line ends,
// given the state where it starts; each found once for the text as it is.
void DocView::WindowStates(int line, int index, bool needEnd, HighlightState* state)
{
    Document& document = *m_document;
    const HighlighterLanguage* language = document.m_language;
    WindowedLineStates& known = m_windowStates;
    HighlighterLanguage::LineState start{state->inComment, state->inString};
    bool same = known.line == line && known.changeCount == document.m_changeCount &&
                known.language == language && known.start.inComment == start.inComment &&
                known.start.inString == start.inString;
    if (!same) {
        known = WindowedLineStates();
        known.line = line;
        known.changeCount = document.m_changeCount;
        known.language = language;
        known.start = start;
    }
    const char* text = document.GetLine(line);
    if (known.index != index) {
        known.atIndex = start;
        language->ScanLine(text, index, &known.atIndex);
        known.index = index;
    }
    if (needEnd && !known.endKnown) {
        known.atEnd = start;
        language->ScanLine(text, document.GetLineLength(line), &known.atEnd);
        known.endKnown = true;
    }
    state->inComment = known.atIndex.inComment;
    state->inString = known.atIndex.inString;
}

int64_t DocView::RenderLine(int line, double x, int y, bool showTabs, bool showTrailing,
                            HighlightState* state, bool linesFollow)
{
    Document& document = *m_document;
    const char* text = document.GetLine(line);
    int length = document.GetLineLength(line);
    int tabSize = document.m_tabSize;
    double visibleLeft = m_left + m_gutterWidth;
    double visibleRight = m_left + m_width;
    int64_t hiddenColumns = x < visibleLeft ? static_cast<int64_t>((visibleLeft - x) / m_charWidth) : 0;
    int firstColumn = static_cast<int>(hiddenColumns < INT_MAX ? hiddenColumns : INT_MAX);
    int visibleColumns = static_cast<int>((visibleRight - visibleLeft) / m_charWidth) + 2;
    int lookBehind = (m_expandCapacity - 1) / 4 - visibleColumns;
    int windowColumn = firstColumn > lookBehind ? firstColumn - lookBehind : 0;

    // A line that may fit the buffer is measured whole (a bounded pass); a
    // longer one is drawn through a window found with the document's
    // remembered columns, so no part of it outside the window is walked.
    bool whole;
    int index, column, displayLength;
    int trailingIndex = length;
    int trailingColumn = 0;
    if (length <= kExpandColumns) {
        LineCells cells = MeasureLineCells(text, length, tabSize, windowColumn);
        whole = cells.expandedBytes <= kExpandColumns;
        index = whole ? 0 : cells.windowIndex;
        column = whole ? 0 : cells.windowColumn;
        displayLength = cells.displayLength;
        trailingIndex = cells.trailingIndex;
        trailingColumn = cells.trailingColumn;
    } else {
        whole = false;
        displayLength = document.DisplayLength(line);
        index = document.ColumnToIndex(windowColumn, line, &column);
    }
    int stopColumn = whole ? INT_MAX : firstColumn + visibleColumns;
    int endIndex = 0;
    int n = ExpandLineCells(text, length, tabSize, index, column, stopColumn, m_expandBuffer,
                            m_expandCapacity, &endIndex);

    Colour markColour = Colour::Add(g_guiManager->m_widgetBackground, kMarkOffset);
    if (showTabs)
        RenderTabMarks(text, length, index, column, x, y, markColour);
    if (showTrailing && length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) {
        if (length > kExpandColumns)
            TrailingBlanksInWindow(text, length, tabSize, index, column, endIndex, &trailingIndex,
                                   &trailingColumn);
        if (trailingIndex <= endIndex)
            RenderTrailingMarks(text, length, trailingIndex, trailingColumn, x, y, markColour);
    }

    const HighlighterLanguage* language = document.m_language;
    LinePainter painter(g_mainFont, x, y, m_charWidth, visibleLeft, visibleRight);
    int64_t width = static_cast<int64_t>(m_charWidth) * displayLength;
    if (whole || !language) {
        PaintTokens(language, m_expandBuffer, n, column, painter, state);
        return width;
    }
    // Only a window of the line is painted: the language carries the states
    // over the bytes before it and, when a line follows, over the whole line.
    WindowStates(line, index, linesFollow, state);
    PaintTokens(language, m_expandBuffer, n, column, painter, state);
    if (linesFollow) {
        state->inComment = m_windowStates.atEnd.inComment;
        state->inString = m_windowStates.atEnd.inString;
    }
    return width;
}

// Where the blanks that end a long line start, when they start inside the
// window [index, endIndex) (or before it: then from the window's start); past
// the window *trailingIndex is left beyond endIndex and nothing is marked.
void DocView::TrailingBlanksInWindow(const char* text, int length, int tabSize, int index, int column,
                                     int endIndex, int* trailingIndex, int* trailingColumn)
{
    int start = length;
    while (start > index && (text[start - 1] == ' ' || text[start - 1] == '\t'))
        --start;
    *trailingIndex = start;
    if (start > endIndex)
        return;
    for (int i = index; i < start; i += Utf8CharLength(text, length, i))
        column = text[i] == '\t' ? (column / tabSize + 1) * tabSize : column + 1;
    *trailingColumn = column;
}

void DocView::RenderTabMarks(const char* text, int length, int index, int column, double x, int y,
                             const Colour& colour)
{
    float right = static_cast<float>(m_left + m_width);
    for (int i = index; i < length;) {
        double cellX = x + static_cast<double>(column) * m_charWidth;
        if (cellX >= right)
            break;
        if (text[i] == '\t') {
            int next = (column / m_document->m_tabSize + 1) * m_document->m_tabSize;
            DrawHLine(static_cast<int>(cellX), y + m_lineHeight / 2 + 1, (next - column) * m_charWidth,
                      colour);
            column = next;
            ++i;
        } else {
            i += Utf8CharLength(text, length, i);
            ++column;
        }
    }
}

void DocView::RenderTrailingMarks(const char* text, int length, int index, int column, double x, int y,
                                  const Colour& colour)
{
    // Each blank is marked in the middle of its last cell, so a tab's mark sits where the tab ends.
    float right = static_cast<float>(m_left + m_width);
    for (int i = index; i < length; ++i) {
        int next =
            text[i] == '\t' ? (column / m_document->m_tabSize + 1) * m_document->m_tabSize : column + 1;
        double markX = x + static_cast<double>(next) * m_charWidth - m_charWidth / 2 - 2;
        if (markX >= right)
            break;
        if (markX >= m_left)
            DrawRectFilled(static_cast<int>(markX), y + m_lineHeight / 2, 3, 3, colour);
        column = next;
    }
}
