// The caret's blink: its phase, and putting it in and taking it out of the
// back buffer without drawing anything else.
#include "GuiTestSupport.h"

#include "gui/TextCaret.h"
#include "platform/Drawing.h"

#include <cstdint>
#include <vector>

namespace {

// Times are seconds after the restart; nextToggle is the expected time of the next show or hide,
// also relative to the restart.
struct PhaseCase {
    double sinceRestart;
    bool shown;
    double nextToggle;
};

class TextCaretPhaseTest : public testing::TestWithParam<PhaseCase> {};

// The phase runs in a one-second cycle from the restart, shown for its first half. At 7.25 it is
// in the 7.0 to 7.5 shown half, with the next toggle at 7.5; at 7.75 it is hidden until 8.0. A
// time before the restart counts as shown.
TEST_P(TextCaretPhaseTest, ShowsForHalfASecondThenHidesForHalfASecond)
{
    TextCaret caret;
    caret.Restart(50.0);
    double now = 50.0 + GetParam().sinceRestart;
    EXPECT_EQ(caret.IsShownAt(now), GetParam().shown);
    EXPECT_DOUBLE_EQ(caret.NextToggle(now), 50.0 + GetParam().nextToggle);
}

INSTANTIATE_TEST_SUITE_P(Phases, TextCaretPhaseTest,
                         testing::Values(PhaseCase{-1.0, true, 0.5}, PhaseCase{0.0, true, 0.5},
                                         PhaseCase{0.49, true, 0.5}, PhaseCase{0.5, false, 1.0},
                                         PhaseCase{0.99, false, 1.0}, PhaseCase{1.0, true, 1.5},
                                         PhaseCase{7.25, true, 7.5}, PhaseCase{7.75, false, 8.0}));

class TextCaretDrawTest : public GuiTest {
protected:
    // The pixels of the rectangle read row by row from the back buffer, so two reads compare pixel
    // for pixel.
    std::vector<uint32_t> Area(int x, int y, int width, int height)
    {
        std::vector<uint32_t> pixels;
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                pixels.push_back(g_backBuffer->GetPixel(column, row));
        return pixels;
    }
    // A pattern under the caret, so that restoring it is seen pixel by pixel.
    void DrawPattern()
    {
        // Red follows x and green follows y, which both stay below 256 in this 200 by 100 area, so
        // neighbouring pixels differ and a wrong restore shows.
        g_backBuffer->SetClip(0, 0, 200, 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                DrawPixel(x, y, Colour(x, y, (x * y) & 255));
    }
    TextCaret m_caret;
    const Colour m_colour{10, 20, 30};
};

TEST_F(TextCaretDrawTest, ABlinkPutsBackExactlyWhatWasUnderTheCaretAndDrawsItAgain)
{
    DrawPattern();
    std::vector<uint32_t> under = Area(40, 10, 8, 16);
    m_caret.Restart(10.0);
    // 10.1 is in the shown half after the restart at 10.0, so Draw puts the caret into the buffer
    // at once.
    m_caret.BeginFrame(10.1);
    m_caret.Draw(40, 10, 8, 16, m_colour, TextCaret::Style::Checker);
    ASSERT_TRUE(m_caret.IsPlaced());
    EXPECT_TRUE(m_caret.IsShown());
    std::vector<uint32_t> drawn = Area(40, 10, 8, 16);
    EXPECT_NE(drawn, under);

    PixelRect changed;
    // 10.4 is still in the shown half, so nothing changes and false is returned.
    EXPECT_FALSE(m_caret.Blink(10.4, &changed));  // still in its shown half
    // At 10.6 the hidden half begins: the saved pixels go back and the changed rectangle is the
    // caret's own.
    ASSERT_TRUE(m_caret.Blink(10.6, &changed));
    EXPECT_EQ(Area(40, 10, 8, 16), under);
    EXPECT_EQ(changed.x, 40);
    EXPECT_EQ(changed.y, 10);
    EXPECT_EQ(changed.width, 8);
    EXPECT_EQ(changed.height, 16);
    // 11.05 starts the next shown half, and the same caret pixels return.
    ASSERT_TRUE(m_caret.Blink(11.05, &changed));
    EXPECT_EQ(Area(40, 10, 8, 16), drawn);
}

TEST_F(TextCaretDrawTest, ADrawInTheHiddenHalfLeavesThePixelsAsTheyWere)
{
    DrawPattern();
    std::vector<uint32_t> under = Area(40, 10, 2, 16);
    m_caret.Restart(10.0);
    // 10.7 is in the hidden half, so Draw only places the caret and leaves the buffer as it was
    // until the next blink.
    m_caret.BeginFrame(10.7);
    m_caret.Draw(40, 10, 2, 16, m_colour, TextCaret::Style::Bar);
    EXPECT_FALSE(m_caret.IsShown());
    EXPECT_EQ(Area(40, 10, 2, 16), under);
    PixelRect changed;
    ASSERT_TRUE(m_caret.Blink(11.0, &changed));
    // At 11.0 the bar is drawn solid: 2 × 16 = 32 pixels of its colour.
    EXPECT_EQ(Area(40, 10, 2, 16), std::vector<uint32_t>(32, m_colour.ToPixel()));
}

TEST_F(TextCaretDrawTest, TheCaretStaysWithinTheClipAndStopsWhenDrawnOver)
{
    DrawPattern();
    // The clip ends at x 42, so only columns 40 and 41 of the 8-wide caret can be drawn.
    g_backBuffer->SetClip(0, 0, 42, 100);
    m_caret.Restart(10.0);
    m_caret.BeginFrame(10.0);
    m_caret.Draw(40, 10, 8, 16, m_colour, TextCaret::Style::Bar);
    PixelRect changed;
    // Something drawn over the caret after it: the blink leaves the buffer alone.
    g_backBuffer->SetClip(0, 0, 200, 100);
    DrawRectFilled(30, 5, 30, 30, Colour(200, 0, 0));
    std::vector<uint32_t> covered = Area(30, 5, 30, 30);
    // Once the caret's pixels have been drawn over, the blink restores nothing, returns false and
    // unplaces the caret.
    EXPECT_FALSE(m_caret.Blink(10.6, &changed));
    EXPECT_FALSE(m_caret.IsPlaced());
    EXPECT_EQ(Area(30, 5, 30, 30), covered);
    // Without the cover, only the two columns inside the clip were the caret's.
    DrawPattern();
    g_backBuffer->SetClip(0, 0, 42, 100);
    m_caret.BeginFrame(11.0);
    m_caret.Draw(40, 10, 8, 16, m_colour, TextCaret::Style::Bar);
    ASSERT_TRUE(m_caret.Blink(11.6, &changed));
    EXPECT_EQ(changed.width, 2);
    EXPECT_EQ(changed.height, 16);
}

}  // namespace
