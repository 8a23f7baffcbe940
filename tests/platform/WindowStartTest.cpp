// The window made in two steps at start-up (hidden, resized for the scale,
// shown), and the large-page pixel blocks that its buffers live in.
#include "platform/Drawing.h"
#include "platform/WindowManager.h"
#include "platform/system/SystemPixelBlock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Count is a number of 32-bit pixels, not bytes.
struct PixelBlockCase {
    const char* name;
    size_t count;
};

class PixelBlockTest : public testing::TestWithParam<PixelBlockCase> {};

TEST_P(PixelBlockTest, IsZeroAndHoldsWhatIsWrittenToEveryPixel)
{
    size_t count = GetParam().count;
    // The block is expected to arrive zero-filled, which the first loop checks pixel by pixel.
    uint32_t* pixels = SystemAllocatePixels(count);
    ASSERT_NE(pixels, nullptr);
    size_t nonZero = 0;
    for (size_t i = 0; i < count; ++i)
        nonZero += pixels[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    for (size_t i = 0; i < count; ++i)
        pixels[i] = static_cast<uint32_t>(i * 2654435761u);
    size_t wrong = 0;
    for (size_t i = 0; i < count; ++i)
        wrong += pixels[i] != static_cast<uint32_t>(i * 2654435761u);
    EXPECT_EQ(wrong, 0u);
    // The free call is given the same count the block was allocated with.
    SystemFreePixels(pixels, count);
}

// JustBelowALargePage is (2 << 20) / 4 − 1 = 524287 pixels, one less than 2 MiB of 4-byte pixels.
// LargestWindow is 3000 × 2300, the largest size PlaceWindow allows.
INSTANTIATE_TEST_SUITE_P(Sizes, PixelBlockTest,
                         testing::Values(PixelBlockCase{"OnePixel", 1},
                                         PixelBlockCase{"SmallWindow", 320 * 240},
                                         PixelBlockCase{"JustBelowALargePage", (size_t(2) << 20) / 4 - 1},
                                         PixelBlockCase{"FullHd", 1920 * 1080},
                                         PixelBlockCase{"LargestWindow", 3000 * 2300}),
                         [](const testing::TestParamInfo<PixelBlockCase>& info) { return info.param.name; });

// A zero count yields no block, and freeing nullptr does nothing whatever count comes with it.
TEST(PixelBlock, NothingForNoPixelsAndFreeingNullIsHarmless)
{
    EXPECT_EQ(SystemAllocatePixels(0), nullptr);
    SystemFreePixels(nullptr, 0);
    SystemFreePixels(nullptr, 1920 * 1080);
}

struct StartSizeCase {
    const char* name;
    int width, height;                  // asked for before showing
    int expectedWidth, expectedHeight;  // the client size and the back buffer's
};

// The window is a member, so TearDown clears g_windowManager only when it still points at this
// window.
class WindowStartTest : public testing::TestWithParam<StartSizeCase> {
protected:
    void TearDown() override
    {
        if (g_windowManager == &m_window)
            g_windowManager = nullptr;
        m_window.StopListening();
    }
    WindowManager m_window;
};

TEST_P(WindowStartTest, ASizeChangedBeforeShowingIsTheShownSizeWithinTheLimits)
{
    const StartSizeCase& c = GetParam();
    m_window.m_singleInstance = false;
    // The window is created hidden at 800×600 and resized before Show. The size after Show is the
    // one asked for, raised to the 320×240 minimum where it is smaller, as in BelowTheSmallest.
    ASSERT_TRUE(m_window.CreateHidden(0, 0, 800, 600));
    EXPECT_TRUE(m_window.HasWindow());
    m_window.ChangeSize(c.width, c.height);
    m_window.Show();
    EXPECT_EQ(m_window.m_width, c.expectedWidth);
    EXPECT_EQ(m_window.m_height, c.expectedHeight);
    EXPECT_EQ(g_backBuffer, &m_window.GetBackBuffer());
    EXPECT_EQ(g_backBuffer->Width(), c.expectedWidth);
    EXPECT_EQ(g_backBuffer->Height(), c.expectedHeight);
    // The whole buffer is drawn into and presented, then one changed block alone.
    DrawRectFilled(0, 0, c.expectedWidth, c.expectedHeight, Colour(10, 20, 30, 255));
    m_window.Flip();
    // m_presentedArea counts the pixels the last Flip presented, as a long long. After the full
    // fill it equals width × height.
    EXPECT_EQ(m_window.m_presentedArea, static_cast<long long>(c.expectedWidth) * c.expectedHeight);
    DrawRectFilled(5, 5, 2, 2, Colour(200, 20, 30, 255));
    m_window.Flip();
    EXPECT_GT(m_window.m_presentedArea, 0);
    // A 2×2 change is presented as a block that is larger than nothing but smaller than the whole
    // buffer.
    EXPECT_LT(m_window.m_presentedArea, static_cast<long long>(c.expectedWidth) * c.expectedHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowStartTest,
                         testing::Values(StartSizeCase{"Unchanged", 800, 600, 800, 600},
                                         StartSizeCase{"DoubleScale", 1600, 1200, 1600, 1200},
                                         StartSizeCase{"BelowTheSmallest", 100, 100, 320, 240}),
                         [](const testing::TestParamInfo<StartSizeCase>& info) { return info.param.name; });

}  // namespace
