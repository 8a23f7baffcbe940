// Pixel coverage and clipping of the drawing primitives, on a small back buffer.
#include "platform/BackBuffer.h"
#include "platform/Drawing.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Any pixel painted with this colour is non-zero, so Painted picks it up.
const Colour kInk(10, 200, 30, 255);

class DrawingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with a 24 by 16 buffer that the drawing functions reach through
        // g_backBuffer. TearDown clears that pointer again.
        m_buffer.Resize(24, 16);
        g_backBuffer = &m_buffer;
    }
    void TearDown() override { g_backBuffer = nullptr; }

    // Every pixel that is no longer black.
    Pixels Painted() const
    {
        Pixels painted;
        for (int y = 0; y < m_buffer.Height(); ++y)
            for (int x = 0; x < m_buffer.Width(); ++x)
                if (m_buffer.GetPixel(x, y) != 0)
                    painted.insert({x, y});
        return painted;
    }

    BackBuffer m_buffer;
};

// Builds every pixel inside the corners, both corners included; for example, Rect(3, 3, 5, 3)
// gives three pixels on one row.
Pixels Rect(int x0, int y0, int x1, int y1)  // inclusive corners
{
    Pixels pixels;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            pixels.insert({x, y});
    return pixels;
}

// Keeps only the pixels of Rect that lie on one of the four edges.
Pixels Border(int x0, int y0, int x1, int y1)
{
    Pixels pixels;
    for (auto p : Rect(x0, y0, x1, y1))
        if (p.first == x0 || p.first == x1 || p.second == y0 || p.second == y1)
            pixels.insert(p);
    return pixels;
}

// Holds one drawing call, the exact set of pixels it must paint, and a name that labels the
// generated test.
struct CoverageCase {
    const char* name;
    std::function<void()> draw;
    Pixels expected;
};

class CoverageTest : public DrawingTest, public testing::WithParamInterface<CoverageCase> {};

TEST_P(CoverageTest, CoversExactlyThesePixelsInTheClip)
{
    // Sets a clip that starts at (2, 2) and is 18 wide and 10 high. Every case must paint exactly
    // its expected pixels and nothing outside the clip.
    m_buffer.SetClip(2, 2, 18, 10);  // x 2..19, y 2..11
    GetParam().draw();
    EXPECT_EQ(Painted(), GetParam().expected);
}

// A negative line length runs back from the start, so -3 from x 10 paints 8 to 10. A rectangle
// with zero or negative width paints nothing. The checker pattern paints pixels where x plus y is
// even. Partly clipped shapes keep only the edge pixels that fall inside the clip.
INSTANTIATE_TEST_SUITE_P(
    Primitives, CoverageTest,
    testing::Values(
        CoverageCase{"Pixel", [] { DrawPixel(5, 6, kInk); }, {{5, 6}}},
        CoverageCase{"PixelOutsideClip", [] { DrawPixel(1, 6, kInk); }, {}},
        CoverageCase{"HLine", [] { DrawHLine(10, 5, 3, kInk); }, {{10, 5}, {11, 5}, {12, 5}}},
        CoverageCase{"HLineZeroLength", [] { DrawHLine(10, 5, 0, kInk); }, {}},
        CoverageCase{"HLineNegativeRunsLeft", [] { DrawHLine(10, 5, -3, kInk); }, {{8, 5}, {9, 5}, {10, 5}}},
        CoverageCase{"HLineClippedBothEnds", [] { DrawHLine(-5, 4, 40, kInk); }, Rect(2, 4, 19, 4)},
        CoverageCase{"VLine", [] { DrawVLine(4, 3, 2, kInk); }, {{4, 3}, {4, 4}}},
        CoverageCase{"VLineClippedAtBottom", [] { DrawVLine(4, 10, 5, kInk); }, {{4, 10}, {4, 11}}},
        CoverageCase{"OutlineSinglePixel", [] { DrawRectOutline(3, 3, 1, 1, kInk); }, {{3, 3}}},
        CoverageCase{"OutlineOneRow", [] { DrawRectOutline(3, 3, 3, 1, kInk); }, Rect(3, 3, 5, 3)},
        CoverageCase{"Outline", [] { DrawRectOutline(3, 3, 4, 3, kInk); }, Border(3, 3, 6, 5)},
        CoverageCase{"OutlineEmpty", [] { DrawRectOutline(3, 3, 0, 5, kInk); }, {}},
        CoverageCase{"OutlineClippedKeepsVisibleEdges", [] { DrawRectOutline(0, 0, 6, 6, kInk); },
                     [] {
                         // The 6 by 6 outline at the origin, kept only where x and y are at least
                         // 2, the clip's corner.
                         Pixels p;
                         for (auto q : Border(0, 0, 5, 5))
                             if (q.first >= 2 && q.second >= 2)
                                 p.insert(q);
                         return p;
                     }()},
        CoverageCase{"Filled", [] { DrawRectFilled(4, 4, 3, 2, kInk); }, Rect(4, 4, 6, 5)},
        CoverageCase{"FilledNegativeWidth", [] { DrawRectFilled(4, 4, -3, 2, kInk); }, {}},
        CoverageCase{"FilledCoveringEverything", [] { DrawRectFilled(-100, -100, 1000, 1000, kInk); },
                     Rect(2, 2, 19, 11)},
        CoverageCase{"Checker",
                     [] { DrawCheckerRect(4, 4, 5, 3, kInk); },
                     {{4, 4}, {6, 4}, {8, 4}, {5, 5}, {7, 5}, {4, 6}, {6, 6}, {8, 6}}},
        CoverageCase{"Bevel", [] { DrawBevelRect(3, 3, 4, 3, kInk, kInk); }, Border(3, 3, 6, 5)}),
    [](const testing::TestParamInfo<CoverageCase>& info) { return info.param.name; });

TEST_F(DrawingTest, BevelPutsLeftAndTopInTheFirstColourAndRightAndBottomInTheSecond)
{
    const Colour light(250, 250, 250, 255), dark(60, 60, 60, 255);
    // Draws a 5 by 4 bevel covering x 2 to 6 and y 2 to 5. The checks show which colour each
    // corner takes.
    DrawBevelRect(2, 2, 5, 4, light, dark);
    EXPECT_EQ(m_buffer.GetPixel(2, 2), light.ToPixel());  // top-left corner
    EXPECT_EQ(m_buffer.GetPixel(4, 2), light.ToPixel());  // top edge
    EXPECT_EQ(m_buffer.GetPixel(2, 4), light.ToPixel());  // left edge
    EXPECT_EQ(m_buffer.GetPixel(6, 3), dark.ToPixel());   // right edge
    EXPECT_EQ(m_buffer.GetPixel(4, 5), dark.ToPixel());   // bottom edge
    EXPECT_EQ(m_buffer.GetPixel(6, 5), dark.ToPixel());   // bottom-right corner
    EXPECT_EQ(m_buffer.GetPixel(4, 3), 0u);               // inside untouched
}

TEST_F(DrawingTest, ClipIsKeptWithinTheBufferAndResetByResize)
{
    // The clip is cut down to the 24 by 16 buffer, so the fill paints every pixel exactly once.
    m_buffer.SetClip(-10, -10, 1000, 1000);
    DrawRectFilled(-5, -5, 100, 100, kInk);
    EXPECT_EQ(Painted(), Rect(0, 0, 23, 15));

    // This clip lets nothing through until Resize resets it to the whole new 8 by 8 buffer.
    m_buffer.SetClip(5, 5, -3, 4);  // a negative width clips everything
    m_buffer.Resize(8, 8);
    DrawPixel(7, 7, kInk);
    EXPECT_EQ(Painted(), Pixels({{7, 7}}));
}

TEST_F(DrawingTest, PixelsAreStoredAsRedGreenBlue)
{
    DrawPixel(0, 0, Colour(0x12, 0x34, 0x56, 0x78));
    // The alpha byte is dropped, and red ends up in the highest of the three bytes kept.
    EXPECT_EQ(m_buffer.GetPixel(0, 0), 0x123456u);
}

}  // namespace
