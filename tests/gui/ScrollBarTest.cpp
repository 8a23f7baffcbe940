// The scroll bars' geometry and the commands their arrows, tracks and thumbs send.
#include "GuiTestSupport.h"

#include "app/MainLoop.h"
#include "core/StringHelpers.h"
#include "gui/BlankWindow.h"
#include "gui/HScrollBar.h"
#include "gui/VScrollBar.h"

#include <cstdlib>
#include <vector>

namespace {

// An owner that scrolls as a text view does: it clamps and gives the position back.
class ScrollingOwner : public BlankWindow {
public:
    ScrollingOwner() : BlankWindow("Owner", nullptr) {}

    // Every amount is recorded. For VScroll it is also added to the linked bar's position and
    // clamped to 0..m_range, so a bar that overshoots is held at its end, as with a text view:
    // with range 100, position 90 and amount 20, the bar is set to 100. HScroll is only recorded,
    // so any change to the horizontal bar's position that a test checks is made by the bar itself.
    char* HandleCommand(const char*, const char* command, const char* args) override
    {
        int amount = atoi(args);
        if (EqualsNoCase(command, "VScroll")) {
            m_vertical.push_back(amount);
            if (m_vBar) {
                int position = m_vBar->m_position + amount;
                position = position < 0 ? 0 : position > m_vBar->m_range ? m_vBar->m_range : position;
                m_vBar->SetPosition(position);
            }
        } else if (EqualsNoCase(command, "HScroll")) {
            m_horizontal.push_back(amount);
        }
        // g_nothing for every command, whether or not it was one of the two handled above.
        return g_nothing;
    }

    // Amounts in the order the bars sent them, one list per direction.
    std::vector<int> m_vertical;
    std::vector<int> m_horizontal;
    // Null until SetUpVertical links it; while null, VScroll amounts are recorded but move
    // nothing.
    VScrollBar* m_vBar = nullptr;
};

class ScrollBarTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateGui(false);
    }

    // Advances only the bars, as their owner would.
    void BarFrame()
    {
        // Only the two bars are advanced after the input frame, so no other widget takes the press
        // first; the cursor shape's frame is begun before they run.
        NextInputFrame();
        m_gui->m_cursorShape.BeginFrame();
        m_vBar.Advance();
        m_hBar.Advance();
    }
    void Press(int x, int y)
    {
        // Each press is stamped a second after the one before, so consecutive presses in a test
        // are apart in time.
        m_now += 1.0;
        Send(WindowMessageType::MouseMove, 0, x, y);
        Send(WindowMessageType::ButtonDown, MouseLeft);
        BarFrame();
    }
    void Release()
    {
        Send(WindowMessageType::ButtonUp, MouseLeft);
        BarFrame();
    }
    void SetUpVertical(int height, int range, int page, int position)
    {
        m_owner.m_vBar = &m_vBar;
        m_vBar.SetRect(0, 0, 15, height);
        m_vBar.SetRange(range);
        m_vBar.SetPageSize(page);
        // Set directly rather than through SetPosition, so the case starts from exactly this
        // position.
        m_vBar.m_position = position;
        // Moved far from the vertical bar's area, so its arrows and track never catch a press
        // meant for the vertical bar.
        m_hBar.SetRect(500, 900, 400, 20);  // out of the way
    }

    ScrollingOwner m_owner;
    VScrollBar m_vBar{&m_owner};
    HScrollBar m_hBar{&m_owner};
};

TEST_F(ScrollBarTest, TheVerticalThumbFollowsPositionAndPageAndIsAtLeast16Long)
{
    struct Case {
        int height, range, page, position;
        int top, bottom;
    };
    // The top is the button size (15, the bar's width) plus position times the pixels per unit
    // noted beside each case, and the bottom adds the page times the same. In the third case: 15 +
    // 5 × 7 = 50 and 50 + 5 × 7 = 85.
    const Case cases[] = {
        {200, 1000, 10, 0, 15, 31},   // 1.67 pixels of page: the minimum of 16
        {200, 100, 50, 50, 98, 181},  // p = 1.67
        {103, 10, 5, 5, 50, 85},      // p = 7
        {103, 10, 5, 10, 85, 120},
    };
    for (const Case& c : cases) {
        SetUpVertical(c.height, c.range, c.page, c.position);
        EXPECT_EQ(m_vBar.ThumbTop(), c.top) << c.height << " " << c.range;
        EXPECT_EQ(m_vBar.ThumbBottom(), c.bottom) << c.height << " " << c.range;
    }
}

TEST_F(ScrollBarTest, TheHorizontalThumbAndItsArrowAndPageClicks)
{
    m_vBar.SetRect(900, 0, 15, 100);
    m_hBar.SetRect(0, 0, 400, 20);
    m_hBar.SetRange(1000);
    m_hBar.SetPageSize(100);
    // The button size is the bar's thickness, 20 here.
    EXPECT_EQ(m_hBar.m_buttonSize, 20);
    EXPECT_EQ(m_hBar.ThumbLeft(), 20);
    EXPECT_EQ(m_hBar.ThumbRight(), 20 + 36 - 1);
    const int clicks[] = {5, 395, 200};
    for (int x : clicks) {
        Press(x, 10);
        Release();
    }
    // Clicks on the arrows (5 and 395) send ∓30; the track click right of the thumb sends +35,
    // which is ThumbRight − ThumbLeft = 55 − 20.
    EXPECT_EQ(m_owner.m_horizontal, (std::vector<int>{-30, 30, 35}));
    m_hBar.SetPosition(500);
    Press(100, 10);  // left of the thumb: minus its length
    EXPECT_EQ(m_owner.m_horizontal.back(), -35);
}

TEST_F(ScrollBarTest, AHeldArrowScrollsAtTheArrowSpeed)
{
    SetUpVertical(300, 100, 20, 40);
    m_vBar.m_arrowSpeed = 390;
    // With 390 units a second over 0.01 s frames each frame is worth 3.9, sent as 3; the press
    // frame and the next one give two sends.
    g_advanceTime = 0.01;
    Press(7, 5);
    BarFrame();
    EXPECT_EQ(m_owner.m_vertical, (std::vector<int>{-3, -3}));
    Release();

    m_owner.m_vertical.clear();
    m_vBar.m_arrowSpeed = 1;
    Press(7, 295);
    BarFrame();
    // At 1 unit a second a frame is worth 0.01, which truncates to 0, so the down arrow at 295
    // sends nothing.
    EXPECT_TRUE(m_owner.m_vertical.empty());
    g_advanceTime = 0.0;
}

TEST_F(ScrollBarTest, ATrackClickScrollsAPageAndRepeatsWhileHeld)
{
    // p = 2.67: the thumb starts at 228 and stays below the mouse while it scrolls up.
    SetUpVertical(300, 100, 10, 80);
    EXPECT_EQ(m_vBar.ThumbTop(), 228);
    Press(7, 60);
    EXPECT_EQ(m_owner.m_vertical, (std::vector<int>{-10}));
    for (int i = 0; i < 20; ++i)
        BarFrame();  // one second held
    // While the button is held the page step repeats, and each repeat is the page size, 10, not a
    // pixel length.
    EXPECT_GE(m_owner.m_vertical.size(), 3u);
    for (int amount : m_owner.m_vertical)
        EXPECT_EQ(amount, -10);
    Release();

    m_owner.m_vertical.clear();
    m_vBar.m_position = 40;
    Press(7, 250);
    // With position 40 the thumb sits near 121, so 250 is below it and the page goes down.
    EXPECT_EQ(m_owner.m_vertical, (std::vector<int>{10}));
}

TEST_F(ScrollBarTest, DraggingTheVerticalThumbScrollsByTheDistanceAndStopsAtTheRange)
{
    SetUpVertical(300, 100, 20, 40);
    Press(7, 140);
    // A press on the thumb (its top near 121) captures the mouse for the bar, so moves outside it
    // still drag.
    EXPECT_EQ(MouseOwner(), &m_vBar);
    EXPECT_TRUE(m_vBar.m_dragging);
    Send(WindowMessageType::MouseMove, 0, 7, 167);
    BarFrame();
    ASSERT_EQ(m_owner.m_vertical.size(), 1u);
    EXPECT_EQ(m_owner.m_vertical[0], 10);  // trunc(27 / 2.67)
    BarFrame();                            // the anchor moved with the thumb: nothing more
    EXPECT_EQ(m_owner.m_vertical.size(), 1u);

    Send(WindowMessageType::MouseMove, 0, 7, 900);
    BarFrame();
    // The mouse far below asks for more than is left: the bar sends 50, what takes position 50 to
    // the range of 100, and the owner's clamp sets exactly 100.
    EXPECT_EQ(m_owner.m_vertical.back(), 50);
    EXPECT_EQ(m_vBar.m_position, 100);
    Release();
    // The drag ends only in the frame after the release has been seen.
    BarFrame();
    EXPECT_FALSE(m_vBar.m_dragging);
}

TEST_F(ScrollBarTest, DraggingTheHorizontalThumbStopsShortOfTheEnd)
{
    m_vBar.SetRect(900, 0, 15, 100);
    m_hBar.SetRect(0, 0, 400, 20);
    m_hBar.SetRange(1000);
    m_hBar.SetPageSize(100);
    Press(30, 10);
    // The offset of the press inside the thumb: 30 − ThumbLeft 20.
    EXPECT_EQ(m_hBar.m_dragRef, 10);
    Send(WindowMessageType::MouseMove, 0, 400, 10);
    BarFrame();
    // Dragging to the far right moves the position to 820, short of the range of 1000, and the bar
    // sets that position itself since the owner ignores HScroll.
    EXPECT_EQ(m_owner.m_horizontal, (std::vector<int>{1000 - 180}));
    EXPECT_EQ(m_hBar.m_position, 820);
    Send(WindowMessageType::MouseMove, 0, 10, 10);
    BarFrame();
    EXPECT_EQ(m_hBar.m_position, 0);
}

TEST_F(ScrollBarTest, WhileAnotherWidgetHoldsTheMouseOnlyTheHorizontalClicksWork)
{
    BlankWindow other("Other", nullptr);
    SetUpVertical(300, 100, 20, 40);
    m_hBar.SetRect(0, 400, 400, 20);
    m_hBar.SetRange(1000);
    m_hBar.SetPageSize(100);
    for (int y : {60, 140}) {
        SetMouseOwner(&other);
        Press(7, y);
        Release();
    }
    EXPECT_TRUE(m_owner.m_vertical.empty());
    EXPECT_FALSE(m_vBar.m_dragging);

    for (int x : {395, 30}) {
        SetMouseOwner(&other);
        Press(x, 410);
        EXPECT_FALSE(m_hBar.m_dragging);
        Release();
    }
    // While another widget owns the mouse, neither vertical track nor thumb reacts and the
    // horizontal thumb does not start a drag; only the horizontal arrow at 395 sends its 30.
    EXPECT_EQ(m_owner.m_horizontal, (std::vector<int>{30}));
}

}  // namespace
