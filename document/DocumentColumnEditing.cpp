// Typing, Backspace and Delete on every line of a column selection. The block
// keeps spanning its lines afterwards (a block without width is a caret on all
// of them), so that typing goes on in every line; one undo step each.
#include "document/Document.h"

#include "document/UndoGroupScope.h"

void Document::PadLineTo(int y, int column)
{
    for (int missing = column - CharacterColumn(GetLineLength(y), y); missing > 0; --missing)
        Insert(GetLineLength(y), y, ' ');
}

// Both ends of the block go to `column` on their lines, which are padded
// with spaces when shorter, so the block keeps its place.
void Document::ApplyColumnEdit(int column, int firstLine, int lastLine, bool anchorAtTop)
{
    PadLineTo(firstLine, column);
    PadLineTo(lastLine, column);
    int topX = IndexOfCharacter(column, firstLine);
    int bottomX = IndexOfCharacter(column, lastLine);
    m_anchorX = anchorAtTop ? topX : bottomX;
    m_anchorY = anchorAtTop ? firstLine : lastLine;
    m_cursorX = anchorAtTop ? bottomX : topX;
    m_cursorY = anchorAtTop ? lastLine : firstLine;
    m_selecting = true;
    m_stickyColumn = -1;
}

bool Document::TypeInColumns(const char* bytes, int count)
{
    int left, y1, right, y2;
    if (!m_columnMode || !GetSelection(&left, &y1, &right, &y2))
        return false;
    bool anchorAtTop = m_anchorY <= m_cursorY;
    UndoGroupScope group(this);
    if (right > left)
        DeleteSelectedBlock(left, y1, right, y2);
    for (int y = y1; y <= y2; ++y) {
        PadLineTo(y, left);
        int x = IndexOfCharacter(left, y);
        for (int i = 0; i < count; ++i)
            Insert(x + i, y, bytes[i]);
    }
    ApplyColumnEdit(left + 1, y1, y2, anchorAtTop);
    return true;
}

bool Document::BackspaceInColumns()
{
    int left, y1, right, y2;
    if (!m_columnMode || !GetSelection(&left, &y1, &right, &y2))
        return false;
    bool anchorAtTop = m_anchorY <= m_cursorY;
    UndoGroupScope group(this);
    if (right > left) {
        DeleteSelectedBlock(left, y1, right, y2);
    } else if (left > 0) {
        --left;
        for (int y = y1; y <= y2; ++y) {
            if (CharacterColumn(GetLineLength(y), y) <= left)
                continue;
            int start = IndexOfCharacter(left, y);
            DeleteRange(start, y, IndexOfCharacter(left + 1, y), y);
        }
    }
    ApplyColumnEdit(left, y1, y2, anchorAtTop);
    return true;
}

bool Document::DeleteInColumns()
{
    int left, y1, right, y2;
    if (!m_columnMode || !GetSelection(&left, &y1, &right, &y2))
        return false;
    bool anchorAtTop = m_anchorY <= m_cursorY;
    UndoGroupScope group(this);
    if (right == left)
        ++right;
    DeleteSelectedBlock(left, y1, right, y2);
    ApplyColumnEdit(left, y1, y2, anchorAtTop);
    return true;
}
