// The interface's scale factor: which source wins, which values count, and the
// pixel lengths and widget metrics that follow from it.
#include "GuiTestSupport.h"

#include "gui/Menu.h"
#include "gui/MenuItem.h"
#include "gui/UiScale.h"
#include "gui/VScrollBar.h"
#include "platform/Font.h"

#include <gtest/gtest.h>

namespace {

// The resource texts hold an Xft.dpi line after a tab or a space, with other lines around it.
const char* const kDpi192 = "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n";
const char* const kDpi144 = "*customization:\t-color\nXft.dpi: 144\n";
// The value is not a number, so no DPI comes from it.
const char* const kDpiBroken = "Xft.dpi:\tlots\n";
// Keys that only contain Xft.dpi, with a suffix or prefix, do not count as the Xft.dpi line.
const char* const kOtherDpi = "Xft.dpiX:\t300\nfoo.Xft.dpi:\t240\n";

struct SourceCase {
    const char* name;
    const char* setting;
    const char* gdk;
    const char* qt;
    const char* resources;
    float expected;
};

// The order is the setting, then the GDK scale, then the Qt factor, then Xft.dpi divided by 96
// (192 gives 2, 144 gives 1.5), then 1. A value that is not a number, has trailing text, or is too
// small or large (0.1, 20, a DPI of 20) is passed over for the next source. A setting of 1 still
// wins over a high DPI.
const SourceCase kSourceCases[] = {
    {"NothingGivesOne", nullptr, nullptr, nullptr, nullptr, 1.0f},
    {"EmptyTextsGiveOne", "", "", "", "", 1.0f},
    {"XftDpiAlone", nullptr, nullptr, nullptr, kDpi192, 2.0f},
    {"XftDpiFraction", nullptr, nullptr, nullptr, kDpi144, 1.5f},
    {"XftDpiNotANumber", nullptr, nullptr, nullptr, kDpiBroken, 1.0f},
    {"OtherResourcesIgnored", nullptr, nullptr, nullptr, kOtherDpi, 1.0f},
    {"QtBeatsXft", nullptr, nullptr, "1.25", kDpi192, 1.25f},
    {"GdkBeatsQtAndXft", nullptr, "3", "1.25", kDpi192, 3.0f},
    {"SettingBeatsAll", "1.75", "3", "1.25", kDpi192, 1.75f},
    {"SettingOneBeatsHighDpi", "1", nullptr, nullptr, kDpi192, 1.0f},
    {"BadSettingFallsToGdk", "big", "2", nullptr, kDpi144, 2.0f},
    {"TooSmallSettingFallsToQt", "0.1", nullptr, "2", nullptr, 2.0f},
    {"TooLargeGdkFallsToXft", nullptr, "20", nullptr, kDpi144, 1.5f},
    {"TrailingJunkIgnored", nullptr, "2x", nullptr, kDpi144, 1.5f},
    {"TinyDpiIgnored", nullptr, nullptr, nullptr, "Xft.dpi:\t20\n", 1.0f},
};

class UiScaleSourceTest : public testing::TestWithParam<SourceCase> {};

TEST_P(UiScaleSourceTest, StrongestUsableSourceWins)
{
    const SourceCase& c = GetParam();
    UiScaleSources sources;
    sources.setting = c.setting;
    sources.gdkScale = c.gdk;
    sources.qtScaleFactor = c.qt;
    sources.xResources = c.resources;
    EXPECT_FLOAT_EQ(c.expected, ChooseUiScale(sources));
}

// Each case is named by its name field, so failures name the source order they test.
INSTANTIATE_TEST_SUITE_P(Sources, UiScaleSourceTest, testing::ValuesIn(kSourceCases),
                         [](const testing::TestParamInfo<SourceCase>& info) { return info.param.name; });

TEST(XftDpiOfResources, ReadsOnlyTheXftDpiLine)
{
    EXPECT_FLOAT_EQ(192.0f, XftDpiOfResources(kDpi192));
    EXPECT_FLOAT_EQ(144.0f, XftDpiOfResources(kDpi144));
    // No whitespace is needed after the colon.
    EXPECT_FLOAT_EQ(120.0f, XftDpiOfResources("Xft.dpi:120"));
    EXPECT_FLOAT_EQ(0.0f, XftDpiOfResources(kOtherDpi));
    // A null text, an empty one, or one with no exact Xft.dpi key gives 0.
    EXPECT_FLOAT_EQ(0.0f, XftDpiOfResources(nullptr));
    EXPECT_FLOAT_EQ(0.0f, XftDpiOfResources(""));
}

// Restores the factor whatever a test set.
class ScaledTest : public GuiTest {
protected:
    void TearDown() override
    {
        // The factor is process-wide state, so it is set back to 1 before the next test runs.
        SetUiScale(1.0f);
        GuiTest::TearDown();
    }
};

TEST_F(ScaledTest, LengthsFollowTheFactor)
{
    struct {
        float factor;
        int px;
        int expected;
    } cases[] = {{1.0f, 15, 15}, {2.0f, 15, 30}, {2.0f, 1, 2}, {1.5f, 15, 23},
                 {1.25f, 4, 5},  {0.5f, 1, 1},   {3.0f, 0, 0}, {2.0f, -3, -6}};
    for (const auto& c : cases) {
        SetUiScale(c.factor);
        EXPECT_EQ(c.expected, Scaled(c.px)) << c.factor << " x " << c.px;
    }
}

TEST_F(ScaledTest, SettingInLocalSettingsIsReadAtStart)
{
    WriteLocalSettings("UiScale = 2\n");
    InitialiseUiScale();
    EXPECT_FLOAT_EQ(2.0f, GetUiScale());
    WriteLocalSettings("UiScale = 1.5\n");
    InitialiseUiScale();
    EXPECT_FLOAT_EQ(1.5f, GetUiScale());
    // A factor of 1.5 is not whole.
    EXPECT_FALSE(IsUiScaleWhole());
}

TEST_F(ScaledTest, FontLinesAreExactlyTwiceAsTallAtTwo)
{
    Font single;
    ASSERT_TRUE(single.Create("Monospace", 10, true));
    // A font takes the factor in force when it is created, so the two fonts are made before and
    // after the change.
    SetUiScale(2.0f);
    Font twice;
    ASSERT_TRUE(twice.Create("Monospace", 10, true));
    // The factor is set back before the checks, so a failed check does not leave it at 2.
    SetUiScale(1.0f);
    EXPECT_EQ(2 * single.GetHeight(), twice.GetHeight());
    EXPECT_NEAR(2 * single.GetAverageWidth(), twice.GetAverageWidth(), 1);
}

TEST_F(ScaledTest, ScrollBarAndMenuRowDoubleAtTwo)
{
    SetUiScale(1.0f);
    // The shared font is recreated after each change of factor, since a font takes the factor when
    // it is created and the menu rows depend on it.
    g_propFont->Create("Sans", 8);
    VScrollBar single(nullptr);
    Menu singleMenu("Single", nullptr);
    singleMenu.AddItem(new MenuItem("Item", "X", "Y", 0));
    singleMenu.AddItem(new MenuItem("Next", "X", "Y", 0));
    singleMenu.SetRect(0, 0, -1, -1);
    int singleRow = singleMenu.m_items.GetData(1)->m_y - singleMenu.m_items.GetData(0)->m_y;

    SetUiScale(2.0f);
    g_propFont->Create("Sans", 8);
    VScrollBar twice(nullptr);
    Menu twiceMenu("Twice", nullptr);
    twiceMenu.AddItem(new MenuItem("Item", "X", "Y", 0));
    twiceMenu.AddItem(new MenuItem("Next", "X", "Y", 0));
    twiceMenu.SetRect(0, 0, -1, -1);
    int twiceRow = twiceMenu.m_items.GetData(1)->m_y - twiceMenu.m_items.GetData(0)->m_y;

    EXPECT_EQ(2 * single.m_width, twice.m_width);
    // The font's hinting may round its height by a pixel either way.
    EXPECT_NEAR(2 * singleRow, twiceRow, 2);
    // TearDown resets only the factor, so the shared font is recreated at 1 here as well.
    SetUiScale(1.0f);
    g_propFont->Create("Sans", 8);
}

}  // namespace
