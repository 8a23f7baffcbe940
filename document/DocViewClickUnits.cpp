// Double- and triple-click selections: a double-click selects a word, a third
// click the whole line with its line end; dragging before the button comes up
// extends the selection by whole words or lines from the one first selected.
#include "document/DocView.h"
#include "document/Document.h"
#include "gui/GuiManager.h"

namespace {

bool Before(int x1, int y1, int x2, int y2)
{
    return y1 < y2 || (y1 == y2 && x1 < x2);
}

}  // namespace

// The word, or the line up to the start of the next one (the last line up to
// its end), that holds (x, row).
void DocView::UnitAt(int x, int row, int* startX, int* startY, int* endX, int* endY)
{
    Document& document = *m_document;
    *startY = *endY = row;
    if (m_dragUnit == DragUnit::Words) {
        *startX = document.WordStart(x, row);
        *endX = document.WordEnd(x, row);
        return;
    }
    *startX = 0;
    *endX = 0;
    if (row + 1 < document.GetLineCount())
        *endY = row + 1;
    else
        *endX = document.GetLineLength(row);
}

void DocView::SelectUnitAt(int x, int row, DragUnit unit)
{
    Document& document = *m_document;
    m_dragUnit = unit;
    int* origin = m_unitOrigin;
    UnitAt(x, row, &origin[0], &origin[1], &origin[2], &origin[3]);
    document.SetCursor(origin[0], origin[1], false);
    if (Before(origin[0], origin[1], origin[2], origin[3]))
        document.SetCursor(origin[2], origin[3], true);
    SetMouseOwner(this);
}

void DocView::ExtendByUnit(int x, int row)
{
    Document& document = *m_document;
    const int* origin = m_unitOrigin;
    int startX, startY, endX, endY;
    UnitAt(x, row, &startX, &startY, &endX, &endY);
    if (Before(x, row, origin[0], origin[1])) {
        document.BeginSelection(origin[2], origin[3]);
        document.SetCursor(startX, startY, true);
        return;
    }
    if (Before(endX, endY, origin[2], origin[3])) {
        endX = origin[2];
        endY = origin[3];
    }
    if (endX == origin[0] && endY == origin[1]) {
        document.SetCursor(endX, endY, false);
        return;
    }
    document.BeginSelection(origin[0], origin[1]);
    document.SetCursor(endX, endY, true);
}
