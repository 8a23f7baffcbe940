#pragma once
// The arrows drawn on the scroll bars' buttons: single pixels in black with a
// shade around them, at offsets from the button's corner.
#include "platform/Colour.h"

struct ArrowPixel {
    int x, y;
};

struct ArrowShape {
    ArrowPixel inner[5];
    ArrowPixel outer[7];
};

extern const ArrowShape kArrowUp;
extern const ArrowShape kArrowDown;
extern const ArrowShape kArrowLeft;
extern const ArrowShape kArrowRight;

void DrawArrow(const ArrowShape& arrow, int left, int top, const Colour& shade);
