// The frame log's lines: the phases of a frame in milliseconds and, for each
// key press, the time from its arrival to the end of the frame that showed it.
#include "platform/FrameLog.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

FrameTimes Times(double start)
{
    FrameTimes times;
    times.start = start;
    times.inputEnd = start + 0.0001;
    times.layoutEnd = start + 0.0006;
    times.drawEnd = start + 0.0026;
    times.presentEnd = start + 0.003;
    times.drawn = "full";
    times.rects = 2;
    times.area = 12345;
    return times;
}

TEST(FrameLogTest, ALineHoldsEachPhaseInMilliseconds)
{
    EXPECT_EQ(FrameLog::FormatLine(7, Times(12.5), {}),
              "frame=7 at=12.500000 input=0.100 layout=0.500 draw=2.000 present=0.400 drawn=full rects=2 "
              "area=12345");
}

TEST(FrameLogTest, KeyPressesAreMeasuredToTheEndOfTheFrame)
{
    // Arrived 5 ms and 1.25 ms before the frame ended (at 12.503).
    EXPECT_EQ(FrameLog::FormatLine(1, Times(12.5), {12.498, 12.50175}),
              "frame=1 at=12.500000 input=0.100 layout=0.500 draw=2.000 present=0.400 drawn=full rects=2 "
              "area=12345 keys=5.000,1.250");
}

TEST(FrameLogTest, AFrameThatDrawsNothingStillHasItsLine)
{
    FrameTimes times = Times(3.0);
    times.drawEnd = times.layoutEnd;
    times.presentEnd = times.layoutEnd;
    times.drawn = "none";
    times.rects = 0;
    times.area = 0;
    EXPECT_EQ(
        FrameLog::FormatLine(2, times, {}),
        "frame=2 at=3.000000 input=0.100 layout=0.500 draw=0.000 present=0.000 drawn=none rects=0 area=0");
}

TEST(FrameLogTest, WritesNumberedLinesAndReportsEachKeyOnce)
{
    TempDir temp;
    std::string path = temp.File("frames.log");
    FrameLog log;
    EXPECT_FALSE(log.IsOn());
    log.NoteKey(1.0);  // off: nothing is kept
    ASSERT_TRUE(log.Open(path.c_str()));
    log.NoteKey(9.999);
    log.WriteFrame(Times(10.0));
    log.WriteFrame(Times(10.1));
    log.Close();
    std::ifstream in(path);
    std::string first, second, third;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_FALSE(std::getline(in, third));
    EXPECT_EQ(first.rfind("frame=1 at=10.000000 ", 0), 0u) << first;
    EXPECT_NE(first.find(" keys=4.000"), std::string::npos) << first;
    EXPECT_EQ(second.rfind("frame=2 at=10.100000 ", 0), 0u) << second;
    EXPECT_EQ(second.find("keys="), std::string::npos) << second;
}

}  // namespace
