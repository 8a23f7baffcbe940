// The text view's frame: typing, mouse, cursor tracking, context menu, wheel and
// smooth scrolling.
#include "core/Clock.h"
#include "core/FatalAssert.h"
#include "app/MainLoop.h"
#include "document/DocView.h"
#include "document/DocViewLayout.h"
#include "document/Document.h"
#include "gui/GuiManager.h"
#include "gui/UiScale.h"
#include "gui/HScrollBar.h"
#include "gui/IconButton.h"
#include "gui/Menu.h"
#include "gui/MenuBar.h"
#include "gui/TextCaret.h"
#include "gui/VScrollBar.h"
#include "platform/InputManager.h"
#include "platform/Profiler.h"

#include <cmath>

namespace {

const int kShiftKey = 16;
const int kCtrlKey = 17;
const int kAltKey = 18;
const int kMenuKey = 93;
// Unscaled height of the strip at the bottom of the view where a press does not place the cursor.
const int kBottomStrip = 10;
// Each cursor line change grows the scroll margin by this fraction of the visible lines, up to
// kMaxGrownMargin; once the line has been still for kMarginSettleTime seconds and scrolling has
// settled, it drops back to kMinScrollMargin.
const float kMarginGrowth = 0.004f;
const float kMaxGrownMargin = 0.4f;
const double kMarginSettleTime = 0.3;

}  // namespace

void DocView::Advance()
{
    ProfileSection section("DocView");
    if (!g_inputManager)
        return;
    // Layout and gutter width are updated before any input is read, so mouse positions map against
    // this frame's gutter.
    PrepareShownParts();
    UpdateGutterWidth();
    AskForTextCursorShape();
    if (WasCloseGadgetClicked()) {
        // The document manager closes its current document, which may destroy this view.
        FreeResult(SendCommand(m_windowName, "DocViewManager", "Close", nullptr, true));
        return;
    }
    if (IsFocused())
        m_document->HandleTyping();
    // Mouse handling runs after typing, and cursor tracking after both, so the scroll targets
    // follow every change made this frame.
    HandleMouse();
    PastePrimaryOnMiddleClick();
    OfferPrimarySelection();
    TrackCursor();
    OpenContextMenuOnRequest();
    ScrollByWheel();
    m_vScrollTarget = ClampVerticalTarget(m_vScrollTarget, m_document->GetLineCount(), m_lineHeight);
    SmoothScroll();
    if (IsHScrollBarShown())
        m_hScrollBar->Advance();
    m_vScrollBar->Advance();
}

bool DocView::IsOverScrollBar(int x, int y) const
{
    return (IsHScrollBarShown() && m_hScrollBar->ContainsPoint(x, y)) || m_vScrollBar->ContainsPoint(x, y);
}

bool DocView::IsOverCloseGadget(int x, int y) const
{
    return x >= CloseGadgetLeft() && x < CloseGadgetLeft() + Scaled(16) && y >= CloseGadgetTop() &&
           y < CloseGadgetTop() + Scaled(16);
}

void DocView::AskForTextCursorShape()
{
    const InputManager& input = *g_inputManager;
    int x = input.m_mouseX;
    int y = input.m_mouseY;
    // No I-beam outside the view, over the gutter, scroll bars or close gadget, or while this view
    // holds the mouse for a drag.
    if (!g_guiManager || !ContainsPoint(x, y) || x <= m_left + m_gutterWidth || IsOverScrollBar(x, y) ||
        IsOverCloseGadget(x, y) || MouseOwner() == this)
        return;
    g_guiManager->m_cursorShape.SetShape(CursorIBeam);
}

bool DocView::WasCloseGadgetClicked()
{
    return m_closeGadget && m_closeGadget->WasClicked();
}

void DocView::HandleMouse()
{
    const InputManager& input = *g_inputManager;
    Document& document = *m_document;
    int mouseX = input.m_mouseX;
    int mouseY = input.m_mouseY;
    bool inView = ContainsPoint(mouseX, mouseY);
    // The bottom strip and everything outside the view count as not text, so a press there places
    // no cursor.
    bool notText = !inView || mouseY >= m_top + m_height - Scaled(kBottomStrip);
    bool inGutter = !notText && mouseX < m_left + m_gutterWidth;
    bool overScrollBar = IsOverScrollBar(mouseX, mouseY);
    bool shift = g_keysHeld[kShiftKey] != 0;

    int px = static_cast<int>(mouseX - m_gutterWidth - m_left + m_hScrollPos);
    double py = TextYOfMouse(mouseY, m_top, m_height, m_vScrollPos);
    TextCell cell = CellAtPixel(px, py, m_charWidth, m_lineHeight);
    int row = cell.row;
    // Mapping the pointer to a byte of a long line costs a walk: only while the button acts.
    bool buttonActs = input.m_buttonClicked[MouseLeft] || input.IsLeftHeld() || input.m_doubleClick;
    int x = buttonActs ? document.ColumnToIndex(cell.column, row < 0 ? 0 : row) : 0;
    document.ClampPosition(&x, &row);

    GuiWindow* owner = MouseOwner();
    bool othersHold = owner != nullptr && owner != this;
    bool held = input.IsLeftHeld() && !othersHold;
    bool pressed = input.m_buttonClicked[MouseLeft] && !othersHold;
    int beforeX = document.m_cursorX;
    int beforeY = document.m_cursorY;

    if (pressed) {
        m_dragUnit = DragUnit::Characters;
        if (inGutter) {
            // A press in the gutter selects the whole line: the cursor goes to its start, then
            // extends to the start of the next line.
            document.SetCursor(0, row, false);
            document.SetCursor(0, row + 1, true);
            SetMouseOwner(this);
        } else if (!notText && !overScrollBar && owner == nullptr) {
            // A new press in the text leaves a column mode that Alt turned on; column mode set any
            // other way stays on.
            if (m_columnModeByAlt) {
                m_columnModeByAlt = false;
                document.SetColumnMode(false);
            }
            document.SetCursor(x, row, shift);
            SetMouseOwner(this);
        }
    } else if (held && MouseOwner() == this) {
        // A drag after a double or triple click grows the selection by whole words or lines; a
        // plain drag moves the cursor only once it leaves the anchor.
        if (m_dragUnit != DragUnit::Characters)
            ExtendByUnit(x, row);
        else if (x != document.m_anchorX || row != document.m_anchorY)
            document.SetCursor(x, row, true);
    }

    // This runs after the press, so a double-click's word or line selection replaces where the
    // press put the cursor.
    bool selectedUnit = !notText && !overScrollBar && input.m_doubleClick && !othersHold;
    if (selectedUnit)
        SelectUnitAt(x, row, input.m_tripleClick ? DragUnit::Lines : DragUnit::Words);
    if (!notText && !overScrollBar) {
        if (pressed) {
            // Alt on a press turns column mode on and records that it did, so a later plain press
            // or the end of the selection turns it off again.
            if (g_keysHeld[kAltKey] && !document.m_columnMode) {
                document.SetColumnMode(true);
                m_columnModeByAlt = true;
            }
            // A press sets the anchor where it lands unless Shift extends a
            // selection; either way the anchor stays on an existing line.
            if (document.IsSelecting())
                document.SetAnchor(document.m_anchorX, document.m_anchorY);
            else
                document.SetAnchor(x, row);
        }
    }

    bool moved = document.m_cursorX != beforeX || document.m_cursorY != beforeY;
    if (moved)
        document.ForgetStickyColumn();
    // A quick double-click can come and go within one frame: its selection stays.
    if (!held && moved && !selectedUnit) {
        // When the cursor moved with the button not held, Shift without a selection starts one at
        // the old cursor, and no Shift ends an existing selection together with any column mode
        // that Alt set.
        if (!document.IsSelecting() && shift) {
            document.BeginSelection(beforeX, beforeY);
        } else if (document.IsSelecting() && !shift) {
            document.EndSelection();
            if (m_columnModeByAlt) {
                m_columnModeByAlt = false;
                document.SetColumnMode(false);
            }
        }
    }
}

void DocView::TrackCursor()
{
    Document& document = *m_document;
    double now = GetHighResTime();
    int cursorX = document.m_cursorX;
    int cursorY = document.m_cursorY;
    if (cursorY != m_lastCursorY) {
        m_lastLineChangeTime = now;
        // The margin grows only for line changes made without the left button held, such as
        // keyboard moves.
        if (!g_inputManager->IsLeftHeld() && m_scrollMargin < kMaxGrownMargin)
            m_scrollMargin = std::fmin(m_scrollMargin + kMarginGrowth, kMaxGrownMargin);
    }
    // Settled means the cursor line has been unchanged for over 0.3 seconds and the vertical
    // scroll is within 0.02 pixels of its target.
    if (now - m_lastLineChangeTime > kMarginSettleTime && std::fabs(m_vScrollTarget - m_vScrollPos) < 0.02f)
        m_scrollMargin = kMinScrollMargin;
    if (cursorX != m_lastCursorX || cursorY != m_lastCursorY) {
        // Any cursor move restarts the caret blink and recomputes both scroll targets; while the
        // cursor is still, only the wheel moves them.
        g_textCaret.Restart(now);
        m_vScrollTarget =
            VerticalTargetForCursor(m_vScrollTarget, cursorY, m_height, m_lineHeight, m_scrollMargin);
        int column = document.VisualColumn(cursorX, cursorY);
        m_hScrollTarget = HorizontalTargetForCursor(m_hScrollTarget, column, m_textWidth, m_charWidth);
    }
    m_lastCursorX = cursorX;
    m_lastCursorY = cursorY;
}

void DocView::OpenContextMenuOnRequest()
{
    const InputManager& input = *g_inputManager;
    // The menu opens on a right-button release over the view or on a menu-key release while the
    // view is focused; the key places it at the cursor instead.
    bool byMouse = ContainsPoint(input.m_mouseX, input.m_mouseY) && input.m_buttonReleased[MouseRight];
    bool byKey = IsFocused() && g_keysReleased[kMenuKey];
    if (!byMouse && !byKey)
        return;
    MenuBar* menuBar = g_guiManager ? dynamic_cast<MenuBar*>(g_guiManager->FindByName("MenuBar")) : nullptr;
    if (!FatalAssert(menuBar != nullptr, "Menu bar does not exist"))
        return;
    int x = input.m_mouseX;
    int y = input.m_mouseY;
    if (!byMouse) {
        // At the cursor's cell (its display column, so tabs and UTF-8 do not shift the menu).
        int column = m_document->VisualColumn(m_document->m_cursorX, m_document->m_cursorY);
        x = static_cast<int>(TextOriginX() + column * m_charWidth);
        y = static_cast<int>(m_document->m_cursorY * m_lineHeight + m_top - m_vScrollPos);
    }
    Menu* menu = ContextMenu();
    menu->SetRect(x, y, -1, -1);
    menuBar->OpenContextMenu(menu);
}

float WheelScrollDistance(int lineHeight)
{
    // Each notch is five lines, or ten with Shift: two notches with 16-pixel lines give 160
    // pixels, which the caller subtracts, so a positive delta scrolls up.
    int notches = g_inputManager->m_wheelDelta;
    return static_cast<float>(notches * lineHeight * (g_keysHeld[kShiftKey] ? 10 : 5));
}

void SmoothScrollTowards(double* vPos, double vTarget, double* hPos, double hTarget, float verticalSettle)
{
    // Animating means the rate is at least 0.1 and the vertical gap is verticalSettle or more, or
    // the horizontal gap is over 0.1.
    float rate = DocViewScrollRate() * 6;
    bool animating =
        rate >= 0.1f && (std::fabs(vTarget - *vPos) >= verticalSettle || std::fabs(hTarget - *hPos) > 0.1f);
    // While animating, the shared g_advanceTime is capped at 0.3 seconds, and later readers this
    // frame see the capped value.
    if (animating && g_advanceTime > 0.3)
        g_advanceTime = 0.3;
    bool moving = SmoothScrollVertical(vPos, vTarget, rate, g_advanceTime);
    // The horizontal call sits left of the || so it runs even when the vertical axis has already
    // moved.
    moving = SmoothScrollHorizontal(hPos, hTarget, rate, g_advanceTime) || moving;
    if (moving)
        RequestRender();
}

// The wheel acts on the view under the pointer, focused or not: Ctrl zooms,
// Shift scrolls sideways (eight columns a notch), otherwise it scrolls lines.
void DocView::ScrollByWheel()
{
    const InputManager& input = *g_inputManager;
    if (input.m_wheelDelta == 0 || !ContainsPoint(input.m_mouseX, input.m_mouseY))
        return;
    if (g_keysHeld[kCtrlKey]) {
        ZoomDocumentFont(input.m_wheelDelta > 0 ? 1 : -1);
        UpdateGutterWidth();
        return;
    }
    if (g_keysHeld[kShiftKey]) {
        // Eight columns per notch, never left of column 0; a positive delta moves the view left.
        m_hScrollTarget -= static_cast<float>(input.m_wheelDelta * 8 * m_charWidth);
        if (m_hScrollTarget < 0)
            m_hScrollTarget = 0;
        return;
    }
    m_vScrollTarget -= WheelScrollDistance(m_lineHeight);
}

void DocView::SmoothScroll()
{
    SmoothScrollTowards(&m_vScrollPos, m_vScrollTarget, &m_hScrollPos, m_hScrollTarget, 1.0f);
}
