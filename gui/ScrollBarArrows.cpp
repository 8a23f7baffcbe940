/*
 * Holds the four arrow shapes as pixel offsets at 96 dpi and draws them at the interface's scale.
 * Each offset becomes a filled block: the inner pixels in black, then the outer ones in the given
 * shade.
 */
#include "gui/ScrollBarArrows.h"

#include "gui/UiScale.h"
#include "platform/Drawing.h"

const ArrowShape kArrowUp = {{{5, 9}, {6, 8}, {7, 7}, {8, 8}, {9, 9}},
                             {{4, 9}, {5, 8}, {6, 7}, {7, 6}, {8, 7}, {9, 8}, {10, 9}}};
const ArrowShape kArrowDown = {{{5, 6}, {6, 7}, {7, 8}, {8, 7}, {9, 6}},
                               {{4, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 8}, {9, 7}, {10, 6}}};
const ArrowShape kArrowLeft = {{{8, 5}, {7, 6}, {6, 7}, {7, 8}, {8, 9}},
                               {{8, 4}, {7, 5}, {6, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 10}}};
const ArrowShape kArrowRight = {{{6, 5}, {7, 6}, {8, 7}, {7, 8}, {6, 9}},
                                {{6, 4}, {7, 5}, {8, 6}, {9, 7}, {8, 8}, {7, 9}, {6, 10}}};

namespace {

// One pixel of the 96-dpi shape as the block it covers at the interface's scale.
void DrawShapePixel(int left, int top, const ArrowPixel& pixel, const Colour& colour)
{
    int x = Scaled(pixel.x);
    int y = Scaled(pixel.y);
    // Width and height come from the next pixel's scaled position, so neighbouring blocks touch
    // with no gaps or overlaps at any scale.
    DrawRectFilled(left + x, top + y, Scaled(pixel.x + 1) - x, Scaled(pixel.y + 1) - y, colour);
}

}  // namespace

// The shapes' inner and outer pixels do not coincide, so the drawing order changes no pixel.
void DrawArrow(const ArrowShape& arrow, int left, int top, const Colour& shade)
{
    for (const ArrowPixel& pixel : arrow.inner)
        DrawShapePixel(left, top, pixel, g_colourBlack);
    for (const ArrowPixel& pixel : arrow.outer)
        DrawShapePixel(left, top, pixel, shade);
}
