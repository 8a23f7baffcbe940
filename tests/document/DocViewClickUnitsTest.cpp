// Triple-click line selection and drags after a double- or triple-click, which
// extend the selection by whole words or lines.
#include "DocViewTestFixture.h"

#include <cstdlib>
#include <string>

namespace {

// Adds a multi-click gesture and a selection reader to the view fixture. Both act on the fixture's
// document through its simulated frames.
class DocViewClickUnitsTest : public DocViewTest {
protected:
    // Two (or three) quick clicks at one point; the button stays down after the last.
    void QuickClicksHoldingTheLast(int x, int y, int clicks)
    {
        Click(x, y);
        for (int i = 1; i < clicks; ++i) {
            PressLeft();
            Frame(0.1);  // within the double-click time
            // Every press except the last is released, so the button is still held when a
            // following MoveMouse drags in word or line units.
            if (i + 1 < clicks) {
                ReleaseLeft();
                Frame();
            }
        }
    }
    std::string Selected()
    {
        // The selection comes back as a heap string, or null when nothing is selected. It is
        // copied here and then freed.
        char* text = m_document->GetSelectionBlock();
        std::string result = text ? text : "";
        free(text);
        return result;
    }
};

// Only the last of the three lines lacks a line end, so triple-click results differ between the
// last line and the others.
const char* const kLines = "first\nsecond line\nthird";

struct TripleCase {
    const char* name;
    int line;
    const char* expected;
    int cursorX;
    int cursorY;
};

class DocViewTripleClickTest : public DocViewClickUnitsTest,
                               public testing::WithParamInterface<TripleCase> {};

TEST_P(DocViewTripleClickTest, SelectsTheWholeLineWithItsLineEnd)
{
    const TripleCase& c = GetParam();
    SetText(kLines);
    QuickClicksHoldingTheLast(MouseXForColumn(2), MouseYForLine(c.line), 3);
    ReleaseLeft();
    Frame();
    EXPECT_EQ(Selected(), c.expected);
    EXPECT_EQ(m_document->m_cursorX, c.cursorX);
    EXPECT_EQ(m_document->m_cursorY, c.cursorY);
    EXPECT_TRUE(m_document->IsSelecting());
}

INSTANTIATE_TEST_SUITE_P(Lines, DocViewTripleClickTest,
                         testing::Values(TripleCase{"First", 0, "first\n", 0, 1},
                                         TripleCase{"Middle", 1, "second line\n", 0, 2},
                                         TripleCase{"LastHasNoLineEnd", 2, "third", 5, 2}),
                         [](const testing::TestParamInfo<TripleCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DocViewClickUnitsTest, ATripleClickWhoseButtonComesUpWithinTheFrameKeepsTheLine)
{
    SetText(kLines);
    Click(MouseXForColumn(3), MouseYForLine(1));
    // Press and release are both queued before the 0.1 s frame, so one frame carries both events.
    // The line chosen by the third click must still be kept.
    for (int i = 0; i < 2; ++i) {
        PressLeft();
        ReleaseLeft();
        Frame(0.1);
        Frame();  // the release
    }
    EXPECT_EQ(Selected(), "second line\n");
}

struct DragCase {
    const char* name;
    int clicks;  // 2 drags by words, 3 by lines
    int startColumn;
    int startLine;
    int endColumn;
    int endLine;
    const char* expected;
    int cursorX;
    int cursorY;
};

class DocViewUnitDragTest : public DocViewClickUnitsTest, public testing::WithParamInterface<DragCase> {};

TEST_P(DocViewUnitDragTest, ExtendsByWholeUnitsFromTheFirstOne)
{
    const DragCase& c = GetParam();
    SetText("l0 alpha\nl1 beta gamma delta\nl2 epsilon\nl3 zeta\nl4 eta");
    // Half a character right of the column's edge, so the point lies inside the character at
    // startColumn rather than on a boundary.
    QuickClicksHoldingTheLast(MouseXForColumn(c.startColumn) + CharWidth() / 2, MouseYForLine(c.startLine),
                              c.clicks);
    MoveMouse(MouseXForColumn(c.endColumn) + CharWidth() / 2, MouseYForLine(c.endLine));
    Frame();
    Frame();
    ReleaseLeft();
    Frame();
    EXPECT_EQ(Selected(), c.expected);
    EXPECT_EQ(m_document->m_cursorX, c.cursorX);
    EXPECT_EQ(m_document->m_cursorY, c.cursorY);
}

// In "l1 beta gamma delta", "beta" is bytes 3-6 and "gamma" is 8-12. WordsRight from column 4 to
// column 10 ends with the cursor at 13, after "gamma". WordsLeft from 10 to 4 ends at 3, before
// "beta". In both, the first word stays wholly selected. Dragging lines upward keeps the first
// line's end as the anchor and puts the cursor at column 0 of the line reached.
INSTANTIATE_TEST_SUITE_P(
    Drags, DocViewUnitDragTest,
    testing::Values(DragCase{"LinesDown", 3, 1, 1, 0, 3, "l1 beta gamma delta\nl2 epsilon\nl3 zeta\n", 0, 4},
                    DragCase{"LinesDownToTheLast", 3, 1, 2, 2, 4, "l2 epsilon\nl3 zeta\nl4 eta", 6, 4},
                    DragCase{"LinesUp", 3, 4, 3, 5, 1, "l1 beta gamma delta\nl2 epsilon\nl3 zeta\n", 0, 1},
                    DragCase{"LinesUpFromTheLast", 3, 1, 4, 0, 3, "l3 zeta\nl4 eta", 0, 3},
                    DragCase{"LinesBackOnTheFirst", 3, 3, 2, 1, 2, "l2 epsilon\n", 0, 3},
                    DragCase{"WordsRight", 2, 4, 1, 10, 1, "beta gamma", 13, 1},
                    DragCase{"WordsLeft", 2, 10, 1, 4, 1, "beta gamma", 3, 1},
                    DragCase{"WordsDownALine", 2, 9, 1, 5, 2, "gamma delta\nl2 epsilon", 10, 2}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(DocViewClickUnitsTest, APlainDragAfterwardsGoesByCharactersAgain)
{
    SetText(kLines);
    QuickClicksHoldingTheLast(MouseXForColumn(2), MouseYForLine(0), 3);
    ReleaseLeft();
    Frame();
    // Frame(0.5) lets enough time pass that the next press starts a fresh single click. The drag
    // from column 1 to column 4 of "second line" therefore selects the characters "eco".
    MoveMouse(MouseXForColumn(1), MouseYForLine(1));
    Frame(0.5);
    PressLeft();
    Frame();
    MoveMouse(MouseXForColumn(4), MouseYForLine(1));
    Frame();
    ReleaseLeft();
    Frame();
    EXPECT_EQ(Selected(), "eco");
}

}  // namespace
