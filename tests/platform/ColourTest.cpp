// Colour arithmetic and the HSV round trip.
#include "platform/Colour.h"

#include <gtest/gtest.h>

#include <ostream>

// Casting each channel to int makes gtest show a failed comparison of colours as four numbers in
// parentheses rather than as raw byte characters.
std::ostream& operator<<(std::ostream& out, const Colour& c)
{
    return out << "(" << int(c.m_r) << ", " << int(c.m_g) << ", " << int(c.m_b) << ", " << int(c.m_a) << ")";
}

namespace {

// The result is computed while the parameter list is built at instantiation, so each test body
// only compares two finished colours.
struct ArithmeticCase {
    const char* name;
    Colour result;
    Colour expected;
};

class ColourArithmeticTest : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(ColourArithmeticTest, GivesTheExpectedChannels)
{
    EXPECT_EQ(GetParam().result, GetParam().expected);
}

// Applies a method that changes a colour to a copy and returns the copy, so in-place operations
// fit the same value table; the captureless lambdas below convert to this function pointer.
Colour InPlace(Colour c, void (*change)(Colour&))
{
    change(c);
    return c;
}

// Worked numbers: Add gives 200+100=300, clamped to 255, and keeps the first alpha (7). Divide by
// 1.4 truncates 100/1.4≈71.4 to 71. Blend by 0.25 moves 200 toward 0 by 50 to give 150, and alpha
// 0 toward 200 to give 50. ScaleInPlace(0) leaves the colour as it was, while Scale(0) gives black
// with the alpha kept.
INSTANTIATE_TEST_SUITE_P(
    Operations, ColourArithmeticTest,
    testing::Values(
        ArithmeticCase{"AddSaturatesAndKeepsFirstAlpha",
                       Colour::Add(Colour(200, 10, 0, 7), Colour(100, 20, 5, 99)), Colour(255, 30, 5, 7)},
        ArithmeticCase{"SubtractStopsAtZero",
                       Colour::Subtract(Colour(10, 100, 50, 7), Colour(20, 30, 50, 99)), Colour(0, 70, 0, 7)},
        ArithmeticCase{"AddInPlaceKeepsAlpha",
                       InPlace(Colour(250, 1, 2, 9), [](Colour& c) { c.AddInPlace(Colour(10, 1, 1, 200)); }),
                       Colour(255, 2, 3, 9)},
        ArithmeticCase{"AddSignedClampsBothWays",
                       InPlace(Colour(5, 250, 100, 9), [](Colour& c) { c.AddSigned(-10, 10, -20); }),
                       Colour(0, 255, 80, 9)},
        ArithmeticCase{"ScaleZeroIsBlackWithAlpha", Colour(10, 20, 30, 40).Scale(0), Colour(0, 0, 0, 40)},
        ArithmeticCase{"ScaleTwoSaturates", Colour(200, 100, 0, 255).Scale(2), Colour(255, 200, 0, 255)},
        ArithmeticCase{"ScaleNegativeUnchanged", Colour(1, 2, 3, 4).Scale(-1), Colour(1, 2, 3, 4)},
        ArithmeticCase{"ScaleInPlaceZeroUnchanged",
                       InPlace(Colour(10, 20, 30, 40), [](Colour& c) { c.ScaleInPlace(0); }),
                       Colour(10, 20, 30, 40)},
        ArithmeticCase{"ScaleInPlaceHalves",
                       InPlace(Colour(10, 21, 30, 40), [](Colour& c) { c.ScaleInPlace(0.5f); }),
                       Colour(5, 10, 15, 40)},
        ArithmeticCase{"DivideTruncates", Colour(140, 14, 100, 3).Divide(1.4f), Colour(100, 10, 71, 3)},
        ArithmeticCase{
            "BlendMovesAllFourChannels",
            InPlace(Colour(0, 100, 200, 0), [](Colour& c) { c.Blend(Colour(100, 100, 0, 200), 0.25f); }),
            Colour(25, 100, 150, 50)}),
    [](const testing::TestParamInfo<ArithmeticCase>& info) { return info.param.name; });

// The expected values show weights of 30, 59 and 11 per hundred for red, green and blue; white
// coming back as exactly 255 shows they add up to a whole.
TEST(ColourTest, BrightnessWeighsGreenMost)
{
    EXPECT_EQ(Colour(255, 255, 255).Brightness(), 255);
    EXPECT_EQ(Colour(100, 0, 0).Brightness(), 30);
    EXPECT_EQ(Colour(0, 100, 0).Brightness(), 59);
    EXPECT_EQ(Colour(0, 0, 100).Brightness(), 11);
}

// Hue, saturation and value are the bytes ToHSV is expected to leave in m_r, m_g and m_b.
struct HsvCase {
    Colour rgb;
    int hue, saturation, value;
};

class ColourHsvTest : public testing::TestWithParam<HsvCase> {};

// ToHSV and FromHSV convert in place through the same four channel fields, and alpha must pass
// through both untouched.
TEST_P(ColourHsvTest, ToHsvThenBackGivesTheColourAgain)
{
    Colour c = GetParam().rgb;
    c.ToHSV();
    EXPECT_EQ(c.m_r, GetParam().hue);
    EXPECT_EQ(c.m_g, GetParam().saturation);
    EXPECT_EQ(c.m_b, GetParam().value);
    EXPECT_EQ(c.m_a, GetParam().rgb.m_a);
    c.FromHSV();
    // A full turn of hue fits in one byte, so rounding in the hue can move the channels by a few
    // steps on the way back.
    EXPECT_NEAR(c.m_r, GetParam().rgb.m_r, 4);  // hue bytes lose a little
    EXPECT_NEAR(c.m_g, GetParam().rgb.m_g, 4);
    EXPECT_NEAR(c.m_b, GetParam().rgb.m_b, 4);
}

// On the one-byte hue scale, green sits a third of the way round (85) and blue two thirds (170).
// Pink works out to a hue below zero and is expected to wrap to 235. Grey has saturation 0 and hue
// 0, and its value is its largest channel, 128.
INSTANTIATE_TEST_SUITE_P(Colours, ColourHsvTest,
                         testing::Values(HsvCase{Colour(255, 0, 0, 255), 0, 255, 255},
                                         HsvCase{Colour(0, 255, 0, 17), 85, 255, 255},
                                         HsvCase{Colour(0, 0, 255, 255), 170, 255, 255},
                                         HsvCase{Colour(255, 0, 128, 255), 235, 255,
                                                 255},  // negative h wraps
                                         HsvCase{Colour(128, 128, 128, 255), 0, 0, 128}));

TEST(ColourTest, BlackStaysBlackThroughHsv)
{
    Colour c(0, 0, 0, 5);
    c.ToHSV();
    EXPECT_EQ(c, Colour(0, 0, 0, 5));
    // Hue 12 and saturation 34 must not leak into the result once the value byte is 0.
    c.Set(12, 34, 0, 5);  // a value of zero means black whatever the hue
    c.FromHSV();
    EXPECT_EQ(c, Colour(0, 0, 0, 5));
}

// Halving the saturation and value bytes must keep the hue byte within 2 and keep the channel
// order that makes the colour orange.
TEST(ColourTest, HalvingSaturationAndValueOfOrangeKeepsItsHue)
{
    Colour orange(200, 100, 50, 255);
    Colour dimmed = orange;
    dimmed.ToHSV();
    int hue = dimmed.m_r;
    dimmed.m_g /= 2;
    dimmed.m_b /= 2;
    dimmed.FromHSV();
    // Darker and greyer ...
    EXPECT_LT(dimmed.Brightness(), orange.Brightness());
    // The gap between the red and blue channels measures how saturated the colour is, so it has to
    // shrink.
    EXPECT_LT(dimmed.m_r - dimmed.m_b, orange.m_r - orange.m_b);
    // ... but the same hue and still orange: red above green above blue.
    Colour back = dimmed;
    back.ToHSV();
    EXPECT_NEAR(back.m_r, hue, 2);
    EXPECT_GT(dimmed.m_r, dimmed.m_g);
    EXPECT_GT(dimmed.m_g, dimmed.m_b);
}

}  // namespace
