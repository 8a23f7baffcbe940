// The command table of a document and its prefix rules.
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "core/CommandReceiver.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// How a command answered: Null is a null pointer, Nothing is whatever IsNothing accepts, and Text
// is any other string, whose text is then checked.
enum class Answer { Null, Nothing, Text };

// A null text together with Answer::Text means the answer must equal the path given to SetPath.
struct CommandCase {
    const char* command;
    const char* args;
    Answer answer;
    const char* text;  // the heap string's text when answer is Text
};

class CommandPrefixTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandPrefixTest, AnswersByPrefix)
{
    const CommandCase& c = GetParam();
    FakeDocumentServices services;
    TempDir dir;
    Document document;
    document.SetPath(dir.File("x.txt").c_str());
    SetDocumentText(document, "abcd\nefgh");
    document.SetCursor(3, 1, false);
    char* result = document.HandleCommand(c.command, c.args);
    switch (c.answer) {
    case Answer::Null:
        EXPECT_EQ(result, nullptr) << c.command;
        break;
    case Answer::Nothing:
        EXPECT_TRUE(IsNothing(result)) << c.command;
        break;
    case Answer::Text:
        ASSERT_TRUE(result && !IsNothing(result)) << c.command;
        if (c.text)
            EXPECT_STREQ(result, c.text);
        else
            EXPECT_EQ(result, dir.File("x.txt"));
        break;
    }
    FreeResult(result);
}

// Names match whatever their case. A known Cursor name answers Nothing, while an unknown one or
// bare Cursor answers null; a name after Get or Set answers Nothing, even bare Get, except
// GetSelectionBlock with no selection, which answers null; names outside these prefixes answer
// null, and SelectAllPlease is not taken for SelectAll. A null args is accepted.
INSTANTIATE_TEST_SUITE_P(Commands, CommandPrefixTest,
                         testing::Values(CommandCase{"CursorRight", "", Answer::Nothing, nullptr},
                                         CommandCase{"cursorWORDleft", "", Answer::Nothing, nullptr},
                                         CommandCase{"CursorSideways", "", Answer::Null, nullptr},
                                         CommandCase{"Cursor", "", Answer::Null, nullptr},
                                         CommandCase{"GetCursorX", "", Answer::Text, "3"},
                                         CommandCase{"getcursory", "", Answer::Text, "1"},
                                         CommandCase{"GetTabSize", "", Answer::Text, "4"},
                                         CommandCase{"GetTabsAsSpaces", "", Answer::Text, "0"},
                                         CommandCase{"GetFilename", "", Answer::Text, nullptr},
                                         CommandCase{"GetSelectionBlock", "", Answer::Null, nullptr},
                                         CommandCase{"GetAnything", "", Answer::Nothing, nullptr},
                                         CommandCase{"Get", "", Answer::Nothing, nullptr},
                                         CommandCase{"SetCursorPos", "x=1 y=0", Answer::Nothing, nullptr},
                                         CommandCase{"SetWhatever", "", Answer::Nothing, nullptr},
                                         CommandCase{"SetHighlighter", "none", Answer::Nothing, nullptr},
                                         CommandCase{"Undo", "", Answer::Nothing, nullptr},
                                         CommandCase{"toggleColumnMode", nullptr, Answer::Nothing, nullptr},
                                         CommandCase{"Insert", nullptr, Answer::Nothing, nullptr},
                                         CommandCase{"Frobnicate", "", Answer::Null, nullptr},
                                         CommandCase{"SelectAllPlease", "", Answer::Null, nullptr}));

// With select=true each move extends from the anchor at (0,0): right to (1,0), down to (1,1), then
// SetCursorPos to (3,1), so the block is "abcd", a line break and "efg"; a later move without it
// ends the selection.
TEST(DocumentCommandsTest, SelectArgumentExtendsTheSelection)
{
    Document document;
    SetDocumentText(document, "abcd\nefgh");
    document.HandleCommand("CursorRight", "select=true");
    document.HandleCommand("CursorDown", "select=true");
    document.HandleCommand("SetCursorPos", "x=3 y=1 select=true");
    char* block = document.HandleCommand("GetSelectionBlock", "");
    EXPECT_STREQ(block, "abcd\nefg");
    FreeResult(block);
    document.HandleCommand("CursorTop", "");
    EXPECT_FALSE(document.m_selecting);
    EXPECT_EQ(document.m_cursorX, 0);
}

// Each toggle flips its flag, so a second ToggleColumnMode turns column mode off again, and
// ConvertToDos sets the line ending.
TEST(DocumentCommandsTest, TogglesFlipTheirFlags)
{
    Document document;
    document.HandleCommand("ToggleColumnMode", "");
    document.HandleCommand("ToggleOverwrite", "");
    EXPECT_TRUE(document.m_columnMode);
    EXPECT_TRUE(document.m_overwrite);
    document.HandleCommand("ToggleColumnMode", "");
    EXPECT_FALSE(document.m_columnMode);
    document.HandleCommand("ConvertToDos", "");
    EXPECT_EQ(document.m_lineEnding, LineEnding::Dos);
}

// SelectAll takes in the trailing line break too, so the block equals the whole text.
TEST(DocumentCommandsTest, SelectAllThenGetSelectionBlock)
{
    Document document;
    SetDocumentText(document, "one\ntwo\n");
    document.HandleCommand("SelectAll", "");
    char* block = document.HandleCommand("GetSelectionBlock", "");
    EXPECT_STREQ(block, "one\ntwo\n");
    FreeResult(block);
}

}
