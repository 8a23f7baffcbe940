// The render throttle, the frame time and the frame-rate counter, driven with explicit times.
#include "app/MainLoop.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs frames at the given times; answers a string of 'R' (rendered) and '.' per frame.
std::string Frames(MainLoop& loop, double start, double step, int count, bool leftHeld = false)
{
    std::string pattern;
    for (int i = 0; i < count; ++i) {
        double now = start + i * step;
        bool render = loop.StartRenderStep(now, leftHeld);
        loop.FinishRenderStep(render, now);
        pattern += render ? 'R' : '.';
    }
    return pattern;
}

TEST(RenderThrottleTest, FiveFramesAfterActivityThenEveryPointTwoSeconds)
{
    MainLoop loop;
    // 30 ms frames: five busy frames, then the first frame more than 0.2 s after the last render.
    EXPECT_EQ(Frames(loop, 100.0, 0.03, 26), "RRRRR"
                                             "......R"
                                             "......R"
                                             "......R");
    EXPECT_GT(loop.m_renderCounter, 5);
}

TEST(RenderThrottleTest, RequestRenderRestartsTheBusyFrames)
{
    MainLoop loop;
    g_mainLoop = &loop;
    Frames(loop, 100.0, 0.02, 8);
    RequestRender();
    EXPECT_EQ(loop.m_renderCounter, 0);
    EXPECT_EQ(Frames(loop, 100.2, 0.001, 7), "RRRRR..");
    g_mainLoop = nullptr;
}

TEST(RenderThrottleTest, AHeldLeftButtonRendersEveryFrame)
{
    MainLoop loop;
    Frames(loop, 100.0, 0.001, 10);
    EXPECT_EQ(Frames(loop, 100.01, 0.001, 20, true), std::string(20, 'R'));
    EXPECT_EQ(loop.m_renderCounter, 1);  // reset each frame, then counted
}

TEST(MainLoopTest, AdvanceTimeIsTheTimeSinceThePreviousFrame)
{
    MainLoop loop;
    loop.AdvanceAt(50.0);
    EXPECT_DOUBLE_EQ(g_advanceTime, 0.0);  // the first frame takes no time
    loop.AdvanceAt(50.25);
    EXPECT_DOUBLE_EQ(g_advanceTime, 0.25);
    loop.AdvanceAt(50.26);
    EXPECT_NEAR(g_advanceTime, 0.01, 1e-9);
}

TEST(MainLoopTest, AnExitRequestEndsTheLoopAtTheNextAdvance)
{
    MainLoop loop;
    loop.AdvanceAt(1.0);
    EXPECT_FALSE(loop.IsExiting());
    loop.RequestExit();
    loop.AdvanceAt(1.1);
    EXPECT_TRUE(loop.IsExiting());
}

TEST(FrameRateCounterTest, ShowsTheCountOfTheLastCompleteSecond)
{
    FrameRateCounter counter;
    EXPECT_EQ(counter.GetFrameRate(), 0);
    for (int i = 0; i < 30; ++i)
        counter.CountFrame(0.505 + i * 0.02);  // 30 frames from 0.505 s to 1.085 s
    // The second ended at 1.0: the 26 frames up to and including the first after it.
    EXPECT_EQ(counter.GetFrameRate(), 26);
    EXPECT_DOUBLE_EQ(counter.GetSecondEnd(), 2.0);
    counter.CountFrame(1.5);
    counter.CountFrame(1.9);
    EXPECT_EQ(counter.GetFrameRate(), 26);
    counter.CountFrame(2.01);  // 4 + 3 frames since the last rollover
    EXPECT_EQ(counter.GetFrameRate(), 7);
    EXPECT_DOUBLE_EQ(counter.GetSecondEnd(), 3.0);
}

TEST(FrameRateCounterTest, RestartsAfterAPauseAndWhenTheClockGoesBack)
{
    FrameRateCounter counter;
    counter.CountFrame(10.0);  // more than 2 s past the end of the second
    EXPECT_DOUBLE_EQ(counter.GetSecondEnd(), 11.0);
    EXPECT_EQ(counter.GetFrameRate(), 1);
    counter.CountFrame(10.5);
    counter.CountFrame(11.5);  // less than 2 s past: the next second follows on
    EXPECT_DOUBLE_EQ(counter.GetSecondEnd(), 12.0);
    EXPECT_EQ(counter.GetFrameRate(), 2);
    counter.CountFrame(3.0);  // the clock went back
    EXPECT_DOUBLE_EQ(counter.GetSecondEnd(), 4.0);
}

}  // namespace
