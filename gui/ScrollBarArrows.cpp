#include "gui/ScrollBarArrows.h"

#include "platform/Drawing.h"

const ArrowShape kArrowUp = {{{5, 9}, {6, 8}, {7, 7}, {8, 8}, {9, 9}},
                             {{4, 9}, {5, 8}, {6, 7}, {7, 6}, {8, 7}, {9, 8}, {10, 9}}};
const ArrowShape kArrowDown = {{{5, 6}, {6, 7}, {7, 8}, {8, 7}, {9, 6}},
                               {{4, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 8}, {9, 7}, {10, 6}}};
const ArrowShape kArrowLeft = {{{8, 5}, {7, 6}, {6, 7}, {7, 8}, {8, 9}},
                               {{8, 4}, {7, 5}, {6, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 10}}};
const ArrowShape kArrowRight = {{{6, 5}, {7, 6}, {8, 7}, {7, 8}, {6, 9}},
                                {{6, 4}, {7, 5}, {8, 6}, {9, 7}, {8, 8}, {7, 9}, {6, 10}}};

void DrawArrow(const ArrowShape& arrow, int left, int top, const Colour& shade)
{
    for (const ArrowPixel& pixel : arrow.inner)
        DrawPixel(left + pixel.x, top + pixel.y, g_colourBlack);
    for (const ArrowPixel& pixel : arrow.outer)
        DrawPixel(left + pixel.x, top + pixel.y, shade);
}
