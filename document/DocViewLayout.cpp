/*
 * Pure layout arithmetic for the text view: mapping pointer pixels to text cells, choosing scroll
 * targets that keep the cursor in view, easing scroll positions towards them, picking gutter and
 * guide colours, and measuring or expanding a line's tabs and UTF-8 into display cells.
 * MeasureLineCells finds where a horizontally scrolled window starts and how many cells a line
 * fills. ExpandLineCells then copies cells into a buffer, starting from an index and column.
 */
#include "document/DocViewLayout.h"

#include "core/Utf8Text.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

const float kMaxFrameTime = 0.3f;

// One full tab width past the current stop: with tab size 4, column 5 goes to 8 and column 8 goes
// to 12.
int NextTabStop(int column, int tabSize)
{
    return (column / tabSize + 1) * tabSize;
}

// Bytes of the character at text[at]: 1 for ASCII, else its UTF-8 sequence (1 for a stray byte).
int CharBytes(const char* text, int length, int at)
{
    return static_cast<unsigned char>(text[at]) < 0x80 ? 1 : Utf8CharLength(text, length, at);
}

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// The end of the run of ASCII characters other than tab that starts at `at`,
// eight bytes at a time while no byte of a word is a tab or above 0x7F.
int PlainAsciiRunEnd(const char* text, int at, int length)
{
    const uint64_t kHigh = 0x8080808080808080ULL;
    const uint64_t kOnes = 0x0101010101010101ULL;
    const uint64_t kTabs = 0x0909090909090909ULL;
    while (at + 8 <= length) {
        uint64_t word;
        memcpy(&word, text + at, sizeof(word));
        uint64_t tabs = word ^ kTabs;
        // A byte of tabs is zero exactly where word holds a tab, and the (tabs - kOnes) & ~tabs &
        // kHigh test is nonzero when some byte is zero; word & kHigh catches bytes of 0x80 or
        // above, and either case hands the word to the byte loop.
        if ((word & kHigh) | ((tabs - kOnes) & ~tabs & kHigh))
            break;
        at += 8;
    }
    while (at < length && text[at] != '\t' && static_cast<unsigned char>(text[at]) < 0x80)
        ++at;
    return at;
}

// Moves the position towards the target by `step` without passing it; a step
// that no longer moves it arrives.
double StepTowards(double position, double target, double step)
{
    double next = position + step;
    // A zero step returns the position unchanged; position 10, target 12 and step 3 give 12.
    if ((step > 0 && next > target) || (step < 0 && next < target) || (step != 0 && next == position))
        return target;
    return next;
}

}  // namespace

TextCell CellAtPixel(int px, double py, int charWidth, int lineHeight)
{
    TextCell cell;
    // The column rounds to the nearest cell edge: with 8-pixel cells, 3 pixels past the margin
    // gives column 0 and 4 pixels gives column 1.
    cell.column = static_cast<int>(std::floor(static_cast<double>(px - kTextLeftMargin) / charWidth + 0.5));
    // Rows begin a tenth of a line low: with 16-pixel lines, a py above 1.6 and up to 17.6 is row
    // 0, and a smaller or negative py gives a negative row.
    cell.row = static_cast<int>(std::ceil(static_cast<double>(py) / lineHeight - 1.1));
    return cell;
}

double TextYOfMouse(int mouseY, int viewTop, int viewHeight, double vScrollPos)
{
    double y = mouseY - viewTop + vScrollPos;
    // Beyond the view's top or bottom the overshoot counts twice, so dragging past an edge reaches
    // further rows faster: 10 pixels above the top reads as 20 above the scrolled top.
    if (mouseY < viewTop)
        y -= viewTop - mouseY;
    else if (mouseY > viewTop + viewHeight)
        y += mouseY - (viewTop + viewHeight);
    return y;
}

double VerticalTargetForCursor(double target, int cursorLine, int viewHeight, int lineHeight, float margin)
{
    int top = static_cast<int>(std::ceil(target / lineHeight)) - 1;
    float visible = static_cast<float>(viewHeight) / lineHeight;
    // m is the margin in whole lines: a 320-pixel view with 16-pixel lines and margin 0.1 has 20
    // visible lines and m = 2.
    int m = static_cast<int>(std::floor(visible * margin));
    if (cursorLine < top + m) {
        double moved = static_cast<double>(cursorLine - m + 1) * lineHeight;
        return moved < 0 ? 0 : moved;
    }
    if (cursorLine > top + visible - m)
        return (cursorLine - static_cast<double>(visible) + m) * lineHeight;
    return target;
}

double HorizontalTargetForCursor(double target, int cursorColumn, int textWidth, int charWidth)
{
    // Keeps eight columns beside the cursor: with 8-pixel cells, 800-pixel text, target 0 and
    // cursor column 95, the right-side test fires and gives (95 - 100 + 8) × 8 = 24.
    const int keep = 8;
    double result = target;
    if (cursorColumn - keep < target / charWidth) {
        result = static_cast<double>(cursorColumn - keep) * charWidth;
    } else {
        int w = textWidth / charWidth;
        if (target / charWidth + w < cursorColumn + keep)
            result = static_cast<double>(cursorColumn - w + keep) * charWidth;
    }
    return result < 0 ? 0 : result;
}

double ClampVerticalTarget(double target, int lineCount, int lineHeight)
{
    double end = static_cast<double>(lineCount) * lineHeight;
    // The target stops 100 pixels before the document's end and never goes below 0: 10 lines of 16
    // pixels allow at most 60, and 3 lines give 0.
    if (target + 100 > end)
        target = end - 100;
    return target < 0 ? 0 : target;
}

bool SmoothScrollVertical(double* position, double target, float rate, double frameTime)
{
    if (std::fabs(target - *position) < 1 || rate < 0.1f) {
        *position = target;
        return false;
    }
    if (frameTime > kMaxFrameTime)
        frameTime = kMaxFrameTime;
    // The step is taken from the starting gap and applied three times, each time clipped at the
    // target: a gap of 100 at rate 6 and 1/60 s moves 10 three times, 30 in all.
    double step = (target - *position) * rate * frameTime;
    for (int i = 0; i < 3; ++i)
        *position = StepTowards(*position, target, step);
    if (*position < 0)
        *position = 0;
    return true;
}

bool SmoothScrollHorizontal(double* position, double target, float rate, double frameTime)
{
    if (rate < 0.1f) {
        *position = target;
        return false;
    }
    if (std::fabs(*position - target) <= 0.1f) {
        *position = target;
        return false;
    }
    if (frameTime > kMaxFrameTime)
        frameTime = kMaxFrameTime;
    // Unlike the vertical case, each of the three steps is taken from the remaining gap: a gap of
    // 100 with rate times frame time 0.1 moves 10, then 9, then 8.1.
    for (int i = 0; i < 3; ++i)
        *position = StepTowards(*position, target, (target - *position) * rate * frameTime);
    if (*position < 0)
        *position = 0;
    return true;
}

Colour BlendTowardsWhite(const Colour& colour, float f)
{
    // Every channel, alpha included, moves fraction f towards 255 and is truncated: 100 at f 0.09
    // becomes 113.
    auto channel = [f](unsigned char value) { return static_cast<int>(value * (1 - f) + 255 * f); };
    return Colour(channel(colour.m_r), channel(colour.m_g), channel(colour.m_b), channel(colour.m_a));
}

void ColumnGuideColours(const Colour& background, Colour* a, Colour* b)
{
    const Colour d(24, 24, 24, 0);
    const Colour d2(48, 48, 48, 0);
    int brightness = background.Brightness();
    if (brightness < 24) {
        *a = Colour::Add(background, d);
        *b = Colour::Add(background, d2);
    } else if (brightness < 232) {
        *a = Colour::Subtract(background, d);
        *b = Colour::Add(background, d);
    } else {
        *a = Colour::Subtract(background, d);
        *b = Colour::Subtract(background, d2);
    }
}

namespace {

long long g_measuredLineBytes = 0;

}

long long MeasuredLineBytes()
{
    return g_measuredLineBytes;
}

LineCells MeasureLineCells(const char* text, int length, int tabSize, int fromColumn)
{
    g_measuredLineBytes += length;
    LineCells cells;
    cells.trailingIndex = length;
    // trailingIndex ends at the first byte of the line's trailing spaces and tabs, or at length
    // when there are none.
    while (cells.trailingIndex > 0 && IsBlank(text[cells.trailingIndex - 1]))
        --cells.trailingIndex;
    bool windowFound = false;
    int column = 0;
    int bytes = 0;
    int i = 0;
    if (fromColumn <= 0) {
        windowFound = true;
        cells.windowIndex = 0;
        cells.windowColumn = 0;
    }
    while (i <= length) {
        // A run of plain ASCII takes one cell and one byte per character.
        int end = PlainAsciiRunEnd(text, i, length);
        int run = end - i;
        if (!windowFound && column + run > fromColumn) {
            cells.windowIndex = i + (fromColumn - column);
            cells.windowColumn = fromColumn;
            windowFound = true;
        }
        if (cells.trailingIndex >= i && cells.trailingIndex < end)
            cells.trailingColumn = column + (cells.trailingIndex - i);
        column += run;
        bytes += run;
        i = end;
        if (i == cells.trailingIndex)
            cells.trailingColumn = column;
        if (i >= length)
            break;
        bool tab = text[i] == '\t';
        int size = tab ? 1 : CharBytes(text, length, i);
        int next = tab ? NextTabStop(column, tabSize) : column + 1;
        // A tab or multibyte character that spans fromColumn starts the window at its own start,
        // so windowColumn can be below fromColumn: with tab size 4, "\tab" from column 2 gives
        // index 0 and column 0, then 6 cells and 6 expanded bytes.
        if (!windowFound && next > fromColumn) {
            cells.windowIndex = i;
            cells.windowColumn = column;
            windowFound = true;
        }
        bytes += tab ? next - column : size;
        column = next;
        i += size;
    }
    if (!windowFound) {
        cells.windowIndex = length;
        cells.windowColumn = column;
    }
    cells.displayLength = column;
    cells.expandedBytes = bytes;
    return cells;
}

int ExpandLineCells(const char* text, int length, int tabSize, int index, int column, int stopColumn,
                    char* out, int capacity, int* endIndex)
{
    int used = 0;
    int i = index;
    // Copying stops at stopColumn, at the line's end, or when the next tab's spaces or character's
    // bytes plus the terminator would not fit; a piece is never cut in half.
    while (i < length && column < stopColumn) {
        if (text[i] == '\t') {
            int next = NextTabStop(column, tabSize);
            if (used + next - column > capacity - 1)
                break;
            while (column < next) {
                out[used++] = ' ';
                ++column;
            }
            ++i;
            continue;
        }
        int size = CharBytes(text, length, i);
        if (used + size > capacity - 1)
            break;
        for (int k = 0; k < size; ++k)
            out[used++] = text[i + k] == 0 ? 1 : text[i + k];
        i += size;
        ++column;
    }
    out[used] = 0;
    *endIndex = i;
    return used;
}
