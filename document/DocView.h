#pragma once
// The widget that shows and edits one Document: it draws the visible lines with
// syntax colours, the selection, the current line, the text cursor, the matching
// bracket, the gutter with its marks and two scroll bars; scrolls smoothly
// towards a target; turns mouse actions into cursor moves and selections; passes
// typed text to the document; handles a few commands and hands the rest to the
// document.
#include "core/LinkedList.h"
#include "document/DocumentLineList.h"
#include "document/HighlighterLanguage.h"
#include "gui/GuiWindow.h"
#include "gui/UiScale.h"

#include <cstdint>

class Colour;
class Document;
class HScrollBar;
class IconButton;
class Menu;
class Texture;
class VScrollBar;
struct HighlightState;

class DocView : public GuiWindow {
public:
    static constexpr float kMinScrollMargin = 0.035f;
    static constexpr float kMaxScrollMargin = 0.5f;
    // Display columns of m_expandBuffer; longer lines are drawn through a window of it.
    static constexpr int kExpandColumns = 4096;

    explicit DocView(GuiWindow* owner);
    ~DocView() override;

    bool HasFocus() override { return IsFocused(); }
    char* HandleCommand(const char* sender, const char* command, const char* args) override;
    void SetRect(int left, int top, int width, int height) override;
    void Advance() override;
    void Render() override;

    // The fraction of visible lines kept between the cursor and the top or bottom, clamped into 0.035 … 0.5.
    void SetScrollMargin(float fraction);

    Document* GetDocument() { return m_document; }

    Document* m_document;
    DocumentLineList* m_lines;
    int m_lastCursorX = 0;
    int m_lastCursorY = 0;
    bool m_columnModeByAlt = false;
    // Made when it is first opened.
    Menu* m_contextMenu = nullptr;
    // Pixels; double so that the far end of a long file or line stays exact.
    double m_hScrollPos = 0.0;
    double m_vScrollPos = 0.0;
    double m_hScrollTarget = 0.0;
    double m_vScrollTarget = 0.0;
    int m_maxLineWidth = 0;
    float m_scrollMargin = kMinScrollMargin;
    double m_lastLineChangeTime = 0.0;
    int m_lineHeight;
    int m_charWidth;
    // Holds one tab-expanded line, or the expanded window of a longer line; at
    // least kExpandColumns + 1 bytes, more when a wide view needs it for its
    // window. Made when the view is first shown.
    char* m_expandBuffer = nullptr;
    int m_expandCapacity = 0;
    // Null while the image "close_16x16.bmp" cannot be had (no resource manager,
    // or the file is missing), and until the view is first shown.
    IconButton* m_closeGadget = nullptr;
    int m_gutterWidth = 15;
    int m_textWidth = 0;
    HScrollBar* m_hScrollBar;
    VScrollBar* m_vScrollBar;

private:
    // The parts only a shown view needs: the close gadget, the gutter icons and
    // the line buffer, made once, when the view is first laid out, advanced or drawn.
    void PrepareShownParts();
    bool m_shownPartsReady = false;
    Menu* ContextMenu();

    // Advance, in its parts.
    void AskForTextCursorShape();
    bool WasCloseGadgetClicked();
    void HandleMouse();
    void TrackCursor();
    void OpenContextMenuOnRequest();
    void ScrollByWheel();
    void OfferPrimarySelection();
    void PastePrimaryOnMiddleClick();
    void SmoothScroll();
    bool IsOverScrollBar(int x, int y) const;
    bool IsHScrollBarShown() const { return m_textWidth < m_maxLineWidth || m_hScrollTarget > 0; }
    bool IsOverCloseGadget(int x, int y) const;
    int CloseGadgetLeft() const { return m_left + m_gutterWidth + m_textWidth - Scaled(20); }
    int CloseGadgetTop() const { return m_top + Scaled(4); }

    // Render, in its layers.
    void RenderColumnGuides();
    void RenderCurrentLine();
    void RenderSelection();
    void RenderStreamSelection(int x1, int y1, int x2, int y2);
    void RenderColumnSelection(int x1, int y1, int x2, int y2);
    void RenderText();
    // Draws one line; answers its width in pixels. `linesFollow`: the state at
    // its end is wanted for the next line.
    int64_t RenderLine(int line, double x, int y, bool showTabs, bool showTrailing, HighlightState* state,
                       bool linesFollow);
    HighlighterLanguage::LineState LineStateAbove(int first);
    void WindowStates(int line, int index, bool needEnd, HighlightState* state);
    void TrailingBlanksInWindow(const char* text, int length, int tabSize, int index, int column,
                                int endIndex, int* trailingIndex, int* trailingColumn);
    void RenderTabMarks(const char* text, int length, int index, int column, double x, int y,
                        const Colour& colour);
    void RenderTrailingMarks(const char* text, int length, int index, int column, double x, int y,
                             const Colour& colour);
    void RenderBracketMarker();
    void RenderTextCursor();
    void RenderCloseGadget();
    void RenderGutter(bool focused);
    void RenderGutterIcons();
    void RenderLineNumbers(const Colour& fill);
    // The gutter widens with the digits of the line count while numbers are shown.
    void UpdateGutterWidth();
    // Line height and character width follow the main font after a zoom.
    void RefreshFontMetrics();
    void RenderScrollBars(bool focused);
    void DrawBracketBar(int x, int line);

    int FirstVisibleLine() const;
    int VisibleLineCount() const;
    double TextOriginX() const;
    void EnsureExpandCapacity();

    // What a drag after a double- or triple-click extends the selection by.
    enum class DragUnit { Characters, Words, Lines };
    // Selects the word (or line) at (x, row) and remembers it as the drag's origin.
    void SelectUnitAt(int x, int row, DragUnit unit);
    // While that button stays down: the origin plus whole units up to (x, row).
    void ExtendByUnit(int x, int row);
    void UnitAt(int x, int row, int* startX, int* startY, int* endX, int* endY);

    DragUnit m_dragUnit = DragUnit::Characters;
    int m_unitOrigin[4] = {0, 0, 0, 0};  // start x, y, end x, y of the word or line first selected

    // The selection last offered as PRIMARY, so it is offered once.
    int m_offeredSelection[4] = {-1, -1, -1, -1};
    bool m_offeredColumnMode = false;
    // The highlighter's state above the first drawn line, for the text as it was.
    struct StateAbove {
        int line = -1;
        uint64_t changeCount = 0;
        const HighlighterLanguage* language = nullptr;
        HighlighterLanguage::LineState state;
    } m_stateAbove;
    // The states of the long line drawn last through a window: where its window
    // starts (at `index`) and where it ends, given its state at its start.
    struct WindowedLineStates {
        int line = -1;
        uint64_t changeCount = 0;
        const HighlighterLanguage* language = nullptr;
        HighlighterLanguage::LineState start;
        int index = -1;
        HighlighterLanguage::LineState atIndex;
        bool endKnown = false;
        HighlighterLanguage::LineState atEnd;
    } m_windowStates;
    Texture* m_bookmarkIcon = nullptr;
    Texture* m_breakpointIcon = nullptr;
    Texture* m_arrowIcon = nullptr;
};

// The view's settings from the local settings, with their defaults.
float DocViewScrollRate();
int DocViewDisplayTabs();
bool DocViewDisplayTrailingSpace();
// "ShowLineNumbers", on unless set to 0.
bool DocViewShowLineNumbers();
// The main font's size in points: "MainFontSize" plus the zoom "FontZoom".
int DocumentFontPoints();
// One zoom step larger (1) or smaller (-1), or back to no zoom (0); remembered
// in the settings and applied to the main font at once.
void ZoomDocumentFont(int step);
// The gutter's width in pixels for a text of `lineCount` lines.
int GutterWidthFor(int lineCount, int charWidth, bool showNumbers);

// How far this frame's wheel notches move a scrolling text view: 5 lines a
// notch, 10 with Shift held.
float WheelScrollDistance(int lineHeight);
// Moves both scroll positions one frame towards their targets at "ScrollRate"
// and asks for repaints while they move. The vertical scroll counts as arrived
// within `verticalSettle` pixels.
void SmoothScrollTowards(double* vPos, double vTarget, double* hPos, double hTarget, float verticalSettle);

// The texture of "data/icons/" + name, or null when there is no resource
// manager or the file is not there (then nothing is reported and nothing drawn).
Texture* FindIconTexture(const char* name);
