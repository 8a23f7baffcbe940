// Typing, text insertion, clipboard commands and the line-wise edits.
#include "DocumentTestSupport.h"

#include "core/CommandReceiver.h"
#include "document/HighlighterLanguage.h"

#include <gtest/gtest.h>

namespace {

// A document whose language decides whether tabs become spaces.
class EditingTest : public testing::Test {
protected:
    // Each test starts with a tab size of 4 and the fixture's own language attached, so
    // `UseSpaces` can switch between tab characters and spaces per test. It starts with real tab
    // characters.
    void SetUp() override
    {
        m_document.m_tabSize = 4;
        m_document.m_language = &m_language;
        UseSpaces(false);
    }
    // The language stores the choice as the integer 1 or 0, not as a bool.
    void UseSpaces(bool spaces) { m_language.m_tabsAsSpaces = spaces ? 1 : 0; }
    void Type(const std::string& text)
    {
        // Control characters such as "\r", "\t", "\b" and "\x7f" go through the same byte-counted
        // call as ordinary text.
        m_document.HandleTypedText(text.data(), static_cast<int>(text.size()));
    }
    // The first call places both anchor and cursor at (x1, y1). The second extends the selection,
    // so the anchor stays at (x1, y1) and the cursor lands on (x2, y2), even when that is before
    // the anchor.
    void Select(int x1, int y1, int x2, int y2)
    {
        m_document.SetCursor(x1, y1, false);
        m_document.SetCursor(x2, y2, true);
    }
    // Columns here are byte offsets within the line. A multi-byte character therefore moves the
    // expected x by its byte count.
    void ExpectCursor(int x, int y)
    {
        EXPECT_EQ(m_document.m_cursorX, x);
        EXPECT_EQ(m_document.m_cursorY, y);
    }

    // Members are constructed in declaration order, so `m_services` and `m_language` exist before
    // `m_document` and are destroyed after it. The document holds a pointer to `m_language`.
    FakeDocumentServices m_services;
    HighlighterLanguage m_language;
    Document m_document;
};

struct IndentCase {
    const char* name;
    std::string line;
    int x;
    bool spaces;
    std::string expected;
    int cursorX;
};

class AutoIndentTest : public EditingTest, public testing::WithParamInterface<IndentCase> {};

TEST_P(AutoIndentTest, EnterIndentsTheNewLine)
{
    const IndentCase& c = GetParam();
    UseSpaces(c.spaces);
    SetDocumentText(m_document, c.line);
    m_document.SetCursor(c.x, 0, false);
    Type("\r");
    EXPECT_EQ(DocumentText(m_document), c.expected);
    ExpectCursor(c.cursorX, 1);
}

// With spaces, the indentation "\t  " (tab to 4, plus 2) becomes six spaces and the cursor sits at
// 6. SplitInsideIndentation turns four leading spaces into one tab on the new line, so the cursor
// is at 1. In BlanksAfterSplitAreDropped, the text after column 3 is "  y". It loses its blanks
// and gains the line's two-space indentation, giving "  y" with the cursor at 2.
INSTANTIATE_TEST_SUITE_P(
    Lines, AutoIndentTest,
    testing::Values(IndentCase{"MixedIndentWithTabs", "\t  foo", 6, false, "\t  foo\n  \t", 3},
                    IndentCase{"MixedIndentWithSpaces", "\t  foo", 6, true, "\t  foo\n      ", 6},
                    IndentCase{"SplitInsideIndentation", "    ab", 4, false, "    \n\tab", 1},
                    IndentCase{"BlanksAfterSplitAreDropped", "  x  y", 3, false, "  x\n  y", 2},
                    IndentCase{"NoIndentation", "abc", 1, false, "a\nbc", 0}),
    [](const testing::TestParamInfo<IndentCase>& info) { return std::string(info.param.name); });

// The selected "bcd" (columns 3 to 6) is deleted first. The split then leaves "  a", and the new
// line "ef" gets the two-space indentation.
TEST_F(EditingTest, EnterReplacesTheSelection)
{
    SetDocumentText(m_document, "  abcdef");
    Select(3, 0, 6, 0);
    Type("\r");
    EXPECT_EQ(DocumentText(m_document), "  a\n  ef");
}

struct TabCase {
    std::string line;
    bool spaces;
    std::string expected;
};

class TabKeyTest : public EditingTest, public testing::WithParamInterface<TabCase> {};

// The cursor is put at the line end before Tab. The expected cursor column is the byte length of
// the expected line, because the tab or its spaces are the last thing on it.
TEST_P(TabKeyTest, TabFillsToTheNextStop)
{
    UseSpaces(GetParam().spaces);
    SetDocumentText(m_document, GetParam().line);
    m_document.CursorEnd(false);
    Type("\t");
    EXPECT_EQ(DocumentText(m_document), GetParam().expected);
    ExpectCursor(static_cast<int>(GetParam().expected.size()), 0);
}

// "abcde" ends at column 5, so three spaces reach the stop at 8. "abcd" already sits on a stop and
// gets a full four. Each "\xC3\xA9" pair counts as one column, so five pairs also get three
// spaces, and the cursor ends at byte 13 (10 + 3).
INSTANTIATE_TEST_SUITE_P(Lines, TabKeyTest,
                         testing::Values(TabCase{"abcde", true, "abcde   "},
                                         TabCase{"abcd", true, "abcd    "},
                                         TabCase{"abcde", false, "abcde\t"},
                                         TabCase{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", true,
                                                 "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9   "}));

// Tab does nothing while a selection exists, and the "\x7f" byte changes nothing either. The text
// is identical afterwards.
TEST_F(EditingTest, TabIsIgnoredWithASelectionAndDelIsIgnored)
{
    SetDocumentText(m_document, "abc");
    Select(0, 0, 2, 0);
    Type("\t\x7f");
    EXPECT_EQ(DocumentText(m_document), "abc");
}

// Overwrite replaces whole characters: the two-byte sequence at column 3 is replaced by "w" as a
// unit. "!" finds nothing left to overwrite and is appended. Each typed character is its own undo
// record, so three undos peel off "!", then "w", then "z".
TEST_F(EditingTest, OverwriteReplacesOneCharacterPerUndoStep)
{
    SetDocumentText(m_document, "abc\xC3\xA9");
    m_document.HandleCommand("ToggleOverwrite", "");
    Type("xyzw!");
    EXPECT_EQ(DocumentText(m_document), "xyzw!");
    int x, y;
    m_document.Undo(&x, &y);
    EXPECT_EQ(DocumentText(m_document), "xyzw");
    m_document.Undo(&x, &y);
    EXPECT_EQ(DocumentText(m_document), "xyz\xC3\xA9");
    m_document.Undo(&x, &y);
    EXPECT_EQ(DocumentText(m_document), "xyc\xC3\xA9");
}

// The selection spans "ne\ntw". Replacing it joins "o", "X" and "o" into one line, with the cursor
// right after "X" at column 2.
TEST_F(EditingTest, TypingReplacesTheSelection)
{
    SetDocumentText(m_document, "one\ntwo");
    Select(1, 0, 2, 1);
    Type("X");
    EXPECT_EQ(DocumentText(m_document), "oXo");
    ExpectCursor(2, 0);
}

// The characters come from the services' `typed` string. The "\b" removes the "b" typed just
// before it.
TEST_F(EditingTest, HandleTypingTakesTheFramesCharacters)
{
    m_services.typed = "ab\bc";
    m_document.HandleTyping();
    EXPECT_EQ(DocumentText(m_document), "ac");
}

// The "Insert" command returns the nothing result. "\r\n" makes one break and a lone "\r" makes
// one too. The cursor ends after "d" at (1, 2), and a single undo removes all of `InsertText`'s
// work.
TEST_F(EditingTest, InsertTextSplitsOnceForCrLfAndAlsoOnLoneCr)
{
    EXPECT_TRUE(IsNothing(m_document.HandleCommand("Insert", "a\r\nb")));
    EXPECT_EQ(DocumentText(m_document), "a\nb");
    m_document.InsertText("c\rd");
    EXPECT_EQ(DocumentText(m_document), "a\nbc\nd");
    ExpectCursor(1, 2);
    int x, y;
    m_document.Undo(&x, &y);
    EXPECT_EQ(DocumentText(m_document), "a\nb");
}

// The selection runs from anchor to cursor, `columns` picks block mode, and the clipboard string
// is built with an explicit length so its trailing NUL byte is compared too.
struct CopyCase {
    const char* name;
    std::string text;
    int anchorX, anchorY, cursorX, cursorY;
    bool columns;
    std::string clipboard;  // terminator included
};

class CopyTest : public EditingTest, public testing::WithParamInterface<CopyCase> {};

// Copy must leave the document text unchanged. Only the clipboard differs.
TEST_P(CopyTest, CopyPutsTheSelectionOnTheClipboard)
{
    const CopyCase& c = GetParam();
    SetDocumentText(m_document, c.text);
    Select(c.anchorX, c.anchorY, c.cursorX, c.cursorY);
    m_document.m_columnMode = c.columns;
    m_document.HandleCommand("Copy", "");
    EXPECT_EQ(m_services.clipboard, c.clipboard);
    EXPECT_EQ(DocumentText(m_document), c.text);
}

// ColumnsPadPastLineEnd copies columns [2, 5): "cde" from row 0, and three spaces for the short
// "ab". In ColumnsOverUtf8 the cursor's byte 4 on row 0 is column 3, so the block is columns [1,
// 3): "bc" and "y" plus the three-byte sequence. Backwards still copies "bcd" in text order.
INSTANTIATE_TEST_SUITE_P(
    Selections, CopyTest,
    testing::Values(CopyCase{"ColumnsPadPastLineEnd", "abcdef\nab", 5, 0, 2, 1, true,
                             std::string("cde\n   \0", 8)},
                    CopyCase{"ColumnsOverUtf8",
                             "\xC3\xA9"
                             "bcd\nxy\xE2\x82\xAC"
                             "z",
                             1, 1, 4, 0, true, std::string("bc\ny\xE2\x82\xAC\0", 8)},
                    CopyCase{"Stream", "abc\ndef\nghi", 1, 0, 2, 2, false, std::string("bc\ndef\ngh\0", 10)},
                    CopyCase{"Backwards", "abcdef", 4, 0, 1, 0, false, std::string("bcd\0", 4)}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// With no selection, Cut neither touches the clipboard flag nor records an undo step.
TEST_F(EditingTest, CutWithoutSelectionChangesNothing)
{
    SetDocumentText(m_document, "abc");
    m_document.HandleCommand("Cut", "");
    EXPECT_FALSE(m_services.clipboardSet);
    EXPECT_EQ(DocumentText(m_document), "abc");
    EXPECT_EQ(m_document.m_undoRecords.Size(), 0);
}

// The cut text "bc\nd" carries the NUL terminator. The remaining "a" and "ef" join with the cursor
// at (1, 0), and one "Undo" command restores both lines.
TEST_F(EditingTest, CutIsOneUndoStep)
{
    SetDocumentText(m_document, "abc\ndef");
    Select(1, 0, 1, 1);
    m_document.HandleCommand("Cut", "");
    EXPECT_EQ(m_services.clipboard, std::string("bc\nd\0", 5));
    EXPECT_EQ(DocumentText(m_document), "aef");
    ExpectCursor(1, 0);
    m_document.HandleCommand("Undo", "");
    EXPECT_EQ(DocumentText(m_document), "abc\ndef");
}

TEST_F(EditingTest, PasteReplacesTheSelection)
{
    SetDocumentText(m_document, "abcdef");
    m_services.clipboard = "1\r\n2";
    Select(1, 0, 3, 0);
    m_document.HandleCommand("Paste", "");
    EXPECT_EQ(DocumentText(m_document), "a1\n2def");
    ExpectCursor(1, 1);

    m_services.clipboardHasText = false;
    Select(0, 0, 2, 0);
    m_document.HandleCommand("Paste", "");
    EXPECT_EQ(DocumentText(m_document), "\n2def");
}

// Row 1 ("x") is shorter than the insertion column 2, so a space pads it before "2" is added. One
// undo reverts every row.
TEST_F(EditingTest, ColumnModeInsertPadsShortRows)
{
    SetDocumentText(m_document, "abcd\nx\nabcd");
    m_document.m_columnMode = true;
    m_document.SetCursor(2, 0, false);
    m_document.InsertText("1\r\n2\r3\n4");
    EXPECT_EQ(DocumentText(m_document), "ab1cd\nx 2\nab43cd");
    ExpectCursor(2, 2);
    int x, y;
    m_document.Undo(&x, &y);
    EXPECT_EQ(DocumentText(m_document), "abcd\nx\nabcd");
}

TEST_F(EditingTest, ColumnModeDeleteRemovesTheBlock)
{
    // Row 1 ("ab") ends inside the block and loses only "b". Row 2 starts with a two-byte
    // sequence, so the block edge is counted in columns: columns [1, 4) remove the second sequence
    // plus "xy".
    SetDocumentText(m_document, "abcdef\nab\n\xC3\xA9\xC3\xA9xyz");
    m_document.m_columnMode = true;
    Select(4, 0, 1, 2);  // block columns 1 to 4
    m_document.HandleCommand("Delete", "");
    EXPECT_EQ(DocumentText(m_document), "aef\na\n\xC3\xA9z");
    // The block keeps spanning its lines, now without width, at column 1.
    int x1, y1, x2, y2;
    ASSERT_TRUE(m_document.GetSelection(&x1, &y1, &x2, &y2));
    EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({1, 0, 1, 2}));
}

TEST_F(EditingTest, DeleteWithoutSelectionRemovesOneCharacter)
{
    SetDocumentText(m_document, "\xE2\x82\xAC"
                                "a\nb");
    m_document.HandleCommand("Delete", "");
    EXPECT_EQ(DocumentText(m_document), "a\nb");
    m_document.CursorEnd(false);
    m_document.HandleCommand("Delete", "");
    EXPECT_EQ(DocumentText(m_document), "ab");
}

// The "Replace" command text may contain "\n", and one "Undo" reverts it. Calling `Replace`
// without a selection inserts at the cursor.
TEST_F(EditingTest, ReplaceIsOneUndoStep)
{
    SetDocumentText(m_document, "hello world");
    Select(6, 0, 11, 0);
    m_document.HandleCommand("Replace", "there\nfriend");
    EXPECT_EQ(DocumentText(m_document), "hello there\nfriend");
    m_document.HandleCommand("Undo", "");
    EXPECT_EQ(DocumentText(m_document), "hello world");
    m_document.SetCursor(0, 0, false);
    m_document.Replace(">");
    EXPECT_EQ(DocumentText(m_document), ">hello world");
}

TEST_F(EditingTest, IndentAndUnindentBlock)
{
    SetDocumentText(m_document, "a\n\nb\nc");
    Select(0, 0, 1, 2);
    m_document.HandleCommand("IndentBlock", "");
    EXPECT_EQ(DocumentText(m_document), "\ta\n\n\tb\nc");
    EXPECT_EQ(m_document.m_anchorX, 0);
    ExpectCursor(0, 3);
    EXPECT_TRUE(m_document.m_selecting);

    m_document.HandleCommand("UnindentBlock", "");
    EXPECT_EQ(DocumentText(m_document), "a\n\nb\nc");
    m_document.HandleCommand("Undo", "");
    EXPECT_EQ(DocumentText(m_document), "\ta\n\n\tb\nc");
}

TEST_F(EditingTest, UnindentRemovesUpToATabWidthOfSpaces)
{
    SetDocumentText(m_document, "      a\n  b\n\tc\nd");
    Select(0, 0, 2, 2);
    m_document.UnindentBlock();
    EXPECT_EQ(DocumentText(m_document), "  a\nb\nc\nd");
    EXPECT_EQ(m_document.m_anchorX, 0);
    ExpectCursor(1, 2);
}

// Both lines gain a tab, and the cursor lands at the end of "\tbc", byte 3.
TEST_F(EditingTest, IndentOnLastLineKeepsCursorAtItsEnd)
{
    SetDocumentText(m_document, "a\nbc");
    Select(0, 0, 1, 1);
    m_document.IndentBlock();
    EXPECT_EQ(DocumentText(m_document), "\ta\n\tbc");
    ExpectCursor(3, 1);
}

// The selection always starts at (0, 0) and ends at (x2, y2). `undoSteps` is the number of undo
// records the toggle leaves.
struct CommentCase {
    const char* name;
    std::string text;
    int x2, y2;
    std::string expected;
    int undoSteps;
};

class ToggleCommentTest : public EditingTest, public testing::WithParamInterface<CommentCase> {};

TEST_P(ToggleCommentTest, TogglesTheLineComment)
{
    const CommentCase& c = GetParam();
    m_language.SetDelimiter(TokenKind::LineComment, "//");
    SetDocumentText(m_document, c.text);
    Select(0, 0, c.x2, c.y2);
    m_document.HandleCommand("ToggleComment", "");
    EXPECT_EQ(DocumentText(m_document), c.expected);
    // Undo returns false once no records remain, so the loop counts them. The text must then be
    // back to the original.
    int steps = 0, x, y;
    while (m_document.Undo(&x, &y))
        ++steps;
    EXPECT_EQ(steps, c.undoSteps);
    EXPECT_EQ(DocumentText(m_document), c.text);
}

// Each changed line is one undo step. With the first line commented, RemovesTokenAndOneSpace
// strips "//" and at most one space, so "//  d" keeps " d", and it leaves "c" alone. A selection
// ending at column 0 leaves that last line out, and an empty range changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, ToggleCommentTest,
    testing::Values(CommentCase{"AddsToEveryLine", "a\n// b", 1, 1, "// a\n// // b", 2},
                    CommentCase{"EmptyLinesToo", "a\n\nb", 1, 2, "// a\n// \n// b", 3},
                    CommentCase{"RemovesTokenAndOneSpace", "// a\n//b\nc\n//  d", 1, 3, "a\nb\nc\n d", 3},
                    CommentCase{"LineEndingAtColumnZeroIsLeftOut", "a\nb\nc", 0, 2, "// a\n// b\nc", 2},
                    CommentCase{"NothingWhenRangeIsEmpty", "a\nb", 0, 0, "a\nb", 0}),
    [](const testing::TestParamInfo<CommentCase>& info) { return std::string(info.param.name); });

// Neither call changes anything: first the language has no line-comment delimiter, then there is
// no language at all.
TEST_F(EditingTest, ToggleCommentNeedsALanguageToken)
{
    SetDocumentText(m_document, "a");
    Select(0, 0, 1, 0);
    m_document.ToggleComment();
    m_document.m_language = nullptr;
    m_document.ToggleComment();
    EXPECT_EQ(DocumentText(m_document), "a");
}

struct GotoCase {
    const char* text;
    std::string error;  // empty: the cursor moves to line `line`
    int line;
};

class GotoLineTest : public EditingTest, public testing::WithParamInterface<GotoCase> {};

// The cursor starts at (1, 4), so a failed jump is visible as an unmoved cursor. Success puts
// column 0 on the zero-based line and asks for a 0.3 scroll margin. Focus is requested exactly
// once either way.
TEST_P(GotoLineTest, MovesOrReportsTheNumber)
{
    SetDocumentText(m_document, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    m_document.SetCursor(1, 4, false);
    m_document.HandleCommand("GotoLine", GetParam().text);
    if (GetParam().error.empty()) {
        EXPECT_TRUE(m_services.errors.empty());
        ExpectCursor(0, GetParam().line);
        EXPECT_EQ(m_services.scrollMargins, std::vector<float>{0.3f});
    } else {
        EXPECT_EQ(m_services.errors, std::vector<std::string>{GetParam().error});
        ExpectCursor(1, 4);
    }
    EXPECT_EQ(m_services.focusCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, GotoLineTest,
    testing::Values(GotoCase{"0", "", 0}, GotoCase{"9999", "", 9}, GotoCase{"99999999999999999999", "", 9},
                    GotoCase{"x5", "'x5' not a valid line number", 0}, GotoCase{"11", "", 9},
                    GotoCase{"-3", "'-3' not a valid line number", 0}, GotoCase{"1", "", 0},
                    GotoCase{"10", "", 9}, GotoCase{"7abc", "", 6}));

// Without a number, one prompt goes out as a "|"-separated string and focus is not requested.
TEST_F(EditingTest, GotoLineWithoutTextPrompts)
{
    m_document.HandleCommand("GotoLine", "");
    EXPECT_EQ(m_services.prompts, std::vector<std::string>{"Goto line:|CurrentDoc|GotoLine"});
    EXPECT_EQ(m_services.focusCount, 0);
}

TEST_F(EditingTest, GotoBookmarkFindsTheNextAndWrapsAround)
{
    SetDocumentText(m_document, "a\nb\n\nc\nd\ne");
    m_document.SetCursor(0, 1, false);
    m_document.HandleCommand("ToggleBookmark", "");
    m_document.SetCursor(0, 2, false);
    m_document.HandleCommand("ToggleBookmark", "");
    m_document.SetCursor(0, 4, false);
    m_document.HandleCommand("GotoBookmark", "");
    ExpectCursor(1, 1);
    m_document.HandleCommand("GotoBookmark", "");
    ExpectCursor(0, 2);  // column 1 clamps to 0 on the empty line
    m_document.SetCursor(0, 1, false);
    m_document.HandleCommand("ToggleBookmark", "");
    m_document.HandleCommand("GotoBookmark", "");
    ExpectCursor(0, 2);
    EXPECT_EQ(m_services.scrollMargins, (std::vector<float>{0.1f, 0.1f, 0.1f}));
}

// A print error is reported with the "Print error: " prefix and nothing is printed. On success
// every line is handed over, the job is ended once, and "Print job sent" is shown.
TEST_F(EditingTest, PrintSendsEveryLineOrReportsTheError)
{
    SetDocumentText(m_document, "one\ntwo");
    m_services.printError = "No default printer found";
    m_document.HandleCommand("Print", "");
    EXPECT_EQ(m_services.errors, std::vector<std::string>{"Print error: No default printer found"});
    EXPECT_TRUE(m_services.printed.empty());

    m_services.printError = nullptr;
    m_document.HandleCommand("Print", "");
    EXPECT_EQ(m_services.printed, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(m_services.printJobsEnded, 1);
    EXPECT_EQ(m_services.messages, std::vector<std::string>{"Print job sent"});
}

// The document's tab size (3) is passed along. A line containing a NUL byte is printed at its full
// length of 5 bytes.
TEST_F(EditingTest, PrintHandsOverTheTabSizeAndWholeLinesWithNulBytes)
{
    m_document.m_tabSize = 3;
    SetDocumentText(m_document, std::string("a\tb\0c\nd", 7));
    m_document.HandleCommand("Print", "");
    EXPECT_EQ(m_services.printTabSize, 3);
    EXPECT_EQ(m_services.printed, (std::vector<std::string>{std::string("a\tb\0c", 5), "d"}));
}

// When the job does not finish at once, it is still ended once, but no "Print job sent" message
// appears.
TEST_F(EditingTest, PrintGoingOnInTheBackgroundClaimsNothingYet)
{
    m_services.printEndsAtOnce = false;
    m_document.HandleCommand("Print", "");
    EXPECT_EQ(m_services.printJobsEnded, 1);
    EXPECT_TRUE(m_services.messages.empty());
}

TEST_F(EditingTest, GotoBookmarkBackwardsFindsThePreviousAndWrapsAround)
{
    SetDocumentText(m_document, "a\nb\nc\nd\ne\nf");
    for (int line : {1, 3, 4}) {
        m_document.SetCursor(0, line, false);
        m_document.HandleCommand("ToggleBookmark", "");
    }
    m_document.SetCursor(0, 4, false);
    const int expected[] = {3, 1, 4, 3};
    for (int line : expected) {
        m_document.HandleCommand("GotoBookmark", "backwards=true");
        ExpectCursor(1, line);
    }
    m_document.HandleCommand("GotoBookmark", "");
    ExpectCursor(1, 4);
}

}
