// The results view's frame: mouse, wheel and smooth scrolling, and drawing of
// the visible lines only.
#include "workspace/ResultsView.h"

#include "app/MainLoop.h"
#include "document/DocView.h"
#include "document/DocViewLayout.h"
#include "core/Utf8Text.h"
#include "gui/GuiManager.h"
#include "gui/UiScale.h"
#include "gui/HScrollBar.h"
#include "gui/IconButton.h"
#include "gui/TextCaret.h"
#include "gui/ToolkitDrawing.h"
#include "gui/VScrollBar.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/Profiler.h"

#include <cmath>
#include <cstring>

namespace {

// Indices into g_keysHeld that are read for the Shift and Ctrl states; a nonzero entry counts as
// held.
const int kShiftKey = 16;
const int kCtrlKey = 17;
// Unscaled pixel sizes, passed through Scaled: kBottomStrip is cut from the bottom of the click
// area in MouseInText, kTextClipStrip from the clip height in RenderText, and kTextIndent shifts
// text, selection and caret right of the left edge.
const int kBottomStrip = 10;
const int kTextClipStrip = 19;
const int kTextIndent = 3;

int TextLength(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

}  // namespace

int ResultsView::FirstVisibleLine() const
{
    return static_cast<int>(m_vScrollPos / m_lineHeight);
}

// Turns the pointer's x into a pixel offset within the scrolled text, then into a fixed-width
// column; for example, mouseX 130, m_left 100, m_hScrollPos 20 and a column width of 8 give px 50,
// so column 6. The result can be negative left of m_left.
int ResultsView::ColumnAtMouse(int mouseX) const
{
    int px = static_cast<int>(mouseX - m_left + m_hScrollPos);
    return px / ColumnWidth();
}

// Maps a character column to a byte index in the line's UTF-8 text, so multi-byte characters count
// as one column; a negative column is treated as column 0.
int ResultsView::IndexOfColumn(int line, int column)
{
    const char* text = Line(line)->m_text;
    return Utf8IndexOfChar(text, TextLength(text), column < 0 ? 0 : column);
}

// The horizontal bar is tested only while it is shown, so its rectangle cannot block clicks when
// hidden.
bool ResultsView::IsOverScrollBar(int x, int y) const
{
    return (IsHScrollBarShown() && m_hScrollBar->ContainsPoint(x, y)) || m_vScrollBar->ContainsPoint(x, y);
}

// The hit box must stay the same 16 by 16 square, 35 from the right and 4 from the top, that
// Render gives the gadget with SetRect; otherwise clicks and drawing disagree.
bool ResultsView::IsOverCloseGadget(int x, int y) const
{
    int left = m_left + m_width - Scaled(35);
    int top = m_top + Scaled(4);
    return m_closeGadget && x >= left && x < left + Scaled(16) && y >= top && y < top + Scaled(16);
}

// Text clicks exclude a strip along the bottom of the view.
bool ResultsView::MouseInText(int mouseX, int mouseY) const
{
    return ContainsPoint(mouseX, mouseY) && mouseY < m_top + m_height - Scaled(kBottomStrip);
}

// The close gadget is checked before input is handled, and a click on it returns at once, so that
// frame does no mouse, wheel or scrolling work. The vertical target is clamped after the wheel has
// moved it and before SmoothScroll eases towards it, so the animation never heads past the ends.
void ResultsView::Advance()
{
    ProfileSection section("ResultsView");
    if (!g_inputManager)
        return;
    AskForTextCursorShape();
    if (m_closeGadget && m_closeGadget->WasClicked()) {
        GuiWindow* output = g_guiManager ? g_guiManager->FindByName("OutputWindow") : nullptr;
        if (output)
            output->ToggleHide();
        return;
    }
    AdvanceMouse();
    ScrollByWheel();
    m_vScrollTarget = ClampVerticalTarget(m_vScrollTarget, LineCount(), m_lineHeight);
    SmoothScroll();
    if (IsHScrollBarShown())
        m_hScrollBar->Advance();
    m_vScrollBar->Advance();
}

// The I-beam is requested only when the pointer is inside the view, right of its left edge, off
// both scroll bars and the close gadget, and no other window holds the mouse.
void ResultsView::AskForTextCursorShape()
{
    int x = g_inputManager->m_mouseX;
    int y = g_inputManager->m_mouseY;
    if (!g_guiManager || !ContainsPoint(x, y) || x <= m_left || IsOverScrollBar(x, y) ||
        IsOverCloseGadget(x, y) || (MouseOwner() && MouseOwner() != this))
        return;
    g_guiManager->m_cursorShape.SetShape(CursorIBeam);
}

void ResultsView::AdvanceMouse()
{
    const InputManager& input = *g_inputManager;
    int mouseX = input.m_mouseX;
    int mouseY = input.m_mouseY;
    bool inText = MouseInText(mouseX, mouseY) && !IsOverScrollBar(mouseX, mouseY);
    bool shift = g_keysHeld[kShiftKey] != 0;
    // The y offset is truncated to a whole pixel before CellAtPixel turns it into a row.
    float py = static_cast<float>(static_cast<int>(mouseY - m_top + m_vScrollPos));
    int line = CellAtPixel(0, py, ColumnWidth(), m_lineHeight).row;
    line = line < 0 ? 0 : (line >= LineCount() ? LineCount() - 1 : line);
    int x = IndexOfColumn(line, ColumnAtMouse(mouseX));
    GuiWindow* owner = MouseOwner();
    bool pressed = input.m_buttonClicked[MouseLeft] != 0;
    int beforeX = m_cursorX;
    int beforeLine = m_cursorLine;

    // A fresh press in the text with no mouse owner places the cursor (Shift extends) and takes
    // ownership, so later drag frames reach this view even outside it. While the button is held,
    // the cursor only follows the pointer once it leaves the anchor.
    if (pressed && inText && owner == nullptr) {
        SetCursor(x, line, shift);
        SetMouseOwner(this);
    } else if (input.IsLeftHeld() && owner == this && (x != m_anchorX || line != m_anchorLine)) {
        SetCursor(x, line, true);
    }
    // A double-click opens the result of that line. A single press with no selection active
    // records the anchor where the drag starts.
    if (inText && input.m_doubleClick) {
        ShowResult(line);
    } else if (inText && pressed && !m_selecting) {
        m_anchorX = x;
        m_anchorLine = line;
    }
    // With the button up, a cursor move with Shift starts a selection anchored at the cursor's
    // previous place, unless one is already active. A move without Shift ends the selection.
    bool moved = m_cursorX != beforeX || m_cursorLine != beforeLine;
    if (!input.IsLeftHeld() && moved) {
        if (shift && !m_selecting) {
            m_selecting = true;
            m_anchorX = beforeX;
            m_anchorLine = beforeLine;
        } else if (!shift) {
            m_selecting = false;
        }
    }
}

// The wheel acts on the view under the pointer: Ctrl zooms the document font
// (shared with the text views), Shift scrolls sideways, otherwise lines.
void ResultsView::ScrollByWheel()
{
    const InputManager& input = *g_inputManager;
    // When the shared font's height changes, both position and target are rescaled to keep the
    // same top line without animating. For example, target 160 at height 16 becomes 160 / 16 × 20
    // = 200 at height 20.
    if (g_mainFont && g_mainFont->GetHeight() > 0 && g_mainFont->GetHeight() != m_lineHeight) {
        m_vScrollTarget = m_vScrollPos = m_vScrollTarget / m_lineHeight * g_mainFont->GetHeight();
        m_lineHeight = g_mainFont->GetHeight();
    }
    if (input.m_wheelDelta == 0 || !ContainsPoint(input.m_mouseX, input.m_mouseY))
        return;
    // Ctrl zooms by one step per wheel event in the wheel's direction, whatever the delta's size.
    if (g_keysHeld[kCtrlKey]) {
        ZoomDocumentFont(input.m_wheelDelta > 0 ? 1 : -1);
        return;
    }
    if (g_keysHeld[kShiftKey]) {
        // Shift scrolls eight columns per wheel unit, and a positive delta moves left; for
        // example, delta 1 with columns 8 pixels wide moves 64 pixels. Only the left end is
        // clamped here.
        m_hScrollTarget -= static_cast<float>(input.m_wheelDelta * 8 * ColumnWidth());
        if (m_hScrollTarget < 0)
            m_hScrollTarget = 0;
        return;
    }
    // A positive delta scrolls up; the result is clamped later in Advance.
    m_vScrollTarget -= WheelScrollDistance(m_lineHeight);
}

void ResultsView::SmoothScroll()
{
    // Settles closer than the text view: result lines scroll by fractions of a line.
    SmoothScrollTowards(&m_vScrollPos, m_vScrollTarget, &m_hScrollPos, m_hScrollTarget, 0.1f);
}

int ResultsView::LineTop(int line, int firstLine) const
{
    int fraction = static_cast<int>(m_vScrollPos) - firstLine * m_lineHeight;
    return m_top - fraction + (line - firstLine) * m_lineHeight + 1;
}

// Drawing order sets the layering: cursor-line band, then selection, then text, then caret, then
// scroll bars on top. RenderText must run before RenderScrollBars, because it computes the
// m_maxLineWidth the horizontal bar uses.
void ResultsView::Render()
{
    ProfileSection section("ResultsView");
    if (!g_guiManager)
        return;
    bool focused = IsFocused();
    int vs = m_vScrollBar->m_width;
    // The background stops at the vertical bar, leaving its area to the bar.
    g_guiManager->FillBackground(m_left, m_top, m_width - vs + 1, m_height, focused);
    int last = LineCount() - 1;
    int first = FirstVisibleLine();
    first = first > last ? last : first;
    // One line past those that fit is drawn so a partly visible last line shows. For example,
    // height 100 and line height 16 allow first through first + 7.
    if (last > first + m_height / m_lineHeight + 1)
        last = first + m_height / m_lineHeight + 1;
    RenderCursorLine(first, last);
    RenderSelection(first, last);
    RenderText(first, last);
    if (focused && g_inputManager && g_inputManager->m_hasFocus)
        RenderTextCursor(first, last);
    if (m_closeGadget) {
        // The gadget is repositioned each frame so it follows the view's size, matching
        // IsOverCloseGadget.
        m_closeGadget->SetRect(m_left + m_width - Scaled(35), m_top + Scaled(4), Scaled(16), Scaled(16));
        m_closeGadget->Render();
    }
    RenderScrollBars(focused);
}

// Nothing is drawn when the cursor line lies outside the drawn range; otherwise the band spans the
// full text width with an outline.
void ResultsView::RenderCursorLine(int firstLine, int lastLine)
{
    if (m_cursorLine < firstLine || m_cursorLine > lastLine)
        return;
    int y = LineTop(m_cursorLine, firstLine);
    DrawRectFilled(m_left, y, m_textWidth, m_lineHeight, g_guiManager->m_highlightColour);
    DrawRectOutline(m_left, y, m_textWidth, m_lineHeight, g_guiManager->m_strongHighlightColour);
}

void ResultsView::RenderSelection(int firstLine, int lastLine)
{
    if (!m_selecting)
        return;
    int x1 = m_anchorX, y1 = m_anchorLine, x2 = m_cursorX, y2 = m_cursorLine;
    if (y1 > y2 || (y1 == y2 && x1 > x2)) {
        x1 = m_cursorX, y1 = m_cursorLine, x2 = m_anchorX, y2 = m_anchorLine;
    }
    // Limits the loop to drawn lines; if the selection lies wholly outside them, from exceeds to
    // and nothing is drawn.
    int from = y1 > firstLine ? y1 : firstLine;
    int to = y2 < lastLine ? y2 : lastLine;
    if (from > to)
        return;
    float origin = m_left - m_hScrollPos + Scaled(kTextIndent);
    for (int line = from; line <= to; ++line) {
        const char* text = Line(line)->m_text;
        // Only the first line starts at the selected column, and only the last line stops at one;
        // lines between run from the start to their full text length.
        int start = line == y1 ? CursorPixel(text, x1) : 0;
        int end = CursorPixel(text, line == y2 ? x2 : TextLength(text));
        DrawRectFilled(static_cast<int>(origin + start), LineTop(line, firstLine), end - start, m_lineHeight,
                       g_guiManager->m_selectionBlockColour);
    }
}

// Text is clipped to the interior, so long lines and the bottom strip stay clean, and the full
// view clip is restored after.
void ResultsView::RenderText(int firstLine, int lastLine)
{
    ProfileSection section("Text");
    m_linesDrawn = 0;
    if (!g_mainFont)
        return;
    SetClipRect(m_left + Scaled(1), m_top + Scaled(1), m_textWidth - Scaled(1),
                m_height - Scaled(kTextClipStrip));
    SetTextColour(g_guiManager->m_textColourNormal);
    float x = m_left - m_hScrollPos + Scaled(kTextIndent);
    int widest = 0;
    for (int line = firstLine; line <= lastLine; ++line) {
        // ExpandTabs fills m_expandBuffer and returns its byte length, which is used both for
        // drawing and for measuring.
        int length = ExpandTabs(Line(line)->m_text);
        g_mainFont->DrawText(x, static_cast<float>(LineTop(line, firstLine)), m_expandBuffer, length);
        // Width assumes fixed-pitch columns. m_maxLineWidth therefore holds the widest of the
        // lines drawn this frame only, not of the whole list.
        int width = Utf8CharCount(m_expandBuffer, length, length) * ColumnWidth();
        if (width > widest)
            widest = width;
        ++m_linesDrawn;
    }
    m_maxLineWidth = widest;
    SetClipRect(m_left, m_top, m_width, m_height);
}

void ResultsView::RenderTextCursor(int firstLine, int lastLine)
{
    if (m_cursorLine < firstLine || m_cursorLine > lastLine)
        return;
    // The caret uses the same origin as text and selection, so it lines up with the character it
    // sits before; it is 2 pixels wide.
    int x = static_cast<int>(m_left - m_hScrollPos) + CursorPixel(Line(m_cursorLine)->m_text, m_cursorX) +
            Scaled(kTextIndent);
    g_textCaret.Draw(x, LineTop(m_cursorLine, firstLine), 2, m_lineHeight, g_guiManager->m_textColourNormal,
                     TextCaret::Style::Bar);
}

void ResultsView::RenderScrollBars(bool focused)
{
    int vs = m_vScrollBar->m_width;
    if (IsHScrollBarShown()) {
        // The horizontal bar starts 200 unscaled pixels right of the view's left edge; a negative
        // width is drawn as 0, but the page size still uses the raw width.
        int left = m_left + 200;
        int width = m_left + m_width - vs - left;
        m_hScrollBar->SetRect(left, m_top + m_height - vs, width > 0 ? width : 0, vs);
        m_hScrollBar->SetRange(m_maxLineWidth);
        m_hScrollBar->SetPageSize(width - 2);
        m_hScrollBar->SetPosition(static_cast<int>(m_hScrollTarget));
        m_hScrollBar->Render();
    }
    m_vScrollBar->SetRect(m_left + m_width - vs, m_top, vs, m_height - vs);
    // The range adds one view height to the lines' total height, so the last line can scroll up to
    // the top.
    m_vScrollBar->SetRange(LineCount() * m_lineHeight + m_height);
    m_vScrollBar->SetPageSize(m_height);
    m_vScrollBar->SetPosition(static_cast<int>(m_vScrollTarget));
    m_vScrollBar->Render();
    const Colour& corner = focused ? g_guiManager->m_windowBackground : g_guiManager->m_widgetBackground;
    // Fills the square where the two bars would meet, matching the focus state.
    DrawRectFilled(m_left + m_width - vs, m_top + m_height - vs, vs, vs, corner);
}
