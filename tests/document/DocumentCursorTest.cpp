// Cursor moves, columns, selection, text queries, search and bracket matching.
#include "DocumentTestSupport.h"

#include "core/CommandReceiver.h"
#include "core/FatalAssert.h"
#include "core/Utf8Text.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The commands are split on whitespace and each must answer Nothing; the expected position is in
// bytes.
struct MoveCase {
    const char* name;
    std::string text;
    int x, y;
    const char* commands;  // command names separated by spaces
    int expectedX, expectedY;
};

class CursorMoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(CursorMoveTest, CommandsMoveTheCursor)
{
    const MoveCase& c = GetParam();
    Document document;
    SetDocumentText(document, c.text);
    document.SetCursor(c.x, c.y, false);
    std::istringstream commands(c.commands);
    std::string command;
    while (commands >> command)
        EXPECT_TRUE(IsNothing(document.HandleCommand(command.c_str(), ""))) << command;
    EXPECT_EQ(document.m_cursorX, c.expectedX);
    EXPECT_EQ(document.m_cursorY, c.expectedY);
}

// Characters sit at bytes 0, 1 to 2, 3 to 5 and 6, so the line is 7 bytes and moving right from 0
// stops at 1, 3 and 6.
const char kUtf8Line[] = "a\xC3\xA9\xE2\x82\xAC"
                         "b";  // a é € b

// Stray bytes and a cut-short sequence move one byte per step. Up and Down keep the visual column
// with tabs of 4: after "\ta" is column 5, column 2 inside a tab lands on the tab, and column 10
// survives a pass over "abc". Home alternates between the first non-blank and column 0. Word moves
// treat accented letters as word characters and stop at punctuation.
INSTANTIATE_TEST_SUITE_P(
    Moves, CursorMoveTest,
    testing::Values(
        MoveCase{"RightOverSequences", kUtf8Line, 0, 0, "CursorRight CursorRight CursorRight", 6, 0},
        MoveCase{"LeftOverSequences", kUtf8Line, 7, 0, "CursorLeft CursorLeft", 3, 0},
        MoveCase{"InvalidBytesAreCharacters",
                 "a\xFF\xA9"
                 "b",
                 0, 0, "CursorRight CursorRight CursorRight", 3, 0},
        MoveCase{"CutShortSequence",
                 "\xE2\x82"
                 "x",
                 0, 0, "CursorRight CursorRight", 2, 0},
        MoveCase{"LeftAtStartOfText", "ab", 0, 0, "CursorLeft", 0, 0},
        MoveCase{"LeftWrapsToPreviousLineEnd", "abc\n\nx\ny\nz\nw", 0, 5, "CursorLeft", 1, 4},
        MoveCase{"RightAtEndOfText", "ab", 2, 0, "CursorRight", 2, 0},
        MoveCase{"RightWrapsToNextLine", "ab\ncd", 2, 0, "CursorRight", 0, 1},
        MoveCase{"DownKeepsColumnAcrossTab", "\tab\nxxxxxxxx", 2, 0, "CursorDown", 5, 1},
        MoveCase{"DownIntoTabSpan", "xxxxxx\n\tab", 2, 0, "CursorDown", 0, 1},
        MoveCase{"StickyColumnAcrossShortLine", "0123456789ab\nabc\n0123456789ab", 10, 0,
                 "CursorDown CursorDown", 10, 2},
        MoveCase{"DownCountsCharactersNotBytes", "\xC3\xA9\xC3\xA9\xC3\xA9\nabcd", 4, 0, "CursorDown", 2, 1},
        MoveCase{"UpLandsOnSequenceStart", "\xC3\xA9\xC3\xA9\xC3\xA9\nabcd", 3, 1, "CursorUp", 6, 0},
        MoveCase{"HomeToFirstNonBlank", "   abc", 5, 0, "CursorHome", 3, 0},
        MoveCase{"HomeTwiceToColumnZero", "   abc", 5, 0, "CursorHome CursorHome", 0, 0},
        MoveCase{"HomeThreeTimes", "   abc", 5, 0, "CursorHome CursorHome CursorHome", 3, 0},
        MoveCase{"HomeOnBlankLine", "    ", 2, 0, "CursorHome", 0, 0},
        MoveCase{"End", "abc\nde", 0, 0, "CursorEnd", 3, 0},
        MoveCase{"TopAndBottom", "abc\nde\nfgh", 1, 1, "CursorBottom", 3, 2},
        MoveCase{"Top", "abc\nde\nfgh", 1, 1, "CursorTop", 0, 0},
        MoveCase{"WordRightOverSpace", "foo bar", 0, 0, "CursorWordRight", 4, 0},
        MoveCase{"WordRightStopsAtPunctuation", "foo.bar", 0, 0, "CursorWordRight", 3, 0},
        MoveCase{"WordRightOverAccentedWord", "h\xC3\xA9llo w\xC3\xB6rld", 0, 0, "CursorWordRight", 7, 0},
        MoveCase{"WordLeftTwice", "foo bar", 7, 0, "CursorWordLeft CursorWordLeft", 0, 0},
        MoveCase{"WordLeftOverAccentedWord", "x h\xC3\xA9llo", 7, 0, "CursorWordLeft", 2, 0},
        MoveCase{"WordRightAtEndOfText", "foo", 3, 0, "CursorWordRight", 3, 0}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// Index to column through VisualColumn and column to index through ColumnToIndex on a single line
// with tabs of 4.
struct ColumnCase {
    std::string line;
    int index;
    int column;   // VisualColumn(index)
    int request;  // ColumnToIndex(request)
    int found;
};

class ColumnTest : public testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnTest, VisualColumnAndBack)
{
    const ColumnCase& c = GetParam();
    Document document;
    document.m_tabSize = 4;
    SetDocumentText(document, c.line);
    EXPECT_EQ(document.VisualColumn(c.index, 0), c.column);
    EXPECT_EQ(document.ColumnToIndex(c.request, 0), c.found);
}

// A tab runs to the next multiple of 4, and a column inside its span maps to the tab's index, as
// column 2 of "\tab" gives 0; out-of-range values clamp, as index 9 of "abc" gives column 3 and
// column -1 gives index 0; a multi-byte character is one column, so column 1 of two three-byte
// characters is index 3.
INSTANTIATE_TEST_SUITE_P(Columns, ColumnTest,
                         testing::Values(ColumnCase{"\tab", 2, 5, 2, 0}, ColumnCase{"\tab", 0, 0, 4, 1},
                                         ColumnCase{"ab\tc", 3, 4, 3, 2}, ColumnCase{"abc", 9, 3, 10, 3},
                                         ColumnCase{"abc", -2, 0, -1, 0},
                                         ColumnCase{"\xC3\xA9\tx", 2, 1, 4, 3},
                                         ColumnCase{"\xC3\xA9\tx", 3, 4, 2, 2},
                                         ColumnCase{"\xE2\x82\xAC\xE2\x82\xAC", 6, 2, 1, 3}));

// The anchor stays at (4,1) while the cursor goes up and left to (3,0); GetSelection puts the
// earlier end first, and the length counts "def", one line break and "ghij".
TEST(DocumentCursorTest, SelectionKeepsItsAnchorAndNormalises)
{
    Document document;
    SetDocumentText(document, "abcdef\nghij\nkl");
    document.SetCursor(4, 1, false);
    document.CursorUp(true);
    document.CursorLeft(true);
    int x1, y1, x2, y2;
    ASSERT_TRUE(document.GetSelection(&x1, &y1, &x2, &y2));
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{3, 0, 4, 1}));
    EXPECT_EQ(document.GetSelectionLength(), 3 + 1 + 4);
    char* block = document.GetSelectionBlock();
    EXPECT_STREQ(block, "def\nghij");
    free(block);

    // Moving without select drops the selection, after which the block is null.
    document.SetCursor(0, 0, false);
    EXPECT_FALSE(document.GetSelection(&x1, &y1, &x2, &y2));
    EXPECT_EQ(document.GetSelectionBlock(), nullptr);
}

// A failed move left does not end the selection, even with select false.
TEST(DocumentCursorTest, LeftAtStartKeepsSelectionState)
{
    Document document;
    SetDocumentText(document, "abc");
    document.SetCursor(2, 0, false);
    document.SetCursor(0, 0, true);
    EXPECT_FALSE(document.CursorLeft(false));
    EXPECT_TRUE(document.m_selecting);
    EXPECT_EQ(document.m_anchorX, 2);
}

TEST(DocumentCursorTest, ColumnModeSelectionOrdersCharacterColumns)
{
    Document document;
    SetDocumentText(document, "abcdef\n\xC3\xA9\xC3\xA9xyz");
    document.SetCursor(5, 0, false);
    document.SetCursor(4, 1, true);  // after two two-byte characters: column 2
    document.m_columnMode = true;
    int x1, y1, x2, y2;
    ASSERT_TRUE(document.GetSelection(&x1, &y1, &x2, &y2));
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{2, 0, 5, 1}));
    EXPECT_EQ(document.IndexOfCharacter(x2, 1), 7);
}

// Lines are joined with nothing between them; a negative x, a row past the last line or an end
// before the start each give an empty string, not null.
TEST(DocumentCursorTest, GetTextJoinsLinesWithoutSeparator)
{
    Document document;
    SetDocumentText(document, "abc\ndef\nghi");
    char* text = document.GetText(1, 0, 2, 1);
    EXPECT_STREQ(text, "bcde");
    free(text);
    text = document.GetText(0, 0, 2, 2);
    EXPECT_STREQ(text, "abcdefgh");
    free(text);
    for (auto range : std::vector<std::vector<int>>{{-1, 0, 1, 0}, {0, 0, 1, 3}, {0, 2, 1, 1}}) {
        text = document.GetText(range[0], range[1], range[2], range[3]);
        EXPECT_STREQ(text, "");
        free(text);
    }
}

// Underscore and the two-byte letter count as word characters: byte 7, inside that letter, finds
// the start at 4, the word ends at 12 before the space, and on '=' the word is empty and starts
// where asked.
TEST(DocumentCursorTest, WordAroundPosition)
{
    Document document;
    SetDocumentText(document, "int na\xC3\xAFve_x = 3;");
    EXPECT_EQ(document.WordStart(7, 0), 4);
    EXPECT_EQ(document.WordEnd(5, 0), 12);
    char* word = document.GetWordAt(6, 0);
    EXPECT_STREQ(word, "na\xC3\xAFve_x");
    free(word);
    word = document.GetWordAt(13, 0);
    EXPECT_STREQ(word, "");
    free(word);
    EXPECT_EQ(document.WordStart(13, 0), 13);
}

struct BraceCase {
    std::string text;
    int x, y, maxLines;
    bool found;
    int foundX, foundY;
};

class BraceTest : public testing::TestWithParam<BraceCase> {};

TEST_P(BraceTest, FindsThePartner)
{
    const BraceCase& c = GetParam();
    Document document;
    SetDocumentText(document, c.text);
    int x = -1, y = -1;
    EXPECT_EQ(document.FindMatchingBrace(c.x, c.y, c.maxLines, &x, &y), c.found);
    if (c.found) {
        EXPECT_EQ(x, c.foundX);
        EXPECT_EQ(y, c.foundY);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Braces, BraceTest,
    testing::Values(BraceCase{"(a[b)c]", 0, 0, 10, true, 4, 0}, BraceCase{"(a[b)c]", 2, 0, 10, true, 6, 0},
                    BraceCase{"f(x) {\n  (\n)}", 5, 0, 10, true, 1, 2},
                    BraceCase{"f(x) {\n  (\n)}", 1, 2, 10, true, 5, 0},
                    BraceCase{"a)b", 1, 0, 10, false, 0, 0}, BraceCase{"{\n\n\n}", 0, 0, 3, false, 0, 0},
                    BraceCase{"{\n\n\n}", 0, 0, 4, true, 0, 3}, BraceCase{"a[(\n)]", 1, 1, 5, true, 1, 0}));

TEST(DocumentSearchTest, BraceOutsideTheLineIsReported)
{
    ResetFatalAssertForTests();
    Document document;
    SetDocumentText(document, "(a)");
    int x, y;
    EXPECT_FALSE(document.FindMatchingBrace(3, 0, 10, &x, &y));
    EXPECT_FALSE(document.FindMatchingBrace(0, 1, 10, &x, &y));
    EXPECT_EQ(FatalAssertFailureCount(), 2);
    ResetFatalAssertForTests();
}

// Compiles a zero-terminated pattern with no options; the error code and offset are not looked at.
pcre2_code* Compile(const char* pattern)
{
    int error;
    PCRE2_SIZE offset;
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &error, &offset,
                         nullptr);
}

struct FindCase {
    int start;
    bool backwards;
    int result;
    int matchStart;
};

class FindInLineTest : public testing::TestWithParam<FindCase> {};

// In "abcabc" b is at 1 and 4. Backward takes the last match starting before start, so 5 gives 4,
// 4 gives 1 and 1 gives 0; forward takes the first at or after start, and none there gives -1.
TEST_P(FindInLineTest, FindsTheMatchBeforeOrAfterStart)
{
    Document document;
    SetDocumentText(document, "abcabc");
    pcre2_code* pattern = Compile("b");
    int ovector[30] = {};
    int result = document.FindInLine(pattern, 0, GetParam().start, GetParam().backwards, ovector, 30);
    EXPECT_EQ(result, GetParam().result);
    if (result > 0) {
        EXPECT_EQ(ovector[0], GetParam().matchStart);
    }
    pcre2_code_free(pattern);
}

INSTANTIATE_TEST_SUITE_P(Starts, FindInLineTest,
                         testing::Values(FindCase{5, true, 1, 4}, FindCase{4, true, 1, 1},
                                         FindCase{1, true, 0, 0}, FindCase{0, false, 1, 1},
                                         FindCase{2, false, 1, 4}, FindCase{5, false, -1, 0}));

TEST(DocumentSearchTest, FindInDocumentScansLinesBothWays)
{
    Document document;
    SetDocumentText(document, "x = 1\nfoo(2)\nbar\nfoo(3)");
    pcre2_code* pattern = Compile("foo\\((\\d)\\)");
    int ovector[30];
    int line = -1;
    EXPECT_EQ(document.FindInDocument(pattern, 0, 0, false, ovector, 30, &line), 2);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(ovector[2], 4);
    EXPECT_EQ(document.FindInDocument(pattern, 1, 1, false, ovector, 30, &line), 2);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(document.FindInDocument(pattern, -1, 3, true, ovector, 30, &line), 2);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(document.FindInDocument(pattern, 0, 3, true, ovector, 30, &line), 2);
    EXPECT_EQ(line, 1);
    line = -1;
    EXPECT_EQ(document.FindInDocument(pattern, 1, 3, false, ovector, 30, &line), 0);
    EXPECT_EQ(line, -1);
    pcre2_code_free(pattern);
}

// The line is searched to its stored length rather than to the NUL, so the match is at byte 2.
TEST(DocumentSearchTest, SearchSeesPastNulBytes)
{
    Document document;
    SetDocumentText(document, std::string("a\0needle", 8));
    pcre2_code* pattern = Compile("needle");
    int ovector[3];
    EXPECT_EQ(document.FindInLine(pattern, 0, 0, false, ovector, 3), 1);
    EXPECT_EQ(ovector[0], 2);
    pcre2_code_free(pattern);
}

// A well-formed sequence counts all its bytes, and each malformed or cut-short one counts as 1;
// stepping back from the end returns 0 for a whole sequence and one byte back otherwise.
TEST(Utf8TextTest, CharacterLengthsRejectMalformedSequences)
{
    struct {
        const char* bytes;
        int length;
    } cases[] = {{"a", 1},        {"\xC3\xA9", 2},     {"\xE2\x82\xAC", 3}, {"\xF0\x9F\x98\x80", 4},
                 {"\xC0\x80", 1}, {"\xE0\x80\x80", 1}, {"\xED\xA0\x80", 1}, {"\xF4\x90\x80\x80", 1},
                 {"\xA9", 1},     {"\xE2\x82", 1},     {"\xFF", 1}};
    for (auto& c : cases) {
        int size = static_cast<int>(strlen(c.bytes));
        EXPECT_EQ(Utf8CharLength(c.bytes, size, 0), c.length) << c.bytes;
        int back = Utf8PreviousCharStart(c.bytes, size, size);
        EXPECT_EQ(back, c.length == size ? 0 : size - 1) << c.bytes;
    }
}

}
