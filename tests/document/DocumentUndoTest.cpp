// Undo records, undo groups, the saved position and the line listeners.
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "core/CommandReceiver.h"
#include "document/LineListener.h"

#include <gtest/gtest.h>

namespace {

// Typing this byte through HandleTypedText acts as a backspace.
const char kBackspace[] = "\b";

// An edit made through the keyboard path or the "Delete" command.
struct Keystroke {
    const char* typed;  // characters as typed; null means the "Delete" command
};

// One run of keystrokes on a one-line text with the cursor at cursorX. records is the undo record
// count after the run, and undoX and redoX are the cursor columns after undoing and redoing it.
struct UndoRunCase {
    const char* name;
    std::string text;
    int cursorX;
    std::vector<Keystroke> keys;
    std::string edited;
    int records;
    int undoX;  // cursor after Undo
    int redoX;  // cursor after Redo
};

std::string CaseName(const testing::TestParamInfo<UndoRunCase>& info)
{
    return info.param.name;
}

class UndoRunTest : public testing::TestWithParam<UndoRunCase> {};

TEST_P(UndoRunTest, OneRecordUndoesTheWholeRun)
{
    const UndoRunCase& c = GetParam();
    Document document;
    SetDocumentText(document, c.text);
    document.SetCursor(c.cursorX, 0, false);
    for (const Keystroke& key : c.keys) {
        if (key.typed)
            document.HandleTypedText(key.typed, static_cast<int>(strlen(key.typed)));
        else
            document.DeleteSelection();
    }
    EXPECT_EQ(DocumentText(document), c.edited);
    // Every run below must collapse into the number of records its case gives, which is 1 in each
    // case.
    EXPECT_EQ(document.m_undoRecords.Size(), c.records);

    document.UndoOrRedoCommand(false);
    EXPECT_EQ(DocumentText(document), c.text);
    EXPECT_EQ(document.m_cursorX, c.undoX);
    int x, y;
    // Undo returning false shows that the single UndoOrRedoCommand consumed the only record.
    EXPECT_FALSE(document.Undo(&x, &y));

    document.UndoOrRedoCommand(true);
    EXPECT_EQ(DocumentText(document), c.edited);
    EXPECT_EQ(document.m_cursorX, c.redoX);
    EXPECT_FALSE(document.Redo(&x, &y));
}

// DeleteThenBackspace: "abcd" with the cursor at 2 deletes 'c', then backspaces 'b', giving "ad";
// undo leaves the cursor at 3, after both restored bytes, and redo leaves it at 1. Columns count
// bytes, so "a" followed by the 2-byte and 3-byte characters ends at column 6, and each backspace
// removes a whole character.
INSTANTIATE_TEST_SUITE_P(
    Runs, UndoRunTest,
    testing::Values(
        UndoRunCase{"Typing", "", 0, {{"abc"}}, "abc", 1, 0, 3},
        UndoRunCase{"TypingInTwoFrames", "xy", 1, {{"ab"}, {"c"}}, "xabcy", 1, 1, 4},
        UndoRunCase{"Backspaces", "abc", 3, {{kBackspace}, {kBackspace}, {kBackspace}}, "", 1, 3, 0},
        UndoRunCase{"ForwardDeletes", "abc", 0, {{nullptr}, {nullptr}, {nullptr}}, "", 1, 3, 0},
        UndoRunCase{"DeleteThenBackspace", "abcd", 2, {{nullptr}, {kBackspace}}, "ad", 1, 3, 1},
        UndoRunCase{"TypingUtf8", "", 0, {{"\xC3\xA9\xE2\x82\xAC"}}, "\xC3\xA9\xE2\x82\xAC", 1, 0, 5},
        UndoRunCase{
            "BackspacesOverUtf8", "a\xC3\xA9\xE2\x82\xAC", 6, {{kBackspace}, {kBackspace}}, "a", 1, 6, 1},
        UndoRunCase{
            "ForwardDeletesOverUtf8", "\xE2\x82\xAC\xC3\xA9z", 0, {{nullptr}, {nullptr}}, "z", 1, 5, 0},
        UndoRunCase{"DeleteJoinsLines", "ab\ncd", 2, {{nullptr}}, "abcd", 1, 2, 2},
        UndoRunCase{"DeleteNulByte", std::string("a\0b", 3), 1, {{nullptr}}, "ab", 1, 2, 1}),
    CaseName);

TEST(DocumentUndoTest, NewDocumentIsEmptyAndUnmodified)
{
    Document document;
    EXPECT_EQ(document.GetLineCount(), 1);
    EXPECT_EQ(document.GetLineLength(0), 0);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.m_lineEnding, LineEnding::Unix);
    // x and y start at 7 so the test can show that a failed Undo or Redo leaves them unchanged.
    int x = 7, y = 7;
    EXPECT_FALSE(document.Undo(&x, &y));
    EXPECT_FALSE(document.Redo(&x, &y));
    EXPECT_EQ(x, 7);
}

TEST(DocumentUndoTest, NulByteInsideLineIsKeptByDeleteAndUndo)
{
    Document document;
    SetDocumentText(document, std::string("a\0b", 3));
    document.SetCursor(0, 0, false);
    document.DeleteSelection();  // removes "a"; the NUL stays
    EXPECT_EQ(DocumentText(document), std::string("\0b", 2));
    document.DeleteSelection();  // removes the NUL, which is recorded like any character
    EXPECT_EQ(DocumentText(document), "b");
    document.UndoOrRedoCommand(false);
    EXPECT_EQ(DocumentText(document), std::string("a\0b", 3));
}

TEST(DocumentUndoTest, DeleteAtEndOfTextRecordsNothing)
{
    Document document;
    SetDocumentText(document, "ab");
    // Column 2 of "ab" is the end of the last line, so the delete removes nothing, makes no record
    // and leaves the document unmodified.
    document.Delete(2, 0);
    EXPECT_EQ(document.m_undoRecords.Size(), 0);
    EXPECT_FALSE(document.IsModified());
}

TEST(DocumentUndoTest, TypingAfterMovingAwayAndBackContinuesTheRecord)
{
    Document document;
    document.HandleTypedText("ab", 2);
    // Moving left and back right returns to the end of the typed run, so 'c' extends the same
    // record. The line break and 'd' then raise the count to 2.
    document.CursorLeft(false);
    document.CursorRight(false);
    document.HandleTypedText("c", 1);
    EXPECT_EQ(document.m_undoRecords.Size(), 1);
    document.HandleTypedText("\r", 1);
    document.HandleTypedText("d", 1);
    EXPECT_EQ(document.m_undoRecords.Size(), 2);
}

TEST(DocumentUndoTest, GroupOverSeveralLinesUndoesAsOneStep)
{
    Document document;
    SetDocumentText(document, "one\ntwo\nthree");
    document.HandleTypedText("x", 1);
    // Four edits on three lines in one group: "two" gains ">>", "three" loses 't' and "xone" gains
    // '!'. One Undo reverts all four, while the 'x' typed before the group stays a separate record
    // that needs a second Undo.
    document.BeginUndoGroup();
    document.Insert(0, 1, '>');
    document.Insert(1, 1, '>');
    document.Delete(0, 2);
    document.Insert(4, 0, '!');
    document.EndUndoGroup();
    EXPECT_EQ(DocumentText(document), "xone!\n>>two\nhree");

    int x, y;
    ASSERT_TRUE(document.Undo(&x, &y));
    EXPECT_EQ(DocumentText(document), "xone\ntwo\nthree");
    ASSERT_TRUE(document.Redo(&x, &y));
    EXPECT_EQ(DocumentText(document), "xone!\n>>two\nhree");
    ASSERT_TRUE(document.Undo(&x, &y));
    ASSERT_TRUE(document.Undo(&x, &y));
    EXPECT_EQ(DocumentText(document), "one\ntwo\nthree");
}

TEST(DocumentUndoTest, RedoOfLineBreakEndsAtStartOfNewLine)
{
    Document document;
    // Undo of "ab\n" empties the text with x at 0; Redo ends at (0, 1), the start of the line that
    // the break made.
    document.InsertText("ab\n");
    EXPECT_EQ(DocumentText(document), "ab\n");
    int x, y;
    ASSERT_TRUE(document.Undo(&x, &y));
    EXPECT_EQ(DocumentText(document), "");
    EXPECT_EQ(x, 0);
    ASSERT_TRUE(document.Redo(&x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1);
}

TEST(DocumentUndoTest, EditAfterUndoDiscardsRedoHistory)
{
    Document document;
    document.HandleTypedText("ab", 2);
    document.HandleTypedText("\r", 1);
    document.HandleTypedText("cd", 2);
    int x, y;
    // Undo takes back only "cd", leaving "ab\n". Typing 'z' at (0, 0) then discards the redo of
    // "cd".
    document.Undo(&x, &y);
    document.SetCursor(0, 0, false);
    document.HandleTypedText("z", 1);
    EXPECT_FALSE(document.Redo(&x, &y));
    EXPECT_EQ(DocumentText(document), "zab\n");
}

// Steps between saves: 't' types a character at the start, 'c' types on at the
// cursor, 'u' undoes, 'r' redoes, 's' saves.
struct SavedPositionCase {
    const char* steps;
    // The IsModified value expected after all the steps.
    bool modified;
};

class SavedPositionTest : public testing::TestWithParam<SavedPositionCase> {};

TEST_P(SavedPositionTest, ModifiedFollowsTheSavedPosition)
{
    TempDir dir;
    Document document;
    document.SetPath(dir.File("saved.txt").c_str());
    int x, y;
    for (const char* step = GetParam().steps; *step; ++step) {
        switch (*step) {
        case 't':
            document.SetCursor(0, 0, false);
            document.HandleTypedText("q", 1);
            break;
        case 'c':
            document.HandleTypedText("q", 1);
            break;
        case 'u':
            document.Undo(&x, &y);
            break;
        case 'r':
            document.Redo(&x, &y);
            break;
        case 's':
            ASSERT_TRUE(document.Save());
            break;
        }
    }
    EXPECT_EQ(document.IsModified(), GetParam().modified) << GetParam().steps;
}

// "cscu" stays unmodified: the second 'c' types right after the first, yet undo returns only to
// the saved text, so a save ends the typing run. In "tsutuur", typing after the undo discards the
// saved record's redo, so no undo or redo reaches the saved text again.
INSTANTIATE_TEST_SUITE_P(Steps, SavedPositionTest,
                         testing::Values(SavedPositionCase{"", false}, SavedPositionCase{"t", true},
                                         SavedPositionCase{"cs", false}, SavedPositionCase{"csc", true},
                                         SavedPositionCase{"cscu", false}, SavedPositionCase{"cscur", true},
                                         SavedPositionCase{"ts", false}, SavedPositionCase{"tsu", true},
                                         SavedPositionCase{"tsur", false}, SavedPositionCase{"tstu", false},
                                         SavedPositionCase{"tstuu", true}, SavedPositionCase{"tstur", true},
                                         SavedPositionCase{"tsut", true}, SavedPositionCase{"tsutu", true},
                                         SavedPositionCase{"tsutuur", true},
                                         SavedPositionCase{"tsuts", false}));

class RecordingListener : public LineListener {
public:
    void OnLineRemoved(const char* path, int y) override
    {
        events.push_back("removed " + std::string(path) + " " + std::to_string(y));
    }
    void OnLineInserted(const char* path, int y) override
    {
        events.push_back("inserted " + std::string(path) + " " + std::to_string(y));
    }
    std::vector<std::string> events;
};

TEST(DocumentUndoTest, LineListenersHearSplitsAndJoins)
{
    // The listener is static so it outlives the test once its address is registered. It is
    // registered twice, yet the expected list holds each event once.
    static RecordingListener listener;
    RegisterLineListener(&listener);
    RegisterLineListener(&listener);
    TempDir dir;
    Document document;
    document.SetPath(dir.File("lines.c").c_str());
    SetDocumentText(document, "abcdef\nxyz");
    // Events from filling the text are dropped, so only the three edits below are checked.
    listener.events.clear();

    document.Insert(3, 0, '\r');
    EXPECT_EQ(DocumentText(document), "abc\ndef\nxyz");
    document.Delete(3, 1);
    EXPECT_EQ(DocumentText(document), "abc\ndefxyz");
    int x, y;
    document.Undo(&x, &y);
    EXPECT_EQ(DocumentText(document), "abc\ndef\nxyz");

    std::string path = document.GetPath();
    std::vector<std::string> expected = {"inserted " + path + " 0", "removed " + path + " 1",
                                         "inserted " + path + " 1"};
    EXPECT_EQ(listener.events, expected);
}

TEST(DocumentUndoTest, LineEndingConversionUndoesWithoutMovingTheCursor)
{
    Document document;
    SetDocumentText(document, "one\ntwo");
    document.m_lineEnding = LineEnding::Dos;
    document.SetCursor(2, 1, false);
    // ConvertToUnix makes one undo record that changes only the line ending. Undo restores Dos and
    // the unmodified state with the cursor still at (2, 1). The second ConvertToUnix, made when
    // the ending is already Unix, adds no record.
    EXPECT_TRUE(IsNothing(document.HandleCommand("ConvertToUnix", "")));
    EXPECT_EQ(document.m_lineEnding, LineEnding::Unix);
    EXPECT_TRUE(document.IsModified());
    document.HandleCommand("Undo", "");
    EXPECT_EQ(document.m_lineEnding, LineEnding::Dos);
    EXPECT_EQ(document.m_cursorX, 2);
    EXPECT_EQ(document.m_cursorY, 1);
    EXPECT_FALSE(document.IsModified());
    document.HandleCommand("Redo", "");
    EXPECT_EQ(document.m_lineEnding, LineEnding::Unix);
    document.HandleCommand("ConvertToUnix", "");
    EXPECT_EQ(document.m_undoRecords.Size(), 1);
}

}
