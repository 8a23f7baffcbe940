// The X11 PRIMARY selection: a selection made in the focused view (once the
// mouse button is up) is offered as PRIMARY, and a middle click in the text
// pastes PRIMARY at the clicked position.
#include "document/DocView.h"
#include "document/DocViewLayout.h"
#include "document/Document.h"
#include "document/DocumentServices.h"
#include "gui/GuiManager.h"
#include "gui/HScrollBar.h"
#include "gui/VScrollBar.h"
#include "platform/InputManager.h"

#include <cstdlib>

// Acts only when the view is focused, the left button is up and a selection exists. The four
// corners and the column mode are remembered before the text is fetched, so an unchanged
// selection, even one whose block is empty, is not offered again on later frames.
void DocView::OfferPrimarySelection()
{
    Document& document = *m_document;
    int corners[4];
    if (!IsFocused() || g_inputManager->IsLeftHeld() ||
        !document.GetSelection(&corners[0], &corners[1], &corners[2], &corners[3]))
        return;
    bool same = true;
    for (int i = 0; i < 4; ++i)
        same = same && corners[i] == m_offeredSelection[i];
    if (same && document.m_columnMode == m_offeredColumnMode)
        return;
    for (int i = 0; i < 4; ++i)
        m_offeredSelection[i] = corners[i];
    m_offeredColumnMode = document.m_columnMode;
    char* text = document.GetSelectionBlock();
    if (text && text[0])
        GetDocumentServices()->SetPrimarySelection(text);
    free(text);
}

// Acts only on a middle click that is inside the view, right of the gutter and not over a scroll
// bar. Without PRIMARY text nothing changes.
void DocView::PastePrimaryOnMiddleClick()
{
    const InputManager& input = *g_inputManager;
    int mouseX = input.m_mouseX;
    int mouseY = input.m_mouseY;
    if (!input.m_buttonClicked[MouseMiddle] || !ContainsPoint(mouseX, mouseY) ||
        mouseX < m_left + m_gutterWidth || IsOverScrollBar(mouseX, mouseY))
        return;
    char* text = GetDocumentServices()->GetPrimarySelection();
    if (!text)
        return;
    Document& document = *m_document;
    // The pixel is taken from the text area's left edge, plus the horizontal scroll.
    int px = static_cast<int>(mouseX - m_gutterWidth - m_left + m_hScrollPos);
    TextCell cell =
        CellAtPixel(px, TextYOfMouse(mouseY, m_top, m_height, m_vScrollPos), m_charWidth, m_lineHeight);
    // CellAtPixel can answer a negative row near the top: py = 0 gives ceil(-1.1) = -1, so the row
    // is raised to 0.
    int row = cell.row < 0 ? 0 : cell.row;
    int x = document.ColumnToIndex(cell.column, row);
    document.ClampPosition(&x, &row);
    // Column mode that Alt switched on is switched off before the paste.
    if (m_columnModeByAlt) {
        m_columnModeByAlt = false;
        document.m_columnMode = false;
    }
    document.m_selecting = false;
    document.SetCursor(x, row, false);
    document.InsertText(text);
    free(text);
    // The clicked view takes the focus after the paste.
    if (g_guiManager)
        g_guiManager->m_focus = this;
}
