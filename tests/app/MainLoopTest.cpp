// What each frame draws, the sleep between frames, the frame time and the
// frame-rate counter, driven with explicit times.
#include "app/MainLoop.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs frames at the given times; answers a string of 'F' (the whole tree
// drawn), 'B' (the caret alone) and '.' (nothing) per frame.
std::string Frames(MainLoop& loop, double start, double step, int count, bool leftHeld = false)
{
    std::string pattern;
    for (int i = 0; i < count; ++i) {
        double now = start + i * step;
        MainLoop::FrameKind kind = loop.ChooseFrame(now, leftHeld);
        loop.FinishFrame(kind, now);
        pattern += kind == MainLoop::FrameKind::Full ? 'F' : kind == MainLoop::FrameKind::Blink ? 'B' : '.';
    }
    return pattern;
}

TEST(FrameChoiceTest, FiveWholeFramesAfterActivityThenNothingAtRest)
{
    MainLoop loop;
    // 30 ms frames for a second: no repaint on a timer once the busy frames are over.
    EXPECT_EQ(Frames(loop, 100.0, 0.03, 34), "FFFFF" + std::string(29, '.'));
    EXPECT_EQ(Frames(loop, 101.0, 0.5, 20), std::string(20, '.'));
}

TEST(FrameChoiceTest, RequestRenderRestartsTheBusyFrames)
{
    MainLoop loop;
    g_mainLoop = &loop;
    Frames(loop, 100.0, 0.02, 8);
    RequestRender();
    EXPECT_EQ(loop.m_renderCounter, 0);
    EXPECT_EQ(Frames(loop, 100.2, 0.001, 7), "FFFFF..");
    g_mainLoop = nullptr;
}

TEST(FrameChoiceTest, AHeldLeftButtonDrawsEveryFrame)
{
    MainLoop loop;
    Frames(loop, 100.0, 0.001, 10);
    EXPECT_EQ(Frames(loop, 100.01, 0.001, 20, true), std::string(20, 'F'));
    EXPECT_EQ(loop.m_renderCounter, 1);  // reset each frame, then counted
}

// A render asked for a later time is one whole frame at that time: not before,
// and not again after it; the earliest of several requests comes first.
TEST(FrameChoiceTest, ARenderAskedForLaterComesOnceAtItsTime)
{
    MainLoop loop;
    g_mainLoop = &loop;
    Frames(loop, 100.0, 0.01, 10);
    RequestRenderAt(100.5);
    RequestRenderAt(100.8);
    EXPECT_EQ(Frames(loop, 100.2, 0.1, 10), "...F..F...");
    g_mainLoop = nullptr;
}

TEST(LoopSleepTest, SleepsUntilTheNextThingDue)
{
    MainLoop loop;
    // Busy: about a millisecond.
    EXPECT_LE(loop.SecondsUntilNextFrame(100.0), 0.001);
    Frames(loop, 100.0, 0.01, 10);
    // At rest with nothing due: the longest sleep.
    EXPECT_DOUBLE_EQ(loop.SecondsUntilNextFrame(100.2), MainLoop::kLongestSleepSeconds);
    EXPECT_EQ(loop.WaitMilliseconds(100.2), static_cast<int>(MainLoop::kLongestSleepSeconds * 1000));
    // A render asked for: until then, rounded up to whole milliseconds for the wait.
    loop.RequestRenderAt(100.5005);
    EXPECT_NEAR(loop.SecondsUntilNextFrame(100.2), 0.3005, 1e-9);
    EXPECT_EQ(loop.WaitMilliseconds(100.2), 301);
    // Past due: no sleep at all.
    EXPECT_DOUBLE_EQ(loop.SecondsUntilNextFrame(101.0), 0.0);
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
