// The word and line commands: each case runs one command on a text with the
// cursor (and maybe a selection) placed, checks the text and the cursor, then
// checks that one Undo brings the text back.
#include "DocumentTestSupport.h"

#include "core/CommandReceiver.h"

#include <gtest/gtest.h>

namespace {

// One case per command run: anchorX of -1 places the cursor with no selection, and expected equal
// to text means the command must leave the text alone, in which case the undo check is skipped.
struct LineCommandCase {
    const char* name;
    const char* command;
    std::string text;
    int anchorX, anchorY;  // -1: no selection
    int cursorX, cursorY;
    std::string expected;
    int expectedX, expectedY;
};

// m_services is declared before m_document, so it is constructed before the document and destroyed
// after it.
class LineCommandTest : public testing::TestWithParam<LineCommandCase> {
protected:
    FakeDocumentServices m_services;
    Document m_document;
};

TEST_P(LineCommandTest, RunsAsOneUndoStep)
{
    const LineCommandCase& c = GetParam();
    // The anchor is placed first without extending; the second SetCursor then extends only when
    // there is an anchor, so the selection runs from anchor to cursor.
    SetDocumentText(m_document, c.text);
    if (c.anchorX >= 0)
        m_document.SetCursor(c.anchorX, c.anchorY, false);
    m_document.SetCursor(c.cursorX, c.cursorY, c.anchorX >= 0);
    char* result = m_document.HandleCommand(c.command, "");
    // These commands answer with the g_nothing pointer itself, so pointers are compared rather
    // than strings.
    EXPECT_EQ(result, g_nothing);
    EXPECT_EQ(DocumentText(m_document), c.expected);
    EXPECT_EQ(m_document.m_cursorX, c.expectedX);
    EXPECT_EQ(m_document.m_cursorY, c.expectedY);
    // A single Undo must restore the whole text and clear the modified flag, so each command is
    // one undo step even when it edits several lines, as JoinDropsBlanks joins three.
    if (c.expected != c.text) {
        int x, y;
        EXPECT_TRUE(m_document.Undo(&x, &y));
        EXPECT_EQ(DocumentText(m_document), c.text);
        EXPECT_FALSE(m_document.IsModified());
    }
}

// Cursor columns count bytes: in LeftUtf8Word the text is 1 + 2 + 5 + 2 = 10 bytes, so cursor 10
// is its end, and "h", é and "llo " leave 7.
const char* const kE = "\xC3\xA9";  // é, two bytes

// Deleting a word also takes the blanks next to it, and a selection is deleted instead: in
// LeftTakesSelection columns 1 to 5 of "one two" are "ne t", which leaves "owo" with the cursor at
// 1.
INSTANTIATE_TEST_SUITE_P(
    Words, LineCommandTest,
    testing::Values(
        LineCommandCase{"LeftWholeWord", "DeleteWordLeft", "foo bar", -1, 0, 7, 0, "foo ", 4, 0},
        LineCommandCase{"LeftOverBlanks", "DeleteWordLeft", "foo bar  ", -1, 0, 9, 0, "foo ", 4, 0},
        LineCommandCase{"LeftStopsAtPunctuation", "DeleteWordLeft", "x = a->bar", -1, 0, 10, 0, "x = a->", 7,
                        0},
        LineCommandCase{"LeftTakesPunctuationRun", "DeleteWordLeft", "a->", -1, 0, 3, 0, "a", 1, 0},
        LineCommandCase{"LeftMidWord", "DeleteWordLeft", "alpha", -1, 0, 3, 0, "ha", 0, 0},
        LineCommandCase{"LeftUtf8Word", "DeleteWordLeft", std::string("h") + kE + "llo w" + kE, -1, 0, 10, 0,
                        std::string("h") + kE + "llo ", 7, 0},
        LineCommandCase{"LeftAtLineStartJoins", "DeleteWordLeft", "ab\ncd", -1, 0, 0, 1, "abcd", 2, 0},
        LineCommandCase{"LeftAtTextStart", "DeleteWordLeft", "ab", -1, 0, 0, 0, "ab", 0, 0},
        LineCommandCase{"LeftTakesSelection", "DeleteWordLeft", "one two", 1, 0, 5, 0, "owo", 1, 0},
        LineCommandCase{"RightWordAndBlanks", "DeleteWordRight", "foo bar", -1, 0, 0, 0, "bar", 0, 0},
        LineCommandCase{"RightBlanksOnly", "DeleteWordRight", "foo  bar", -1, 0, 3, 0, "foobar", 3, 0},
        LineCommandCase{"RightPunctuation", "DeleteWordRight", "a.b", -1, 0, 1, 0, "ab", 1, 0},
        LineCommandCase{"RightUtf8", "DeleteWordRight", std::string(kE) + kE + " x", -1, 0, 0, 0, "x", 0, 0},
        LineCommandCase{"RightAtLineEndJoins", "DeleteWordRight", "ab\ncd", -1, 0, 2, 0, "abcd", 2, 0},
        LineCommandCase{"RightStaysOnItsLine", "DeleteWordRight", "ab  \ncd", -1, 0, 1, 0, "a\ncd", 1, 0}),
    [](const testing::TestParamInfo<LineCommandCase>& info) { return std::string(info.param.name); });

// In DuplicateSelectionOverLines the selection "b\nc" is inserted after itself, giving
// "ab\ncb\ncd" with the cursor at (1, 2); a selection ending at column 0, as in
// DeleteLinesEndingAtLineStart, leaves that last line out.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineCommandTest,
    testing::Values(
        LineCommandCase{"DeleteMiddleLine", "DeleteLine", "a\nbb\nc", -1, 0, 1, 1, "a\nc", 1, 1},
        LineCommandCase{"DeleteLastLine", "DeleteLine", "a\nb", -1, 0, 1, 1, "a", 1, 0},
        LineCommandCase{"DeleteOnlyLine", "DeleteLine", "abc", -1, 0, 2, 0, "", 0, 0},
        LineCommandCase{"DeleteSelectedLines", "DeleteLine", "a\nb\nc", 0, 0, 1, 1, "c", 1, 0},
        LineCommandCase{"DeleteLinesEndingAtLineStart", "DeleteLine", "a\nb\nc", 0, 0, 0, 2, "c", 0, 0},
        LineCommandCase{"DuplicateLine", "DuplicateLine", "ab\ncd", -1, 0, 1, 0, "ab\nab\ncd", 1, 1},
        LineCommandCase{"DuplicateLastLine", "DuplicateLine", "ab\ncd", -1, 0, 2, 1, "ab\ncd\ncd", 2, 2},
        LineCommandCase{"DuplicateSelection", "DuplicateLine", "hello world", 0, 0, 5, 0, "hellohello world",
                        10, 0},
        LineCommandCase{"DuplicateSelectionOverLines", "DuplicateLine", "ab\ncd", 1, 0, 1, 1, "ab\ncb\ncd", 1,
                        2},
        LineCommandCase{"MoveDown", "MoveLinesDown", "a\nb\nc", -1, 0, 1, 1, "a\nc\nb", 1, 2},
        LineCommandCase{"MoveUp", "MoveLinesUp", "a\nb\nc", -1, 0, 1, 1, "b\na\nc", 1, 0},
        LineCommandCase{"MoveUpAtFirstLine", "MoveLinesUp", "a\nb", -1, 0, 1, 0, "a\nb", 1, 0},
        LineCommandCase{"MoveDownAtLastLine", "MoveLinesDown", "a\nb", -1, 0, 1, 1, "a\nb", 1, 1},
        LineCommandCase{"MoveDownOntoLastLine", "MoveLinesDown", "a\nb", -1, 0, 0, 0, "b\na", 0, 1},
        LineCommandCase{"MoveSelectedLinesUp", "MoveLinesUp", "a\nb\nc\nd", 0, 1, 1, 2, "b\nc\na\nd", 1, 1},
        LineCommandCase{"JoinWithNext", "JoinLines", "a\n  b", -1, 0, 0, 0, "a b", 1, 0},
        LineCommandCase{"JoinDropsBlanks", "JoinLines", "a  \n\tb\nc", 0, 0, 1, 2, "a b c", 3, 0},
        LineCommandCase{"JoinEmptyNext", "JoinLines", "a\n\nb", -1, 0, 0, 0, "a\nb", 1, 0},
        LineCommandCase{"JoinAtLastLine", "JoinLines", "a\nb", -1, 0, 0, 1, "a\nb", 0, 1}),
    [](const testing::TestParamInfo<LineCommandCase>& info) { return std::string(info.param.name); });

// Each SelectLine reaches one line further down, to column 0 of the next line; on the last line
// there is no next one, so the selection ends at its end, (2, 2), and a further call keeps it
// there.
TEST(SelectLineTest, RepeatingExtendsDownwardsToTheEnd)
{
    FakeDocumentServices services;
    Document document;
    SetDocumentText(document, "ab\ncd\nef");
    document.SetCursor(1, 0, false);
    struct Step {
        int x1, y1, x2, y2;
    };
    const Step steps[] = {{0, 0, 0, 1}, {0, 0, 0, 2}, {0, 0, 2, 2}, {0, 0, 2, 2}};
    for (const Step& step : steps) {
        document.HandleCommand("SelectLine", "");
        int x1, y1, x2, y2;
        ASSERT_TRUE(document.GetSelection(&x1, &y1, &x2, &y2));
        EXPECT_EQ(x1, step.x1);
        EXPECT_EQ(y1, step.y1);
        EXPECT_EQ(x2, step.x2);
        EXPECT_EQ(y2, step.y2);
    }
}

TEST(SelectLineTest, APartialSelectionGrowsToItsWholeLines)
{
    FakeDocumentServices services;
    Document document;
    SetDocumentText(document, "abc\ndef\nghi");
    document.SetCursor(1, 0, false);
    document.SetCursor(2, 1, true);
    document.HandleCommand("SelectLine", "");
    int x1, y1, x2, y2;
    ASSERT_TRUE(document.GetSelection(&x1, &y1, &x2, &y2));
    EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({0, 0, 0, 2}));
}

TEST(MoveLinesTest, ABlockMovedThereAndBackIsUnchangedAndUndoesStepByStep)
{
    FakeDocumentServices services;
    Document document;
    SetDocumentText(document, "1\n2\n3\n4\n5");
    document.SetCursor(0, 1, false);
    // The cursor at column 0 of line index 3 leaves that line out, so only the lines holding 2 and
    // 3 move.
    document.SetCursor(0, 3, true);  // lines 2 and 3
    document.HandleCommand("MoveLinesDown", "");
    document.HandleCommand("MoveLinesDown", "");
    EXPECT_EQ(DocumentText(document), "1\n4\n5\n2\n3");
    document.HandleCommand("MoveLinesDown", "");  // already at the end
    EXPECT_EQ(DocumentText(document), "1\n4\n5\n2\n3");
    document.HandleCommand("MoveLinesUp", "");
    EXPECT_EQ(DocumentText(document), "1\n4\n2\n3\n5");
    // Three undos go back through the move up and both moves down to the first text, so the move
    // at the end recorded no undo step.
    int x, y;
    document.Undo(&x, &y);
    EXPECT_EQ(DocumentText(document), "1\n4\n5\n2\n3");
    document.Undo(&x, &y);
    EXPECT_EQ(DocumentText(document), "1\n4\n2\n3\n5");
    document.Undo(&x, &y);
    EXPECT_EQ(DocumentText(document), "1\n2\n3\n4\n5");
}

}  // namespace
