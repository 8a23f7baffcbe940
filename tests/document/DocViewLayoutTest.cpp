// The cell arithmetic of long lines, checked against the document's own
// column functions on lines with tabs, UTF-8, stray bytes and trailing blanks.
#include "DocumentTestSupport.h"
#include "document/DocViewLayout.h"
#include "core/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LineCase {
    const char* name;
    std::string text;
};

class MeasureLineCellsTest : public testing::TestWithParam<LineCase> {
protected:
    void SetUp() override { SetDocumentText(m_document, GetParam().text); }
    const char* Text() { return m_document.GetLine(0); }
    int Length() { return m_document.GetLineLength(0); }
    Document m_document;
};

TEST_P(MeasureLineCellsTest, AgreesWithTheDocumentsColumns)
{
    int tab = m_document.m_tabSize;
    // Measured from column 0, the call gives the display width and where the trailing blanks
    // begin, both as a byte index and as a column.
    LineCells whole = MeasureLineCells(Text(), Length(), tab, 0);
    EXPECT_EQ(whole.displayLength, m_document.VisualColumn(Length(), 0));
    // The reference trailing index steps back over spaces and tabs from the line end. On an
    // all-blank line it reaches 0.
    int trailing = Length();
    while (trailing > 0 && (Text()[trailing - 1] == ' ' || Text()[trailing - 1] == '\t'))
        --trailing;
    EXPECT_EQ(whole.trailingIndex, trailing);
    EXPECT_EQ(whole.trailingColumn, m_document.VisualColumn(trailing, 0));

    // Every column finds the character whose cells hold it.
    for (int column = 0; column <= whole.displayLength + 2; ++column) {
        LineCells cells = MeasureLineCells(Text(), Length(), tab, column);
        int start = cells.windowIndex;
        ASSERT_EQ(cells.windowColumn, m_document.VisualColumn(start, 0)) << "column " << column;
        // A window starting at the line end means the column is at or past the display width, so
        // there is no character to check.
        if (start == Length()) {
            EXPECT_GE(column, whole.displayLength);
            continue;
        }
        // End column of the window's character: a tab reaches its next stop and a UTF-8 sequence
        // is taken at its full byte length. The column must fall in [windowColumn, end).
        int end = m_document.VisualColumn(start + Utf8CharLength(Text(), Length(), start), 0);
        EXPECT_LE(cells.windowColumn, column) << "column " << column;
        EXPECT_LT(column, end) << "column " << column;
    }
}

TEST_P(MeasureLineCellsTest, ExpandsTheWholeLineToItsExpandedBytes)
{
    LineCells cells = MeasureLineCells(Text(), Length(), m_document.m_tabSize, 0);
    // One spare byte past expandedBytes, so an over-long expansion is not capped by the buffer and
    // shows up as a larger count.
    std::string out(cells.expandedBytes + 1, '?');
    int endIndex = -1;
    // Start byte 0, start column 0 and an end column of 1 << 30 cover the whole line, so endIndex
    // must come back as the line length.
    int written = ExpandLineCells(Text(), Length(), m_document.m_tabSize, 0, 0, 1 << 30, out.data(),
                                  static_cast<int>(out.size()), &endIndex);
    EXPECT_EQ(written, cells.expandedBytes);
    EXPECT_EQ(endIndex, Length());
    // Tabs come out as spaces, so no tab byte may remain.
    EXPECT_EQ(out.find('\t'), std::string::npos);
}

// The StrayBytes literal is split so that "b" is not read as another hex digit of the escape
// before it.
INSTANTIATE_TEST_SUITE_P(
    Lines, MeasureLineCellsTest,
    testing::Values(LineCase{"Empty", ""}, LineCase{"Ascii", "int value = 42;"},
                    LineCase{"LongAscii", std::string(100, 'x') + "y"}, LineCase{"Tabs", "\ta\t\tbc\td"},
                    LineCase{"Utf8", "h\xC3\xA9llo \xE6\x97\xA5\xE6\x9C\xAC w\xC3\xB6rld"},
                    LineCase{"StrayBytes", "a\xFF\xFE"
                                           "b\x80"},
                    LineCase{"TrailingBlanks", "code; \t  \t"}, LineCase{"OnlyBlanks", " \t  "},
                    LineCase{"MixedLong",
                             std::string(37, 'a') + "\t\xC3\xA9" + std::string(20, 'b') + "\t "}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(ExpandLineCellsTest, AWindowStopsAtItsColumnAndKeepsTabsWhole)
{
    // The literal is split so "f" does not join the hex escape. Layout with tab size 4: the tab at
    // byte 2 covers cells 2-3, "c" is cell 4, "d" is cell 5, and "é" starts at byte 5 in cell 6.
    const char* text = "ab\tcd\xC3\xA9"
                       "f";
    int endIndex = -1;
    char out[64];
    // From the tab (cell 2) up to cell 5: the tab (cells 2-3) and "c".
    int written = ExpandLineCells(text, 9, 4, 2, 2, 5, out, sizeof(out), &endIndex);
    EXPECT_EQ(std::string(out, written), "  c");
    // Byte 4 is "d", the first character at or past cell 5, so expansion stopped just after "c".
    EXPECT_EQ(endIndex, 4);
    // A buffer too small for the whole tab stops before it.
    written = ExpandLineCells(text, 9, 4, 2, 2, 100, out, 2, &endIndex);
    EXPECT_EQ(written, 0);
    // endIndex reports the tab's own byte 2 as where expansion stopped.
    EXPECT_EQ(endIndex, 2);
    // A UTF-8 sequence is never cut.
    written = ExpandLineCells(text, 9, 4, 5, 6, 100, out, 2, &endIndex);
    EXPECT_EQ(written, 0);
    // Size 3 lets the two-byte sequence through whole, unchanged.
    written = ExpandLineCells(text, 9, 4, 5, 6, 100, out, 3, &endIndex);
    EXPECT_EQ(std::string(out, written), "\xC3\xA9");
}

TEST(ExpandLineCellsTest, NulBytesBecomeAVisibleControlByte)
{
    const char text[] = {'a', 0, 'b'};
    char out[8];
    int endIndex = 0;
    int written = ExpandLineCells(text, 3, 4, 0, 0, 100, out, sizeof(out), &endIndex);
    ASSERT_EQ(written, 3);
    // The NUL is written as byte 1 so it cannot end the output early. out[3] shows a terminator
    // follows the three bytes written.
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[3], 0);
}

}  // namespace
