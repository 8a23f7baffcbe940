#pragma once
// Drawing helpers of the toolkit that use the GuiManager's theme colours.
#include "platform/Colour.h"

// Limits the drawing that follows to the rectangle.
void SetClipRect(int left, int top, int width, int height);
// A rectangle's border as thick as one pixel at the interface's scale.
void DrawFrameOutline(int left, int top, int width, int height, const Colour& colour);
// A bar shaded from left to right (the vertical scroll-bar thumb).
void DrawShadedBarV(int left, int top, int width, int height);
// A bar shaded from top to bottom (the horizontal scroll-bar thumb and buttons).
void DrawShadedBarH(int left, int top, int width, int height);
