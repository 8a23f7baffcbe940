// Text drawing and measuring with real fonts from fontconfig.
#include "platform/BackBuffer.h"
#include "platform/Drawing.h"
#include "platform/Font.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The placeholder colour packed by ToPixel, so it compares directly with GetPixel results. Tab
// boxes and invalid-byte boxes are expected in this colour.
const uint32_t kPlaceholder = Colour(178, 178, 178, 255).ToPixel();

class FontTest : public testing::Test {
protected:
    // Both fonts are created once and shared by every test in the suite, and TearDownTestSuite
    // deletes them. s_main asks for Monospace at size 10 with fixed pitch forced, and s_prop asks
    // for proportional Sans at size 8.
    static void SetUpTestSuite()
    {
        s_main = new Font;
        ASSERT_TRUE(s_main->Create("Monospace", 10, true));
        s_prop = new Font;
        ASSERT_TRUE(s_prop->Create("Sans", 8));
    }
    static void TearDownTestSuite()
    {
        delete s_main;
        delete s_prop;
    }
    // Each test draws into its own 400 by 60 buffer, installed as g_backBuffer so the drawing
    // calls land there. The colour is reset to opaque white because one test switches it to red.
    void SetUp() override
    {
        m_buffer.Resize(400, 60);
        g_backBuffer = &m_buffer;
        SetTextColour(Colour(255, 255, 255, 255));
    }
    // Clearing the global means nothing is drawn through it after this fixture's buffer is gone.
    void TearDown() override { g_backBuffer = nullptr; }

    // Painted pixels in columns [x0, x1) over the whole height.
    int PaintedIn(int x0, int x1) const
    {
        // Any non-zero pixel counts as painted, so untouched pixels must read 0, as the hollow-box
        // check below also expects. When x0 >= x1 the count is 0.
        int count = 0;
        for (int y = 0; y < m_buffer.Height(); ++y)
            for (int x = x0; x < x1; ++x)
                count += m_buffer.GetPixel(x, y) != 0;
        return count;
    }

    static Font* s_main;
    static Font* s_prop;
    BackBuffer m_buffer;
};

Font* FontTest::s_main = nullptr;
Font* FontTest::s_prop = nullptr;

TEST_F(FontTest, MainFontIsFixedPitchWithSensibleMetrics)
{
    EXPECT_TRUE(s_main->IsFixedPitch());
    EXPECT_GT(s_main->GetAverageWidth(), 3);
    EXPECT_GT(s_main->GetHeight(), s_main->GetAverageWidth());
    EXPECT_FALSE(s_prop->IsFixedPitch());
}

TEST_F(FontTest, AProportionalFamilyAskedForAsFixedPitchGivesAFixedPitchFont)
{
    Font font;
    ASSERT_TRUE(font.Create("Sans", 10, true));
    EXPECT_TRUE(font.IsFixedPitch());
    // With fixed pitch forced, narrow and wide letters take the same cell, so four of each measure
    // alike.
    EXPECT_EQ(font.GetTextWidth("iiii", 99), font.GetTextWidth("WWWW", 99));
}

TEST_F(FontTest, TabDrawsAPlaceholderBoxOfOneCell)
{
    const int w = s_main->GetAverageWidth(), h = s_main->GetHeight();
    const int x = 10, y = 5;
    // DrawText returns the advance: 'a', the tab and 'b' take one cell each. With w = 7 that would
    // be 21.
    EXPECT_EQ(s_main->DrawText(x, y, "a\tb", 9999), 3 * w);
    // The box outline: (x + w + 1, y + 1), w - 2 by h - 2.
    EXPECT_EQ(m_buffer.GetPixel(x + w + 1, y + 1), kPlaceholder);
    // The outline's far corner is x + w + 1 + (w - 2) - 1 = x + 2w - 2 across and y + 1 + (h - 2)
    // - 1 = y + h - 2 down.
    EXPECT_EQ(m_buffer.GetPixel(x + 2 * w - 2, y + h - 2), kPlaceholder);
    EXPECT_EQ(m_buffer.GetPixel(x + w + 2, y + h / 2), 0u);  // hollow
    // "a" and "b" sit in their own cells.
    EXPECT_GT(PaintedIn(x, x + w), 0);
    // The range for 'b' runs two columns past its cell to allow for ink just beyond the cell edge.
    EXPECT_GT(PaintedIn(x + 2 * w, x + 3 * w + 2), 0);
}

// One text, the maxLength passed to both measuring and drawing, and the cell count that, times the
// average width, is the expected result.
struct WidthCase {
    const char* text;
    int maxLength;
    int cells;
};

class FixedWidthTest : public FontTest, public testing::WithParamInterface<WidthCase> {};

TEST_P(FixedWidthTest, EveryCharacterTakesOneCell)
{
    const int w = s_main->GetAverageWidth();
    EXPECT_EQ(s_main->GetTextWidth(GetParam().text, GetParam().maxLength), GetParam().cells * w);
    EXPECT_EQ(s_main->DrawText(0, 0, GetParam().text, GetParam().maxLength), GetParam().cells * w);
}

// Each case expects one cell per decoded character and one per byte that starts no valid sequence.
// Control bytes count as characters. maxLength counts bytes, so "hello" with 3 gives 3 cells, and
// a two-byte sequence cut by maxLength 4 leaves its lead byte as one cell.
INSTANTIATE_TEST_SUITE_P(
    Texts, FixedWidthTest,
    testing::Values(WidthCase{"", 99, 0}, WidthCase{"hello", 99, 5}, WidthCase{"hello", 3, 3},
                    WidthCase{"a\x01\x1f", 99, 3}, WidthCase{"caf\xC3\xA9", 99, 4},  // two-byte sequence
                    WidthCase{"\xCE\xBB\xE2\x86\x92x", 99, 3},  // two- and three-byte sequences
                    WidthCase{"\xF0\x9F\x98\x80!", 99, 2},      // four-byte sequence
                    WidthCase{"\xFF\xFE", 99, 2},               // bytes that start nothing
                    WidthCase{"\x80x", 99, 2},                  // a stray continuation byte
                    WidthCase{"\xC3", 99, 1},                   // cut short at the end
                    WidthCase{"caf\xC3\xA9", 4, 4},             // cut short by maxLength
                    WidthCase{"\xC0\xAF", 99, 2}));             // overlong form

TEST_F(FontTest, AnInvalidByteDrawsAFilledPlaceholder)
{
    const int w = s_main->GetAverageWidth(), h = s_main->GetHeight();
    s_main->DrawText(0, 0, "\xFF", 9999);
    // The invalid byte's box is filled, so its centre is painted, unlike the hollow tab box. The
    // cell's top-left pixel stays empty.
    EXPECT_EQ(m_buffer.GetPixel(w / 2, h / 2), kPlaceholder);
    EXPECT_EQ(m_buffer.GetPixel(0, 0), 0u);
}

TEST_F(FontTest, ProportionalWidthsMatchWhatIsDrawn)
{
    // The texts include a space, a tab and a multi-byte sequence. For each one, the measured width
    // must equal DrawText's advance, and the ink must end within two columns of it.
    for (const char* text : {"Vellix", "iiiii", "WWWWW", "a b\tc", "na\xC3\xAFve"}) {
        int width = s_prop->GetTextWidth(text, 9999);
        // Resizing again is relied on to clear the previous text, so each text's pixels are
        // checked alone.
        m_buffer.Resize(400, 60);
        EXPECT_EQ(s_prop->DrawText(20, 10, text, 9999), width) << text;
        EXPECT_GT(PaintedIn(20, 20 + width + 2), 0) << text;
        EXPECT_EQ(PaintedIn(20 + width + 3, 400), 0) << text;
    }
    EXPECT_LT(s_prop->GetTextWidth("iiiii", 99), s_prop->GetTextWidth("WWWWW", 99));
    // maxLength cuts proportional text by bytes too: the first 3 bytes of "Vellix" measure as
    // "Vel".
    EXPECT_EQ(s_prop->GetTextWidth("Vellix", 3), s_prop->GetTextWidth("Vel", 99));
}

TEST_F(FontTest, TextStaysInsideTheClip)
{
    // The clip spans columns 30 to 49 at full height. Twenty cells of wider-than-3 text starting
    // at 0 run well past 50, so only that band may be painted.
    m_buffer.SetClip(30, 0, 20, 60);
    s_main->DrawText(0, 5, "MMMMMMMMMMMMMMMMMMMM", 9999);
    EXPECT_EQ(PaintedIn(0, 30), 0);
    EXPECT_EQ(PaintedIn(50, 400), 0);
    EXPECT_GT(PaintedIn(30, 50), 0);
}

TEST_F(FontTest, RightAlignedTextEndsAtX)
{
    // "%d items" with 42 gives "42 items", eight characters, so the returned width is 8 cells. The
    // text then fills [200 - width, 200).
    int width = s_main->DrawTextRightF(200, 5, "%d items", 42);
    EXPECT_EQ(width, 8 * s_main->GetAverageWidth());
    EXPECT_EQ(PaintedIn(201, 400), 0);
    EXPECT_GT(PaintedIn(200 - width, 200), 0);
}

TEST_F(FontTest, GlyphsAreAntiAliasedInTheTextColour)
{
    Font large;
    ASSERT_TRUE(large.Create("Sans", 24));
    SetTextColour(Colour(255, 0, 0, 255));
    large.DrawText(0, 0, "Oo", 9999);
    // Glyph edges at size 24 give partial coverage. Every pixel must have zero green and blue, at
    // least one must be full red, and at least one must be a lesser red.
    bool full = false, partial = false;
    for (int y = 0; y < m_buffer.Height(); ++y)
        for (int x = 0; x < 40; ++x) {
            uint32_t p = m_buffer.GetPixel(x, y);
            EXPECT_EQ(p & 0x00FFFF, 0u);  // red only
            full |= p == 0xFF0000;
            partial |= p != 0 && p != 0xFF0000;
        }
    EXPECT_TRUE(full);
    EXPECT_TRUE(partial);
}

}  // namespace
