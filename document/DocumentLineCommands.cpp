// Commands that work on whole words and lines: delete a word or the lines,
// duplicate, select, move and join lines. Each is one undo step.
#include "document/Document.h"

#include "core/CommandReceiver.h"
#include "core/StringHelpers.h"
#include "core/Utf8Text.h"
#include "document/UndoGroupScope.h"

#include <cstring>
#include <string>

namespace {

struct LineCommand {
    const char* name;
    void (*action)(Document* document);
};

const LineCommand kLineCommands[] = {
    {"DeleteWordLeft", [](Document* d) { d->DeleteWordLeft(); }},
    {"DeleteWordRight", [](Document* d) { d->DeleteWordRight(); }},
    {"DeleteLine", [](Document* d) { d->DeleteLines(); }},
    {"DuplicateLine", [](Document* d) { d->DuplicateLinesOrSelection(); }},
    {"SelectLine", [](Document* d) { d->SelectLines(); }},
    {"MoveLinesUp", [](Document* d) { d->MoveLines(-1); }},
    {"MoveLinesDown", [](Document* d) { d->MoveLines(1); }},
    {"JoinLines", [](Document* d) { d->JoinLines(); }},
};

bool IsBlankByte(char ch)
{
    return ch == ' ' || ch == '\t';
}

}  // namespace

char* Document::HandleLineCommand(const char* command)
{
    for (const LineCommand& line : kLineCommands) {
        if (EqualsNoCase(command, line.name)) {
            line.action(this);
            return g_nothing;
        }
    }
    return nullptr;
}

void Document::DeleteRange(int x1, int y1, int x2, int y2)
{
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
        int start = y == y1 ? x1 : 0;
        int end = y == y2 ? x2 : GetLineLength(y) + 1;
        count += end - start;
    }
    for (; count > 0; --count)
        Delete(x1, y1);
}

void Document::InsertBytes(int* x, int* y, const char* bytes, int length)
{
    for (int i = 0; i < length; ++i) {
        Insert(*x, *y, bytes[i]);
        if (bytes[i] == '\n') {
            *x = 0;
            ++*y;
        } else {
            ++*x;
        }
    }
}

void Document::SelectedLineRange(int* first, int* last)
{
    int x1, y1, x2, y2;
    if (!GetSelection(&x1, &y1, &x2, &y2)) {
        *first = *last = m_cursorY;
        return;
    }
    *first = y1;
    // A selection that ends at the start of a line does not take that line.
    *last = (!m_columnMode && x2 == 0 && y2 > y1) ? y2 - 1 : y2;
}

// The selection goes first; at the start of a line only the line break before
// it goes; otherwise back to the start of the word (after the blanks before it).
void Document::DeleteWordLeft()
{
    if (m_selecting) {
        DeleteSelection();
        return;
    }
    if (m_cursorX == 0) {
        UndoGroupScope group(this);
        BackspaceAtCursor();
        return;
    }
    int endX = m_cursorX;
    int y = m_cursorY;
    CursorWordLeft(false);
    UndoGroupScope group(this);
    DeleteRange(m_cursorX, y, endX, y);
}

void Document::DeleteWordRight()
{
    if (m_selecting) {
        DeleteSelection();
        return;
    }
    int startX = m_cursorX;
    int y = m_cursorY;
    UndoGroupScope group(this);
    if (startX >= GetLineLength(y)) {
        DeleteCharAtCursor();
        return;
    }
    CursorWordRight(false);
    int endX = m_cursorY == y ? m_cursorX : GetLineLength(y);
    DeleteRange(startX, y, endX, y);
    SetCursor(startX, y, false);
}

// The lines go with their line breaks; the cursor keeps its display column on
// the line that takes their place.
void Document::DeleteLines()
{
    int first, last;
    SelectedLineRange(&first, &last);
    int column = VisualColumn(m_cursorX, m_cursorY);
    {
        UndoGroupScope group(this);
        if (last + 1 < GetLineCount())
            DeleteRange(0, first, 0, last + 1);
        else if (first > 0)
            DeleteRange(GetLineLength(first - 1), first - 1, GetLineLength(last), last);
        else
            DeleteRange(0, 0, GetLineLength(last), last);
    }
    m_selecting = false;
    int y = first < GetLineCount() ? first : GetLineCount() - 1;
    SetCursor(ColumnToIndex(column, y), y, false);
    m_stickyColumn = column;
}

// Without a selection (or with a column selection) the lines are copied below
// themselves and the cursor goes down with them; a selection is copied right
// after itself and the copy becomes the selection.
void Document::DuplicateLinesOrSelection()
{
    int x1, y1, x2, y2;
    UndoGroupScope group(this);
    if (!m_columnMode && GetSelection(&x1, &y1, &x2, &y2) && (x1 != x2 || y1 != y2)) {
        std::string copy;
        for (int y = y1; y <= y2; ++y) {
            int start = y == y1 ? x1 : 0;
            int end = y == y2 ? x2 : GetLineLength(y);
            copy.append(GetLine(y) + start, end - start);
            if (y != y2)
                copy += '\n';
        }
        int x = x2;
        int y = y2;
        InsertBytes(&x, &y, copy.data(), static_cast<int>(copy.size()));
        m_selecting = false;
        SetCursor(x2, y2, false);
        SetCursor(x, y, true);
        return;
    }
    int first, last;
    SelectedLineRange(&first, &last);
    std::string copy;
    for (int y = first; y <= last; ++y) {
        copy += '\n';
        copy.append(GetLine(y), GetLineLength(y));
    }
    int x = GetLineLength(last);
    int y = last;
    InsertBytes(&x, &y, copy.data(), static_cast<int>(copy.size()));
    int lines = last - first + 1;
    m_anchorY += m_selecting ? lines : 0;
    SetCursor(m_cursorX, m_cursorY + lines, m_selecting);
}

// Selects the cursor's whole line; again, the selection takes the next line too.
void Document::SelectLines()
{
    int x1, y1, x2, y2;
    int first = m_cursorY;
    int end = m_cursorY + 1;
    if (GetSelection(&x1, &y1, &x2, &y2)) {
        m_columnMode = false;
        first = y1;
        bool endsAtLineStart = x2 == 0 && y2 > y1;
        if (!endsAtLineStart)
            end = y2 + 1;
        else
            end = x1 == 0 ? y2 + 1 : y2;
    }
    m_selecting = false;
    SetCursor(0, first, false);
    if (end < GetLineCount())
        SetCursor(0, end, true);
    else
        SetCursor(GetLineLength(GetLineCount() - 1), GetLineCount() - 1, true);
    m_stickyColumn = -1;
}

// The line above (or below) the block moves to its other side, so the block's
// text and the cursor's place in it stay as they are.
void Document::MoveLines(int direction)
{
    int first, last;
    SelectedLineRange(&first, &last);
    if ((direction < 0 && first == 0) || (direction > 0 && last + 1 >= GetLineCount()))
        return;
    UndoGroupScope group(this);
    if (direction < 0) {
        std::string text = "\n";
        text.append(GetLine(first - 1), GetLineLength(first - 1));
        DeleteRange(0, first - 1, 0, first);
        int x = GetLineLength(last - 1);
        int y = last - 1;
        InsertBytes(&x, &y, text.data(), static_cast<int>(text.size()));
    } else {
        std::string text(GetLine(last + 1), GetLineLength(last + 1));
        text += '\n';
        DeleteRange(GetLineLength(last), last, GetLineLength(last + 1), last + 1);
        int x = 0;
        int y = first;
        InsertBytes(&x, &y, text.data(), static_cast<int>(text.size()));
    }
    ShiftLine(&m_anchorX, &m_anchorY, direction);
    ShiftLine(&m_cursorX, &m_cursorY, direction);
}

// A position moved past the last line (a selection that ended at the start of
// the line after the block) goes to the end of the text instead.
void Document::ShiftLine(int* x, int* y, int direction)
{
    *y += direction;
    if (*y >= GetLineCount()) {
        *y = GetLineCount() - 1;
        *x = GetLineLength(*y);
    }
    ClampPosition(x, y);
}

// Each line break inside the selected lines (or the one after the cursor's
// line) becomes one space; the blanks around it go, and no space is put next
// to an empty side.
void Document::JoinLines()
{
    int first, last;
    SelectedLineRange(&first, &last);
    int joins = last > first ? last - first : 1;
    if (first + joins >= GetLineCount())
        joins = GetLineCount() - 1 - first;
    if (joins <= 0)
        return;
    UndoGroupScope group(this);
    int x = 0;
    for (int i = 0; i < joins; ++i) {
        int end = GetLineLength(first);
        int keep = end;
        while (keep > 0 && IsBlankByte(CharAt(keep - 1, first)))
            --keep;
        int nextBlank = 0;
        while (nextBlank < GetLineLength(first + 1) && IsBlankByte(CharAt(nextBlank, first + 1)))
            ++nextBlank;
        bool nextEmpty = nextBlank == GetLineLength(first + 1);
        DeleteRange(keep, first, nextBlank, first + 1);
        x = keep;
        if (keep > 0 && !nextEmpty)
            Insert(keep, first, ' ');
    }
    m_selecting = false;
    SetCursor(x, first, false);
}
