// Cursor moves, columns, selection and text queries of a Document.
#include "document/Document.h"

#include "core/GrowableArray.h"
#include "core/StringHelpers.h"
#include "core/Utf8Text.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

bool IsSpace(char ch)
{
    // The cast to unsigned char keeps UTF-8 lead and continuation bytes, which are negative as
    // plain char, inside the range isspace accepts.
    return isspace(static_cast<unsigned char>(ch)) != 0;
}

// IsWordBoundary on a line that carries its length (it may hold NUL bytes).
bool LineWordBoundary(char ch, const LineText& line, int pos)
{
    // A position outside the line counts as a boundary, so word moves stop at line starts and
    // ends.
    if (pos < 0 || pos >= line.length)
        return true;
    char next = line.Text()[pos];
    // A space after a non-space is a boundary, but a space after a space is not, so a run of
    // blanks is stepped over as one unit; otherwise a boundary lies where the word-character class
    // changes, as between 'a' and '('.
    if (IsSpace(next))
        return !IsSpace(ch);
    return IsWordChar(ch) != IsWordChar(next);
}

}

char Document::CharAt(int x, int y)
{
    // Outside the lines or the line's bytes the result is 0, which IsSpace treats as not blank, so
    // scans at x - 1 or past the end stop there.
    if (y < 0 || y >= m_lines.Size())
        return 0;
    LineText line = Line(y);
    return x >= 0 && x < line.length ? line.Text()[x] : 0;
}

int Document::CharLengthAt(int x, int y)
{
    LineText line = Line(y);
    return Utf8CharLength(line.Text(), line.length, x);
}

bool Document::IsSpaceAt(int x, int y)
{
    return IsSpace(CharAt(x, y));
}

void Document::ClampPosition(int* x, int* y)
{
    // The line is clamped first so that x is then clamped to the length of the line actually
    // chosen.
    if (*y >= m_lines.Size())
        *y = m_lines.Size() - 1;
    if (*y < 0)
        *y = 0;
    int length = Line(*y).length;
    if (*x > length)
        *x = length;
    if (*x < 0)
        *x = 0;
}

void Document::SetCursor(int x, int y, bool select)
{
    ClampPosition(&x, &y);
    // The anchor is set only when a selecting move begins, so a run of shifted moves extends from
    // where the first one started; a move without select drops the selection.
    if (select && !m_selecting) {
        m_anchorX = m_cursorX;
        m_anchorY = m_cursorY;
    }
    m_selecting = select;
    m_cursorX = x;
    m_cursorY = y;
}

bool Document::CursorLeft(bool select)
{
    m_stickyColumn = -1;
    // Steps back over a whole UTF-8 character; at column 0 it goes to the previous line, where
    // INT_MAX is clamped to that line's end. It returns false only at the very start of the text.
    if (m_cursorX > 0) {
        LineText line = Line(m_cursorY);
        SetCursor(Utf8PreviousCharStart(line.Text(), line.length, m_cursorX), m_cursorY, select);
        return true;
    }
    if (m_cursorY == 0)
        return false;
    SetCursor(INT_MAX, m_cursorY - 1, select);
    return true;
}

bool Document::CursorRight(bool select)
{
    m_stickyColumn = -1;
    // Steps forward by the byte length of the character under the cursor; at a line end it goes to
    // column 0 of the next line, returning false only at the end of the last line.
    if (m_cursorX < Line(m_cursorY).length) {
        SetCursor(m_cursorX + CharLengthAt(m_cursorX, m_cursorY), m_cursorY, select);
        return true;
    }
    if (m_cursorY >= m_lines.Size() - 1)
        return false;
    SetCursor(0, m_cursorY + 1, select);
    return true;
}

void Document::CursorWordLeft(bool select)
{
    m_stickyColumn = -1;
    // After skipping blanks, ch is the character just left of the cursor. In "foo bar|", ch is 'r'
    // and the loop steps left until the byte before the cursor is the space, stopping at the start
    // of "bar"; at a line start pos is -1, which is a boundary.
    while (IsSpaceAt(m_cursorX - 1, m_cursorY))
        CursorLeft(select);
    char ch = CharAt(m_cursorX - 1, m_cursorY);
    do {
        CursorLeft(select);
    } while (!LineWordBoundary(ch, Line(m_cursorY), m_cursorX - 1));
}

void Document::CursorWordRight(bool select)
{
    m_stickyColumn = -1;
    // Steps right over the characters of the class under the cursor, then over following blanks
    // unless it started on one: from column 0 of "foo bar" it stops at 3 after "foo", then skips
    // the space to 4.
    char ch = CharAt(m_cursorX, m_cursorY);
    do {
        CursorRight(select);
    } while (!LineWordBoundary(ch, Line(m_cursorY), m_cursorX));
    if (IsSpace(ch))
        return;
    while (IsSpaceAt(m_cursorX, m_cursorY))
        CursorRight(select);
}

void Document::CursorUp(bool select)
{
    // The visual column is captured once and kept across consecutive vertical moves, so passing
    // through a short line does not lose the column aimed at.
    if (m_stickyColumn == -1)
        m_stickyColumn = VisualColumn(m_cursorX, m_cursorY);
    SetCursor(m_cursorX, m_cursorY - 1, select);
    SetCursor(ColumnToIndex(m_stickyColumn, m_cursorY), m_cursorY, select);
}

void Document::CursorDown(bool select)
{
    if (m_stickyColumn == -1)
        m_stickyColumn = VisualColumn(m_cursorX, m_cursorY);
    SetCursor(m_cursorX, m_cursorY + 1, select);
    SetCursor(ColumnToIndex(m_stickyColumn, m_cursorY), m_cursorY, select);
}

// Alternates between the first non-blank character and column 0. The next
// vertical move aims at the column the cursor lands on.
void Document::CursorHome(bool select)
{
    m_stickyColumn = -1;
    LineText line = Line(m_cursorY);
    int first = 0;
    // A line made only of blanks, or a cursor already on the first non-blank, sends the cursor to
    // column 0.
    while (first < line.length && IsSpace(line.Text()[first]))
        ++first;
    if (first == line.length || first == m_cursorX)
        SetCursor(0, m_cursorY, select);
    else
        SetCursor(first, m_cursorY, select);
}

void Document::CursorEnd(bool select)
{
    m_stickyColumn = -1;
    SetCursor(Line(m_cursorY).length, m_cursorY, select);
}

void Document::CursorTop(bool select)
{
    m_stickyColumn = -1;
    SetCursor(0, 0, select);
}

void Document::CursorBottom(bool select)
{
    m_stickyColumn = -1;
    int last = m_lines.Size() - 1;
    SetCursor(Line(last).length, last, select);
}

void Document::SelectAll()
{
    CursorTop(false);
    CursorBottom(true);
}

int Document::VisualColumn(int x, int y)
{
    LineText line = Line(y);
    return m_columnCache.VisualColumn(y, line.text, line.length, m_tabSize, x);
}

int Document::ColumnToIndex(int column, int y, int* startColumn)
{
    // Only the line is of use here: ClampPosition keeps y inside the text before the cache is
    // asked, which VisualColumn and DisplayLength do not do.
    int x = 0;
    ClampPosition(&x, &y);
    LineText line = Line(y);
    return m_columnCache.ColumnToIndex(y, line.text, line.length, m_tabSize, column, startColumn);
}

int Document::DisplayLength(int y)
{
    LineText line = Line(y);
    return m_columnCache.DisplayLength(y, line.text, line.length, m_tabSize);
}

int Document::CharacterColumn(int x, int y)
{
    LineText line = Line(y);
    // Unlike VisualColumn, this goes through Utf8CharCount and not the tab-aware column cache;
    // column mode works in these units.
    return Utf8CharCount(line.Text(), line.length, x);
}

int Document::IndexOfCharacter(int column, int y)
{
    LineText line = Line(y);
    return Utf8IndexOfChar(line.Text(), line.length, column);
}

bool Document::GetSelection(int* x1, int* y1, int* x2, int* y2)
{
    if (!m_selecting)
        return false;
    *x1 = m_anchorX;
    *y1 = m_anchorY;
    *x2 = m_cursorX;
    *y2 = m_cursorY;
    // The ends are ordered so that (x1, y1) comes first in the text, whichever end the cursor is
    // on.
    if (*y2 < *y1 || (*y2 == *y1 && *x2 < *x1)) {
        *x1 = m_cursorX;
        *y1 = m_cursorY;
        *x2 = m_anchorX;
        *y2 = m_anchorY;
    }
    // In column mode x1 and x2 become the block's left and right character columns, swapped when
    // the block was dragged leftwards.
    if (m_columnMode) {
        int left = CharacterColumn(*x1, *y1);
        int right = CharacterColumn(*x2, *y2);
        *x1 = left < right ? left : right;
        *x2 = left < right ? right : left;
    }
    return true;
}

bool Document::GetSelectionStream(int* x1, int* y1, int* x2, int* y2)
{
    if (!GetSelection(x1, y1, x2, y2))
        return false;
    // Column-mode ends are turned back into byte indices, each on its own line.
    if (m_columnMode) {
        *x1 = IndexOfCharacter(*x1, *y1);
        *x2 = IndexOfCharacter(*x2, *y2);
    }
    return true;
}

int Document::GetSelectionLength()
{
    int x1, y1, x2, y2;
    if (!GetSelectionStream(&x1, &y1, &x2, &y2))
        return 0;
    int length = 0;
    for (int y = y1; y <= y2; ++y) {
        int end = y == y2 ? x2 : Line(y).length;
        int start = y == y1 ? x1 : 0;
        // Each line break inside the selection counts one byte: from (2, 0) on a line of length 5
        // to (3, 1) gives (5 - 2 + 1) + 3 = 7.
        length += end - start + (y == y2 ? 0 : 1);
    }
    return length;
}

char* Document::GetSelectionBlock()
{
    int x1, y1, x2, y2;
    if (!GetSelectionStream(&x1, &y1, &x2, &y2))
        return nullptr;
    int length = GetSelectionLength();
    // The buffer holds the bytes GetSelectionLength counted, one '\n' per line break, and the
    // terminating NUL; the caller receives the malloc'd block.
    char* block = static_cast<char*>(malloc(length + 1));
    int used = 0;
    for (int y = y1; y <= y2; ++y) {
        LineText line = Line(y);
        int start = y == y1 ? x1 : 0;
        int end = y == y2 ? x2 : line.length;
        memcpy(block + used, line.Text() + start, end - start);
        used += end - start;
        if (y != y2)
            block[used++] = '\n';
    }
    block[used] = 0;
    return block;
}

char* Document::GetText(int x1, int y1, int x2, int y2, int* length)
{
    GrowableArray<char> text;
    int count = m_lines.Size();
    // A range with a negative part, a line outside the text or its ends in reverse order gives an
    // empty string; the end is clamped to each line, and lines are joined with no separator.
    if (x1 >= 0 && y1 >= 0 && x2 >= 0 && y2 >= 0 && y1 < count && y2 < count && y1 <= y2) {
        for (int y = y1; y <= y2; ++y) {
            LineText line = Line(y);
            int start = y == y1 ? x1 : 0;
            int end = y == y2 ? x2 : line.length;
            if (end > line.length)
                end = line.length;
            for (int i = start; i < end; ++i)
                text.Push(line.Text()[i]);
        }
    }
    if (length)
        *length = text.Size();
    // Items() can be null for an empty array, hence the empty string fallback.
    return NewStrN(text.Items() ? text.Items() : "", text.Size());
}

int Document::WordStart(int x, int y)
{
    // A position not on a word character is returned unchanged, so GetWordAt yields an empty
    // string there.
    if (!IsWordChar(CharAt(x, y)))
        return x;
    while (x > 0 && IsWordChar(CharAt(x - 1, y)))
        --x;
    return x;
}

int Document::WordEnd(int x, int y)
{
    if (!IsWordChar(CharAt(x, y)))
        return x;
    while (IsWordChar(CharAt(x, y)))
        ++x;
    return x;
}

char* Document::GetWordAt(int x, int y)
{
    int start = WordStart(x, y);
    int end = WordEnd(x, y);
    if (end == start)
        return NewStr("");
    return NewStrN(Line(y).Text() + start, end - start);
}
