// The theme colours from LocalSettings: the dark defaults, the light theme
// chosen by the background's brightness, and the lenient colour parsing.
#include "GuiTestSupport.h"

namespace {

class ThemeColoursTest : public GuiTest {};

// Settings text for LocalSettings, then the colours a GuiManager built from it must have.
struct ThemeCase {
    const char* settings;
    Colour windowBackground;
    Colour widgetBackground;
    Colour frame;
    Colour shade1;
    Colour shade4;
    Colour normalText;
    Colour highlight;
    Colour frameText;
};

TEST_F(ThemeColoursTest, ColoursFollowTheSettingsAndTheBrightnessRules)
{
    // In the dark cases the highlight is the background plus 25 per channel (50 gives 75, 80 gives
    // 105); in the light cases the widget background is the background minus 25 and the highlight
    // is it minus 10 (255 gives 230 and 245, 81 gives 56 and 71).
    const Colour grey200(200, 200, 200), black(0, 0, 0);
    // The default frame is 240 / 1.4 = 171, bright enough (170) for the light shades.
    const ThemeCase cases[] = {
        {"",
         {50, 50, 50},
         {50, 50, 50},
         {171, 171, 171},
         {217, 217, 217},
         {71, 71, 71},
         grey200,
         {75, 75, 75},
         black},
        {"GuiWindowBackgroundColour = 255,255,255\n",
         {255, 255, 255},
         {230, 230, 230},
         {240, 240, 240},
         {255, 255, 255},
         {100, 100, 100},
         {69, 69, 69},
         {245, 245, 245},
         black},
        {"GuiWindowBackgroundColour = 100\n",
         {100, 50, 50},
         {100, 50, 50},
         {171, 171, 171},
         {217, 217, 217},
         {71, 71, 71},
         grey200,
         {125, 75, 75},
         black},
        {"GuiWindowBackgroundColour = 80,80,80\n",
         {80, 80, 80},
         {80, 80, 80},
         {171, 171, 171},
         {217, 217, 217},
         {71, 71, 71},
         grey200,
         {105, 105, 105},
         black},
        {"GuiWindowBackgroundColour = 81,81,81\n",
         {81, 81, 81},
         {56, 56, 56},
         {240, 240, 240},
         {255, 255, 255},
         {100, 100, 100},
         {16, 16, 16},
         {71, 71, 71},
         black},
        {"GuiFrameColour = 40,40,40\n",
         {50, 50, 50},
         {50, 50, 50},
         {40, 40, 40},
         {16, 16, 16},
         {80, 80, 80},
         grey200,
         {75, 75, 75},
         grey200},
        {"GuiTextColourNormal = 1,2\nGuiHighlightColour = 300,0,0\n",
         {50, 50, 50},
         {50, 50, 50},
         {171, 171, 171},
         {217, 217, 217},
         {71, 71, 71},
         {1, 2, 200},
         {44, 0, 0},
         black},
    };
    // A fresh GuiManager is built after each write, so its constructor reads that case's settings.
    // The cases show the boundary: 80,80,80 keeps the dark colours while 81,81,81 takes the light
    // frame and shades. A single number changes only red, a dark frame of 40 gives grey frame
    // text, and 300 wraps to 44.
    for (const ThemeCase& c : cases) {
        WriteLocalSettings(c.settings);
        GuiManager gui;
        EXPECT_EQ(gui.m_windowBackground, c.windowBackground) << c.settings;
        EXPECT_EQ(gui.m_widgetBackground, c.widgetBackground) << c.settings;
        EXPECT_EQ(gui.m_frameColour, c.frame) << c.settings;
        EXPECT_EQ(gui.m_frameShade1, c.shade1) << c.settings;
        EXPECT_EQ(gui.m_frameShade4, c.shade4) << c.settings;
        EXPECT_EQ(gui.m_textColourNormal, c.normalText) << c.settings;
        EXPECT_EQ(gui.m_highlightColour, c.highlight) << c.settings;
        EXPECT_EQ(gui.m_textColourFrame, c.frameText) << c.settings;
    }
}

TEST_F(ThemeColoursTest, TheLightThemeHasItsOwnSyntaxColoursAndSelection)
{
    // A white background selects the light theme, which brings its own syntax and selection
    // colours.
    WriteLocalSettings("GuiWindowBackgroundColour = 255,255,255\n");
    GuiManager gui;
    EXPECT_EQ(gui.m_textColourComment, Colour(0, 128, 0));
    EXPECT_EQ(gui.m_textColourKeyword, Colour(0, 0, 255));
    EXPECT_EQ(gui.m_selectionBlockColour, Colour(130, 130, 255, 64));
    EXPECT_EQ(gui.m_strongHighlightColour, Colour(235, 235, 235));
}

TEST_F(ThemeColoursTest, ParseColourKeepsWhatTheTextDoesNotGive)
{
    struct Case {
        const char* text;
        Colour expected;
    };
    // Channels the text gives are set and the rest keep their values, so alpha is never touched;
    // numbers keep only their low byte (256 to 0, 257 to 1, −1 to 255); a field that is not a
    // number, or is empty, gives 0.
    const Case cases[] = {
        {"1,2,3", {1, 2, 3, 77}},        {"9", {9, 20, 30, 77}},   {"9,8", {9, 8, 30, 77}},
        {"256,257,-1", {0, 1, 255, 77}}, {"x,y,z", {0, 0, 0, 77}}, {"7,,5", {7, 0, 5, 77}},
    };
    for (const Case& c : cases) {
        Colour colour(10, 20, 30, 77);
        GuiManager::ParseColour(c.text, colour);
        EXPECT_EQ(colour, c.expected) << c.text;
    }
}

}  // namespace
