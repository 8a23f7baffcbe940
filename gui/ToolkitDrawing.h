#pragma once
// Drawing helpers of the toolkit that use the GuiManager's theme colours.

// Limits the drawing that follows to the rectangle.
void SetClipRect(int left, int top, int width, int height);
// A bar shaded from left to right (the vertical scroll-bar thumb).
void DrawShadedBarV(int left, int top, int width, int height);
// A bar shaded from top to bottom (the horizontal scroll-bar thumb and buttons).
void DrawShadedBarH(int left, int top, int width, int height);
