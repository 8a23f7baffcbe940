/*
 * Compares the drawn frame with the caller's copy of the screen in bands of kBlockHeight rows,
 * each split into blocks of kBlockWidth columns. MarkBand flags the changed blocks of one band.
 * Update joins each run of neighbouring flagged blocks into one rectangle, copies it into `shown`,
 * and lets an earlier rectangle grow down when the next band has a run of exactly the same
 * columns. Past kMaxRects the result is replaced by one bounding rectangle.
 */
#include "platform/ChangedAreas.h"

#include <algorithm>
#include <cstring>

namespace {

// Marks the blocks of one band of rows whose pixels differ.
void MarkBand(const uint32_t* drawn, const uint32_t* shown, int width, int top, int bottom, int pitch,
              std::vector<char>& dirty)
{
    // Cleared for each band, so flags never carry over from the band above.
    std::fill(dirty.begin(), dirty.end(), 0);
    int blocks = static_cast<int>(dirty.size());
    for (int y = top; y < bottom; ++y) {
        const uint32_t* a = drawn + static_cast<intptr_t>(y) * pitch;
        const uint32_t* b = shown + static_cast<intptr_t>(y) * pitch;
        // An unchanged row costs one comparison; blocks already marked are not compared again.
        if (memcmp(a, b, static_cast<size_t>(width) * 4) == 0)
            continue;
        for (int block = 0; block < blocks; ++block) {
            if (dirty[block])
                continue;
            int left = block * ChangedAreas::kBlockWidth;
            // The last block may be narrower: width 150 gives blocks at 0, 64 and 128, the last 22
            // columns wide.
            int count = std::min(ChangedAreas::kBlockWidth, width - left);
            if (memcmp(a + left, b + left, static_cast<size_t>(count) * 4) != 0)
                dirty[block] = 1;
        }
    }
}

void CopyRect(const uint32_t* drawn, uint32_t* shown, int pitch, const PixelRect& rect)
{
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        intptr_t offset = static_cast<intptr_t>(y) * pitch + rect.x;
        memcpy(shown + offset, drawn + offset, static_cast<size_t>(rect.width) * 4);
    }
}

PixelRect Bounds(const std::vector<PixelRect>& rects)
{
    // Needs at least one rectangle; Update calls it only with more than kMaxRects.
    int left = rects[0].x, top = rects[0].y;
    int right = left + rects[0].width, bottom = top + rects[0].height;
    for (const PixelRect& r : rects) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    return PixelRect{left, top, right - left, bottom - top};
}

}  // namespace

std::vector<PixelRect> ChangedAreas::Update(const uint32_t* drawn, uint32_t* shown, int width, int height,
                                            int pitch)
{
    std::vector<PixelRect> rects;
    if (width <= 0 || height <= 0)
        return rects;
    std::vector<char> dirty((width + kBlockWidth - 1) / kBlockWidth);
    // Rectangles that reach the bottom of the previous band, open to growing down.
    size_t openFrom = 0;
    for (int top = 0; top < height; top += kBlockHeight) {
        int bottom = std::min(height, top + kBlockHeight);
        MarkBand(drawn, shown, width, top, bottom, pitch, dirty);
        // Runs of this band grow only rectangles from before bandStart, never one made in this
        // same band.
        size_t bandStart = rects.size();
        for (int block = 0; block < static_cast<int>(dirty.size());) {
            if (!dirty[block]) {
                ++block;
                continue;
            }
            int first = block;
            while (block < static_cast<int>(dirty.size()) && dirty[block])
                ++block;
            int left = first * kBlockWidth;
            int right = std::min(width, block * kBlockWidth);
            PixelRect run{left, top, right - left, bottom - top};
            // Copied as soon as it is found, so `shown` matches `drawn` here whether the run grows
            // a rectangle or starts one.
            CopyRect(drawn, shown, pitch, run);
            // The same columns changed in the band above: that rectangle grows down.
            bool grown = false;
            for (size_t i = openFrom; i < bandStart; ++i) {
                PixelRect& above = rects[i];
                if (above.x == run.x && above.width == run.width && above.y + above.height == top) {
                    above.height += run.height;
                    grown = true;
                    break;
                }
            }
            if (!grown)
                rects.push_back(run);
        }
        // Rectangles above that did not grow into this band are closed.
        std::vector<PixelRect> open;
        for (size_t i = openFrom; i < rects.size(); ++i)
            if (rects[i].y + rects[i].height == bottom)
                open.push_back(rects[i]);
        std::vector<PixelRect> closed;
        for (size_t i = openFrom; i < rects.size(); ++i)
            if (rects[i].y + rects[i].height != bottom)
                closed.push_back(rects[i]);
        // Closed rectangles stay before openFrom and those ending at this band's bottom go after
        // it, so the next band searches only those.
        rects.resize(openFrom);
        rects.insert(rects.end(), closed.begin(), closed.end());
        openFrom = rects.size();
        rects.insert(rects.end(), open.begin(), open.end());
    }
    // The merged rectangle can cover unchanged pixels but costs the system one call.
    if (static_cast<int>(rects.size()) > kMaxRects)
        rects.assign(1, Bounds(rects));
    return rects;
}
