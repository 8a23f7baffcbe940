#pragma once
// The drawing primitives. All draw into g_backBuffer, limited by its clip
// rectangle; nothing happens while there is no back buffer.
#include "platform/Colour.h"

// The colour of the text drawn after this call.
void SetTextColour(const Colour& colour);
const Colour& GetTextColour();

void DrawPixel(int x, int y, const Colour& colour);
// (x ... x + length - 1, y); a negative length runs left from x, as a line to x + length does.
void DrawHLine(int x, int y, int length, const Colour& colour);
// (x, y ... y + length - 1); a negative length runs up from y.
void DrawVLine(int x, int y, int length, const Colour& colour);
// The border of (x, y) ... (x + width - 1, y + height - 1).
void DrawRectOutline(int x, int y, int width, int height, const Colour& colour);
// (x ... x + width - 1, y ... y + height - 1).
void DrawRectFilled(int x, int y, int width, int height, const Colour& colour);
// A 50 % stipple: in row i the pixels x + (i mod 2), x + (i mod 2) + 2, ... below x + width.
void DrawCheckerRect(int x, int y, int width, int height, const Colour& colour);
// Left and top edges in the first colour, right and bottom edges in the second.
void DrawBevelRect(int x, int y, int width, int height, const Colour& topLeft, const Colour& bottomRight);
