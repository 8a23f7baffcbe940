#pragma once
// Finds what changed between the frame just drawn and the one on the screen, so
// that a frame sends the system only the rectangles that differ. The screen's
// copy is kept by the caller and brought up to date as the changes are found.
#include <cstdint>
#include <vector>

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    long long Area() const { return static_cast<long long>(width) * height; }
};

class ChangedAreas {
public:
    // Blocks of this many columns and rows are compared; a changed pixel sends its whole block.
    static constexpr int kBlockWidth = 64;
    static constexpr int kBlockHeight = 16;
    // More rectangles than this are merged: each costs the system a call.
    static constexpr int kMaxRects = 48;

    // Compares `drawn` (width x height, `pitch` pixels a row) with `shown` (the
    // same layout), copies every changed block into `shown` and answers the
    // changed rectangles: blocks merged along rows and then down the columns.
    static std::vector<PixelRect> Update(const uint32_t* drawn, uint32_t* shown, int width, int height,
                                         int pitch);
};
