// Finding the rectangles in which a drawn frame differs from the one shown.
#include "platform/ChangedAreas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 100;
constexpr int kBlockW = ChangedAreas::kBlockWidth;
constexpr int kBlockH = ChangedAreas::kBlockHeight;

struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changedPixels;
    std::vector<PixelRect> expected;
};

bool operator==(const PixelRect& a, const PixelRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

class ChangedAreasTest : public testing::TestWithParam<Case> {};

TEST_P(ChangedAreasTest, GivesTheChangedBlocksAndBringsTheShownCopyUpToDate)
{
    std::vector<uint32_t> shown(kWidth * kHeight);
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = static_cast<uint32_t>(i * 2654435761u);
    std::vector<uint32_t> drawn = shown;
    for (auto [x, y] : GetParam().changedPixels)
        drawn[y * kWidth + x] ^= 0x00ffffff;
    std::vector<PixelRect> rects = ChangedAreas::Update(drawn.data(), shown.data(), kWidth, kHeight, kWidth);
    ASSERT_EQ(rects.size(), GetParam().expected.size());
    for (size_t i = 0; i < rects.size(); ++i)
        EXPECT_TRUE(rects[i] == GetParam().expected[i]) << i << ": " << rects[i].x << "," << rects[i].y << " "
                                                        << rects[i].width << "x" << rects[i].height;
    EXPECT_EQ(shown, drawn);
    // Once brought up to date, the same frame changes nothing.
    EXPECT_TRUE(ChangedAreas::Update(drawn.data(), shown.data(), kWidth, kHeight, kWidth).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedAreasTest,
    testing::Values(
        Case{"nothing", {}, {}}, Case{"one_pixel", {{70, 20}}, {{kBlockW, kBlockH, kBlockW, kBlockH}}},
        Case{"the_last_pixel_in_a_narrow_block",
             {{kWidth - 1, kHeight - 1}},
             {{4 * kBlockW, 6 * kBlockH, kWidth - 4 * kBlockW, kHeight - 6 * kBlockH}}},
        // Neighbouring blocks in a band become one rectangle.
        Case{"a_row_across_two_blocks", {{60, 5}, {70, 5}}, {{0, 0, 2 * kBlockW, kBlockH}}},
        // The same columns in the next band make the rectangle longer.
        Case{"a_column_over_three_bands", {{10, 5}, {10, 20}, {10, 40}}, {{0, 0, kBlockW, 3 * kBlockH}}},
        // Apart in one band, or columns that differ: separate rectangles.
        Case{"two_apart", {{5, 5}, {200, 5}}, {{0, 0, kBlockW, kBlockH}, {3 * kBlockW, 0, kBlockW, kBlockH}}},
        Case{
            "a_band_gap", {{5, 5}, {5, 50}}, {{0, 0, kBlockW, kBlockH}, {0, 3 * kBlockH, kBlockW, kBlockH}}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ChangedAreasManyTest, ScatteredChangesBecomeOneBoundingRectangle)
{
    const int width = 1600, height = 1000;
    std::vector<uint32_t> shown(width * height, 0);
    std::vector<uint32_t> drawn = shown;
    // One pixel in every other block of every other band: far more rectangles than allowed.
    for (int y = 0; y < height; y += 2 * kBlockH)
        for (int x = 0; x < width; x += 2 * kBlockW)
            drawn[(y + 3) * width + x + 7] = 1;
    std::vector<PixelRect> rects = ChangedAreas::Update(drawn.data(), shown.data(), width, height, width);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x, 0);
    EXPECT_EQ(rects[0].y, 0);
    EXPECT_EQ(shown, drawn);
}

}  // namespace
