// Typing, Backspace and Delete in a column selection reach every one of its
// lines, short lines are padded, the block stays, and each is one undo step.
#include "DocumentTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// One block edit: anchor and cursor are byte positions, each byte of keys goes in as its own key,
// and left and right are the character columns that GetSelection reports once all keys are done.
struct ColumnCase {
    const char* name;
    std::string text;
    int anchorX, anchorY, cursorX, cursorY;  // byte positions
    std::string keys;                        // typed; "\x7f" stands for the Delete command
    std::string expected;
    int left, right;  // the block's columns afterwards
};

class ColumnEditingTest : public testing::TestWithParam<ColumnCase> {
protected:
    FakeDocumentServices m_services;
    Document m_document;
};

// Column mode is on before the anchor and cursor are set, so the selection spans every line from
// anchorY to cursorY.
TEST_P(ColumnEditingTest, EditsEveryLineOfTheBlock)
{
    const ColumnCase& c = GetParam();
    SetDocumentText(m_document, c.text);
    m_document.m_columnMode = true;
    m_document.SetCursor(c.anchorX, c.anchorY, false);
    m_document.SetCursor(c.cursorX, c.cursorY, true);
    for (char key : c.keys) {
        if (key == '\x7f')
            m_document.HandleCommand("Delete", "");
        else
            m_document.HandleTypedText(&key, 1);
    }
    EXPECT_EQ(DocumentText(m_document), c.expected);
    int x1, y1, x2, y2;
    ASSERT_TRUE(m_document.GetSelection(&x1, &y1, &x2, &y2));
    EXPECT_EQ(x1, c.left);
    EXPECT_EQ(x2, c.right);
    EXPECT_EQ(y1, std::min(c.anchorY, c.cursorY));
    EXPECT_EQ(y2, std::max(c.anchorY, c.cursorY));
    // Each key was one step.
    int x, y;
    // One Undo per key must restore the text, so a key that left several undo steps would fail
    // here; when nothing changed, as in BackspaceAtColumnZero, no Undo is asked for.
    for (size_t i = 0; i < c.keys.size() && c.expected != c.text; ++i)
        EXPECT_TRUE(m_document.Undo(&x, &y));
    EXPECT_EQ(DocumentText(m_document), c.text);
}

// In TypeOverRaggedLines the block is at column 2: "a" gets one space of padding and the empty
// line two before XY, and the block ends at column 4; BackspaceSkipsShortLines leaves a line
// shorter than the column alone rather than padding it.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ColumnEditingTest,
    testing::Values(ColumnCase{"TypeOverRaggedLines", "abc\na\n\nabcd", 2, 0, 2, 3, "XY",
                               "abXYc\na XY\n  XY\nabXYcd", 4, 4},
                    ColumnCase{"TypeUpwardsBlock", "abc\nabc", 1, 1, 1, 0, "-", "a-bc\na-bc", 2, 2},
                    ColumnCase{"TypeReplacesBlock", "abcd\nefgh", 1, 0, 3, 1, "Z", "aZd\neZh", 2, 2},
                    ColumnCase{"TypeUtf8Lines",
                               "\xC3\xA9"
                               "a\n\xC3\xA9"
                               "b",
                               2, 0, 2, 1, "X", "\xC3\xA9Xa\n\xC3\xA9Xb", 2, 2},
                    ColumnCase{"BackspaceEveryLine", "abc\nxyz", 2, 0, 2, 1, "\b", "ac\nxz", 1, 1},
                    ColumnCase{"BackspaceSkipsShortLines", "abc\na\nabc", 3, 0, 3, 2, "\b", "ab\na\nab", 2,
                               2},
                    ColumnCase{"BackspaceAtColumnZero", "abc\nxyz", 0, 0, 0, 1, "\b", "abc\nxyz", 0, 0},
                    ColumnCase{"BackspaceRemovesBlock", "abcd\nefgh", 1, 0, 3, 1, "\b", "ad\neh", 1, 1},
                    ColumnCase{"DeleteEveryLine", "abc\nxyz", 1, 0, 1, 1, "\x7f", "ac\nxz", 1, 1},
                    ColumnCase{"DeleteRemovesBlock", "abcd\nefgh", 1, 0, 3, 1, "\x7f", "ad\neh", 1, 1}),
    [](const testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

// Without column mode the two-line selection is replaced once: "a" before it, then Q, then "yz"
// after it.
TEST(ColumnEditingPlainTest, WithoutColumnModeTypingReplacesTheSelectionOnce)
{
    FakeDocumentServices services;
    Document document;
    SetDocumentText(document, "abc\nxyz");
    document.SetCursor(1, 0, false);
    document.SetCursor(1, 1, true);
    document.HandleTypedText("Q", 1);
    EXPECT_EQ(DocumentText(document), "aQyz");
}

}  // namespace
