// Line numbers in the gutter: the gutter widens with the digits, the numbers
// stand right-aligned and muted with the cursor's line brighter, and the
// setting turns them off.
#include "DocViewTestFixture.h"
#include "gui/VScrollBar.h"

#include <set>
#include <string>

namespace {

class LineNumbersTest : public DocViewTest {
protected:
    std::string Lines(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += i ? "\nx" : "x";
        return text;
    }
    // The colours drawn in the number area of a line (right of the mark strip).
    std::set<uint32_t> NumberColours(int line)
    {
        std::set<uint32_t> colours;
        for (int y = LineTop(line); y < LineTop(line) + LineHeight(); ++y)
            for (int x = kViewLeft + 19; x < kViewLeft + m_view->m_gutterWidth; ++x)
                colours.insert(Pixel(x, y));
        return colours;
    }
    // The leftmost column of the number area with ink on it, for a line.
    int InkLeft(int line)
    {
        uint32_t fill = Pixel(kViewLeft + m_view->m_gutterWidth - 2, LineTop(line) + 1);
        for (int x = kViewLeft + 19; x < kViewLeft + m_view->m_gutterWidth; ++x)
            for (int y = LineTop(line); y < LineTop(line) + LineHeight(); ++y)
                if (Pixel(x, y) != fill)
                    return x;
        return -1;
    }
};

TEST_F(LineNumbersTest, TheGutterWidensWithTheDigitCount)
{
    struct Case {
        int lines;
        int digits;
    };
    const Case cases[] = {{1, 2}, {99, 2}, {100, 3}, {12345, 5}};
    int plain = GutterWidthFor(1, CharWidth(), false);
    for (const Case& c : cases) {
        SetText(Lines(c.lines));
        Frame();
        EXPECT_EQ(m_view->m_gutterWidth - GutterWidthFor(1, CharWidth(), true), (c.digits - 2) * CharWidth())
            << c.lines;
        EXPECT_GT(m_view->m_gutterWidth, plain + c.digits * CharWidth());
        EXPECT_EQ(m_view->m_textWidth, kViewWidth - m_view->m_vScrollBar->m_width - m_view->m_gutterWidth);
    }
    m_settings->SetInt("ShowLineNumbers", 0);
    Frame();
    EXPECT_EQ(m_view->m_gutterWidth, plain);
}

TEST_F(LineNumbersTest, NumbersAreRightAlignedMutedAndTheCurrentOneBrighter)
{
    SetText(Lines(12));
    m_document->SetCursor(0, 10, false);  // line "11"
    Frame();
    Render();
    // "9" has one digit, "10" two: the two-digit number reaches further left.
    EXPECT_LT(InkLeft(9), InkLeft(8));
    uint32_t normal = m_gui->m_textColourNormal.ToPixel();
    EXPECT_EQ(NumberColours(10).count(normal), 1u);
    EXPECT_EQ(NumberColours(9).count(normal), 0u);
    EXPECT_GT(NumberColours(9).size(), 2u);  // drawn, in a muted colour
}

TEST_F(LineNumbersTest, TheToggleCommandFlipsTheSetting)
{
    SetText(Lines(3));
    FreeResult(m_view->HandleCommand("test", "ToggleLineNumbers", nullptr));
    EXPECT_EQ(m_settings->GetInt("ShowLineNumbers", 1), 0);
    FreeResult(m_view->HandleCommand("test", "ToggleLineNumbers", nullptr));
    EXPECT_EQ(m_settings->GetInt("ShowLineNumbers", 1), 1);
}

}  // namespace

namespace {

// Column mode draws guides only at the block's two edges: the cells between
// and beside them keep the plain background (no stripes over the view).
TEST_F(DocViewTest, ColumnModeGuidesStandOnlyAtTheBlockEdges)
{
    m_settings->SetInt("DisplayTrailingSpace", 0);
    SetText("\n\n\n\n\n");
    m_document->m_columnMode = true;
    m_document->SetCursor(0, 0, false);
    m_document->SetCursor(0, 5, true);
    m_document->m_selecting = false;  // guides at the cursor's column only
    m_gui->m_focus = nullptr;
    Render();
    uint32_t background = Pixel(kViewLeft + m_view->m_gutterWidth + 40 * CharWidth(), kViewTop + 3);
    int changed = 0;
    for (int x = kViewLeft + m_view->m_gutterWidth + 1; x < kViewLeft + m_view->m_gutterWidth + 300; ++x)
        changed += Pixel(x, kViewTop + 2 * LineHeight() + 2) != background;
    EXPECT_GT(changed, 0);
    EXPECT_LE(changed, 3);
}

}  // namespace
