#pragma once
// The arithmetic of the text view, kept apart from drawing and input so that it
// can be checked on its own: mouse pixels to text cells, where the scroll
// target goes when the cursor moves, the smooth-scroll step, the expansion of
// one line (or of a window of a long line) into display cells, and the colour
// sums of the gutter and the column guides.
#include "platform/Colour.h"

struct TextCell {
    int column;
    int row;
};

// Text is drawn this many pixels right of the gutter.
constexpr int kTextLeftMargin = 2;

// The cell under a point given in pixels from the text area's origin (already
// scrolled). The column is the character boundary nearest to the point (a click
// on the left half of a character goes before it, on the right half after it);
// row = ceil(py / lineHeight - 1.1).
TextCell CellAtPixel(int px, double py, int charWidth, int lineHeight);

// The mouse y inside the text, with the distance by which the mouse lies above
// the view's top or below its bottom added once more (a drag outside reaches further).
double TextYOfMouse(int mouseY, int viewTop, int viewHeight, double vScrollPos);

// The vertical target that keeps `cursorLine` at least `margin` of the visible
// lines away from the top and bottom edges; `target` when it already is.
double VerticalTargetForCursor(double target, int cursorLine, int viewHeight, int lineHeight, float margin);
// The horizontal target that keeps 8 columns to either side of `cursorColumn` visible.
double HorizontalTargetForCursor(double target, int cursorColumn, int textWidth, int charWidth);
// The view scrolls until the last line sits 100 pixels below the top edge, and not above 0.
double ClampVerticalTarget(double target, int lineCount, int lineHeight);

// One frame of smooth scrolling of one axis; `rate` is "ScrollRate" x 6. Below a
// rate of 0.1, or when the position is within `closeEnough` of the target, the
// position jumps to the target and the answer is false. Otherwise the position
// takes three steps towards the target (vertical: three equal steps computed
// once; horizontal: each recomputed) and the answer is true. No step passes the
// target, so a slow frame cannot make the scroll overshoot and swing; a step
// too small to move the position ends the scroll on the target, so every
// scroll ends exactly there.
bool SmoothScrollVertical(double* position, double target, float rate, double frameTime);
bool SmoothScrollHorizontal(double* position, double target, float rate, double frameTime);

// Each channel, alpha too, becomes channel x (1 - f) + 255 x f, truncated.
Colour BlendTowardsWhite(const Colour& colour, float f);
// The outer (a) and inner (b) colours of the column-mode guide lines over `background`.
void ColumnGuideColours(const Colour& background, Colour* a, Colour* b);

// Where one line sits in display cells, from one pass over its bytes. Tabs run
// to the next multiple of the tab size; a UTF-8 sequence (or a byte that starts
// none) is one cell.
struct LineCells {
    int displayLength = 0;   // cells of the whole line
    int expandedBytes = 0;   // bytes of the line with its tabs turned into spaces
    int windowIndex = 0;     // byte index of the character that holds cell `windowColumn` asked for
    int windowColumn = 0;    // the first cell of that character
    int trailingIndex = 0;   // start of the run of spaces and tabs that ends the line (length when none)
    int trailingColumn = 0;  // its first cell
};
LineCells MeasureLineCells(const char* text, int length, int tabSize, int fromColumn);
// Bytes MeasureLineCells has gone through so far (tests check that a frame stays bounded).
long long MeasuredLineBytes();

// Copies the line from byte `index` (cell `column`) into `out` with tabs turned
// into spaces and NUL bytes into a control byte (drawn as a placeholder box),
// until the cell `stopColumn` is reached, the line ends or `capacity` - 1 bytes
// are used; terminates it. Answers the bytes written; *endIndex receives the
// byte index of the line where it stopped. A tab is written whole or not at all.
int ExpandLineCells(const char* text, int length, int tabSize, int index, int column, int stopColumn,
                    char* out, int capacity, int* endIndex);
