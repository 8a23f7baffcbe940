// Where the text view scrolls: the targets kept around the cursor with the
// scroll margin, the clamp at the end, smooth scrolling, and the view's own commands.
#include "DocViewTestFixture.h"
#include "document/DocViewLayout.h"

#include <cmath>

namespace {

struct VerticalCase {
    const char* name;
    float target;
    int cursorLine;
    float margin;
    float expected;
};

class VerticalTargetTest : public testing::TestWithParam<VerticalCase> {};

// A 400-pixel view of 20-pixel lines shows 20 lines.
TEST_P(VerticalTargetTest, KeepsTheMarginBetweenCursorAndEdges)
{
    // The case's values are a scroll target in pixels, the cursor's line, and a margin that is a
    // fraction of the visible lines; with 20 visible lines, 0.1 keeps 2 lines, 0.035 keeps none
    // (0.7 rounds down) and 0.4 keeps 8.
    const VerticalCase& c = GetParam();
    EXPECT_FLOAT_EQ(VerticalTargetForCursor(c.target, c.cursorLine, 400, 20, c.margin), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerticalTargetTest,
    testing::Values(VerticalCase{"InsideStaysPut", 200, 15, 0.1f, 200},
                    VerticalCase{"BelowWithMarginTwoLines", 0, 30, 0.1f, (30 - 20 + 2) * 20},
                    VerticalCase{"BelowWithSmallMargin", 0, 30, 0.035f, (30 - 20) * 20},
                    VerticalCase{"AboveWithMargin", 400, 5, 0.1f, (5 - 2 + 1) * 20},
                    VerticalCase{"AboveNearTheTopClampsToZero", 400, 0, 0.3f, 0},
                    VerticalCase{"WideMarginScrollsEarlier", 0, 14, 0.4f, (14 - 20 + 8) * 20}),
    [](const testing::TestParamInfo<VerticalCase>& info) { return std::string(info.param.name); });

struct HorizontalCase {
    const char* name;
    float target;
    int column;
    float expected;
};

class HorizontalTargetTest : public testing::TestWithParam<HorizontalCase> {};

// 400 pixels of 8-pixel columns show 50 columns; 8 are kept on either side.
TEST_P(HorizontalTargetTest, KeepsEightColumnsEitherSide)
{
    // Only the column moves here: the view width of 400 and the column width of 8 are fixed for
    // every case.
    const HorizontalCase& c = GetParam();
    EXPECT_FLOAT_EQ(HorizontalTargetForCursor(c.target, c.column, 400, 8), c.expected);
}

// PastTheRight puts column 100 eight columns in from the right edge: (100 - 50 + 8) * 8 = 464.
// LeftOfTheView starts at column 100 (800 px) and moves left until column 90 has 8 columns before
// it: 82 * 8 = 656. NearColumnZero would give 3 - 8 < 0 and stops at 0.
INSTANTIATE_TEST_SUITE_P(Cases, HorizontalTargetTest,
                         testing::Values(HorizontalCase{"Inside", 0, 20, 0},
                                         HorizontalCase{"PastTheRight", 0, 100, (100 - 50 + 8) * 8},
                                         HorizontalCase{"LeftOfTheView", 800, 90, (90 - 8) * 8},
                                         HorizontalCase{"NearColumnZero", 800, 3, 0}),
                         [](const testing::TestParamInfo<HorizontalCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(DocViewLayoutTest, CellsUnderThePointerRoundTowardsTheNearerBoundary)
{
    // 8-pixel columns drawn from kTextLeftMargin, 20-pixel lines.
    const int m = kTextLeftMargin;
    // The half-cell boundary is 4 px. Pointers in the left half of letter 0 (m+0 to m+3) map to
    // boundary 0, and pointers from its middle m+4 to m+11 map to boundary 1. Boundary 2 starts at
    // m+12, the middle of letter 1.
    EXPECT_EQ(CellAtPixel(0, 10, 8, 20).column, 0);
    EXPECT_EQ(CellAtPixel(m + 2, 10, 8, 20).column, 0);  // 2 px into the first letter
    EXPECT_EQ(CellAtPixel(m + 3, 10, 8, 20).column, 0);
    EXPECT_EQ(CellAtPixel(m + 4, 10, 8, 20).column, 1);  // its middle and beyond
    EXPECT_EQ(CellAtPixel(m + 7, 10, 8, 20).column, 1);
    EXPECT_EQ(CellAtPixel(m + 11, 10, 8, 20).column, 1);
    EXPECT_EQ(CellAtPixel(m + 12, 10, 8, 20).column, 2);
    EXPECT_EQ(CellAtPixel(0, 10, 8, 20).row, 0);
    EXPECT_EQ(CellAtPixel(0, 30, 8, 20).row, 1);
    EXPECT_EQ(CellAtPixel(0, 23, 8, 20).row, 1);
    EXPECT_EQ(CellAtPixel(0, 21, 8, 20).row, 0);
}

TEST(DocViewLayoutTest, TheViewStopsWithTheLastLineAHundredPixelsBelowTheTop)
{
    // The limit is lines * lineHeight - 100: 100 lines of 20 px stop at 1900. A target under the
    // limit is kept, and a negative one becomes 0. So does a short document whose limit, 3 * 20 -
    // 100 = -40, is below zero.
    EXPECT_FLOAT_EQ(ClampVerticalTarget(5000, 100, 20), 1900);
    EXPECT_FLOAT_EQ(ClampVerticalTarget(1000, 100, 20), 1000);
    EXPECT_FLOAT_EQ(ClampVerticalTarget(50, 3, 20), 0);
    EXPECT_FLOAT_EQ(ClampVerticalTarget(-40, 100, 20), 0);
}

TEST(DocViewLayoutTest, SmoothScrollingClosesMostOfTheDistanceWithinAFewFrames)
{
    // The function returns true while still moving. After five 60 Hz frames at rate 6 the position
    // is past 800 but not yet on 1000.
    double position = 0;
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_TRUE(SmoothScrollVertical(&position, 1000, 6, 1.0 / 60));
    EXPECT_GT(position, 800);
    EXPECT_LT(position, 1000);
}

TEST(DocViewLayoutTest, ASlowFrameDoesNotOvershootTheTarget)
{
    double vertical = 0;
    double horizontal = 0;
    // A quarter-second frame at vertical rate 6 or horizontal rate 30 would carry the position
    // past 1000. Both calls must stop exactly on the target.
    SmoothScrollVertical(&vertical, 1000, 6, 0.25);
    SmoothScrollHorizontal(&horizontal, 1000, 30, 0.25);
    EXPECT_FLOAT_EQ(vertical, 1000);
    EXPECT_FLOAT_EQ(horizontal, 1000);
}

TEST(DocViewLayoutTest, ARateBelowATenthJumps)
{
    double vertical = 0;
    double horizontal = 0;
    // Rates of 0 and 0.05 are both below 0.1. Each call puts the position on the target at once
    // and returns false, so no further frames are asked for.
    EXPECT_FALSE(SmoothScrollVertical(&vertical, 700, 0, 1.0 / 60));
    EXPECT_FALSE(SmoothScrollHorizontal(&horizontal, 300, 0.05f, 1.0 / 60));
    EXPECT_FLOAT_EQ(vertical, 700);
    EXPECT_FLOAT_EQ(horizontal, 300);
}

struct LongScrollCase {
    const char* name;
    double from;
    double to;
    double frameTime;
};

class LongScrollTest : public testing::TestWithParam<LongScrollCase> {};

// However far the scroll and however short the frames, both axes arrive on
// the target exactly and then stop asking for frames.
TEST_P(LongScrollTest, EndsExactlyOnTheTargetWithinBoundedFrames)
{
    const LongScrollCase& c = GetParam();
    // The frame cap ends the loop even if the position never reaches the target, so a failing case
    // reports instead of hanging.
    const int kMaxFrames = 5000;
    double vertical = c.from;
    double horizontal = c.from;
    int frames = 0;
    while (SmoothScrollVertical(&vertical, c.to, 6, c.frameTime) && frames < kMaxFrames)
        ++frames;
    EXPECT_LT(frames, kMaxFrames);
    EXPECT_EQ(vertical, c.to);
    // A call made once the position is on the target must report no movement.
    EXPECT_FALSE(SmoothScrollVertical(&vertical, c.to, 6, c.frameTime));
    frames = 0;
    while (SmoothScrollHorizontal(&horizontal, c.to, 6, c.frameTime) && frames < kMaxFrames)
        ++frames;
    EXPECT_LT(frames, kMaxFrames);
    EXPECT_EQ(horizontal, c.to);
    EXPECT_FALSE(SmoothScrollHorizontal(&horizontal, c.to, 6, c.frameTime));
}

// 50000 * 17 - 100 is the end of 50000 17-pixel lines under the clamp. The fractional targets
// 160000000.5 and 33.25 check that the exact end value is reached at large magnitudes.
INSTANTIATE_TEST_SUITE_P(
    Distances, LongScrollTest,
    testing::Values(LongScrollCase{"ToTheEndOf50000Lines", 0, 50000 * 17 - 100, 1.0 / 500},
                    LongScrollCase{"BackToTheTop", 50000 * 17 - 100, 0, 1.0 / 500},
                    LongScrollCase{"AcrossA20MegabyteLine", 0, 160000000.5, 1.0 / 500},
                    LongScrollCase{"AtSixtyFrames", 0, 50000 * 17 - 100, 1.0 / 60},
                    LongScrollCase{"AtAThousandFrames", 33.25, 1e9, 1.0 / 1000}),
    [](const testing::TestParamInfo<LongScrollCase>& info) { return std::string(info.param.name); });

// Line i reads "line i", and each one ends with a newline.
std::string Lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

TEST_F(DocViewTest, MovingTheCursorBelowTheViewScrollsItIntoViewWithTheMargin)
{
    SetText(Lines(500));
    m_view->SetScrollMargin(0.3f);
    m_document->SetCursor(0, 200, false);
    Frame();
    // The margin in whole lines is the floor of 0.3 of the visible lines. That is the rounding the
    // bottom-edge check expects.
    float visible = static_cast<float>(kViewHeight) / LineHeight();
    int margin = static_cast<int>(std::floor(visible * 0.3f));
    float bottomLine = m_view->m_vScrollTarget / LineHeight() + visible;
    // The cursor sits `margin` lines above the bottom edge.
    EXPECT_FLOAT_EQ(bottomLine - 200, static_cast<float>(margin));

    m_document->SetCursor(0, 20, false);
    Frame();
    EXPECT_FLOAT_EQ(m_view->m_vScrollTarget, static_cast<float>((20 - margin + 1) * LineHeight()));
}

TEST_F(DocViewTest, HoldingCursorDownWidensTheMarginStepByStep)
{
    SetText(Lines(500));
    for (int i = 0; i < 10; ++i) {
        m_document->CursorDown(false);
        Frame();
    }
    // Each frame that follows a CursorDown widens the margin by 0.004 from 0.035, which gives
    // 0.075 after ten. It reaches the cap of 0.4 after about 92 steps, well within the 210 taken.
    EXPECT_NEAR(m_view->m_scrollMargin, 0.035f + 10 * 0.004f, 1e-5);
    for (int i = 0; i < 200; ++i) {
        m_document->CursorDown(false);
        Frame();
    }
    EXPECT_FLOAT_EQ(m_view->m_scrollMargin, 0.4f);
}

TEST_F(DocViewTest, ScrollRateZeroJumpsAndOneGlides)
{
    SetText(Lines(1000));
    m_settings->SetInt("ScrollRate", 0);
    // With rate 0 one frame lands on the target exactly.
    FreeResult(m_view->HandleCommand("test", "VScroll", "2000"));
    Frame();
    EXPECT_FLOAT_EQ(m_view->m_vScrollPos, 2000);

    m_settings->SetString("ScrollRate", "1");  // text is not a rate: the default 1 applies
    // VScroll adds to the target, so it becomes 3000. At rate 1 a single frame leaves the position
    // between the old 2000 and the new 3000.
    FreeResult(m_view->HandleCommand("test", "VScroll", "1000"));
    Frame();
    EXPECT_GT(m_view->m_vScrollPos, 2000);
    EXPECT_LT(m_view->m_vScrollPos, 3000);
}

// Ctrl+End in a long file: at hundreds of frames a second the view glides to
// the end and stops exactly on its target.
TEST_F(DocViewTest, ScrollingToTheEndOfALongDocumentArrives)
{
    SetText(Lines(50000));
    m_document->SetCursor(0, 49999, false);
    const int kMaxFrames = 5000;
    int frames = 0;
    // One frame at 500 Hz sets the target near the last line. The loop then counts frames until
    // the position equals the target exactly, not just nearly.
    Frame(1.0 / 500);
    EXPECT_GT(m_view->m_vScrollTarget, 49000.0 * LineHeight());
    while (m_view->m_vScrollPos != m_view->m_vScrollTarget && frames < kMaxFrames) {
        Frame(1.0 / 500);
        ++frames;
    }
    EXPECT_LT(frames, kMaxFrames);
    EXPECT_EQ(m_view->m_vScrollPos, m_view->m_vScrollTarget);
}

TEST_F(DocViewTest, ScrollCommandsMoveTheTargets)
{
    SetText(Lines(1000));
    // No frame runs here, so the target keeps -5 unclamped; the clamp is applied by Frame.
    FreeResult(m_view->HandleCommand("HScrollBar", "HScroll", "30"));
    FreeResult(m_view->HandleCommand("VScrollBar", "VScroll", "-5"));
    EXPECT_FLOAT_EQ(m_view->m_hScrollTarget, 30);
    EXPECT_FLOAT_EQ(m_view->m_vScrollTarget, -5);
    // VScrollLine adds whole lines, 3 * LineHeight pixels, to the current target.
    FreeResult(m_view->HandleCommand("test", "VScrollLine", "3"));
    EXPECT_FLOAT_EQ(m_view->m_vScrollTarget, -5 + 3.0f * LineHeight());
}

TEST_F(DocViewTest, PageDownMovesCursorAndTargetByTheVisibleLines)
{
    SetText(Lines(1000));
    m_document->SetCursor(2, 10, false);
    Frame();
    float before = m_view->m_vScrollTarget;
    // A page is the number of whole lines in the 400-pixel view.
    int page = kViewHeight / LineHeight();
    // The select=true argument makes the move extend a selection. The cursor keeps its column
    // while both the cursor and the target drop by one page.
    EXPECT_EQ(m_view->HandleCommand("test", "PageDown", "select=true"), g_nothing);
    EXPECT_EQ(m_document->m_cursorY, 10 + page);
    EXPECT_EQ(m_document->m_cursorX, 2);
    EXPECT_TRUE(m_document->m_selecting);
    EXPECT_FLOAT_EQ(m_view->m_vScrollTarget, before + page * LineHeight());
    // PageUp with no argument moves back one page and leaves selecting off.
    EXPECT_EQ(m_view->HandleCommand("test", "PageUp", nullptr), g_nothing);
    EXPECT_EQ(m_document->m_cursorY, 10);
    EXPECT_FALSE(m_document->m_selecting);
}

TEST_F(DocViewTest, TheViewCannotScrollPastTheEnd)
{
    SetText(Lines(50));
    // A target far past the end is clamped at the next frame to lines * lineHeight - 100.
    FreeResult(m_view->HandleCommand("test", "VScroll", "100000"));
    Frame();
    EXPECT_FLOAT_EQ(m_view->m_vScrollTarget,
                    static_cast<float>(m_document->GetLineCount() * LineHeight() - 100));
}

struct DisplayTabsCase {
    const char* argument;
    int stored;
};

class DisplayTabsCommandTest : public DocViewTest, public testing::WithParamInterface<DisplayTabsCase> {};

TEST_P(DisplayTabsCommandTest, StoresTheSettingOrOneWhenOutOfRange)
{
    EXPECT_EQ(m_view->HandleCommand("test", "displaytabs", GetParam().argument), g_nothing);
    // The default of -99 shows whether anything was stored. Arguments outside 0 to 2 store 1.
    EXPECT_EQ(m_settings->GetInt("DisplayTabs", -99), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Values, DisplayTabsCommandTest,
                         testing::Values(DisplayTabsCase{"0", 0}, DisplayTabsCase{"2", 2},
                                         DisplayTabsCase{"7", 1}, DisplayTabsCase{"-1", 1}));

TEST_F(DocViewTest, OtherCommandsGoToTheDocument)
{
    SetText("abc");
    m_document->SetCursor(2, 0, false);
    // The view hands commands it does not handle to the document. The returned text is freed by
    // the caller.
    char* result = m_view->HandleCommand("test", "GetCursorX", nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, "2");
    FreeResult(result);
    // A value of 5 for DisplayTrailingSpace is stored as 1. A command no receiver knows returns
    // nullptr, not g_nothing.
    EXPECT_EQ(m_view->HandleCommand("test", "DisplayTrailingSpace", "5"), g_nothing);
    EXPECT_EQ(m_settings->GetInt("DisplayTrailingSpace", -1), 1);
    EXPECT_EQ(m_view->HandleCommand("test", "NoSuchCommandAnywhere", nullptr), nullptr);
}

TEST_F(DocViewTest, ScrollMarginIsClampedIntoItsRange)
{
    // The margin is clamped to the range 0.035 to 0.5, at both ends.
    m_view->SetScrollMargin(0.9f);
    EXPECT_FLOAT_EQ(m_view->m_scrollMargin, 0.5f);
    m_view->SetScrollMargin(0.0f);
    EXPECT_FLOAT_EQ(m_view->m_scrollMargin, 0.035f);
}

}  // namespace
