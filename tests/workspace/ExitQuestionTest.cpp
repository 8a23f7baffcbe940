// The exit's questions about unsaved documents: one box listing them when
// several have changes (Save All, Discard All, Ask for each, Cancel), the
// per-document question when one has, none for an empty untitled document.
#include "WorkspaceTestSupport.h"

#include "workspace/ExitQuestion.h"

#include <sys/stat.h>

namespace {

// The search restarts one character after each match, so overlapping matches are counted: "aa"
// occurs twice in "aaa".
int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct AsksCase {
    // One row of the table: the four inputs to ExitAsksAbout and whether it must ask.
    bool modified, declined, untitled, empty, asks;
};

TEST(ExitAsksAbout, OnlyUnsavedDocumentsWithSomethingInThem)
{
    // The rows show that only a modified document asks, and only if its save was not declined and
    // it is not both untitled and empty. A modified, empty, named file still asks.
    const AsksCase cases[] = {
        {false, false, false, false, false}, {true, false, false, false, true},
        {true, true, false, false, false},   {true, false, true, false, true},
        {true, false, true, true, false},    {true, false, false, true, true},
        {false, false, true, true, false},
    };
    for (const AsksCase& c : cases)
        EXPECT_EQ(ExitAsksAbout(c.modified, c.declined, c.untitled, c.empty), c.asks)
            << c.modified << c.declined << c.untitled << c.empty;
    // Zero documents to ask about gives no question, one gives the per-document question, and two
    // or more give the single list box.
    EXPECT_EQ(ExitQuestionFor(0), ExitQuestion::None);
    EXPECT_EQ(ExitQuestionFor(1), ExitQuestion::EachDocument);
    EXPECT_EQ(ExitQuestionFor(2), ExitQuestion::AllAtOnce);
    EXPECT_EQ(ExitQuestionFor(30), ExitQuestion::AllAtOnce);
}

TEST(UnsavedDocumentsText, ListsTheFirstTenThenCountsTheRest)
{
    // Two names are listed in full between the count line and the closing question.
    EXPECT_EQ(UnsavedDocumentsText({"/a/one.txt", "two.c"}),
              "2 documents have unsaved changes:\n\n/a/one.txt\ntwo.c\n\nSave the changes before quitting?");
    std::vector<std::string> names;
    // With 13 names, file0 to file9 are listed and the other three are summed up as "and 3 more".
    for (int i = 0; i < 13; ++i)
        names.push_back("file" + std::to_string(i));
    std::string text = UnsavedDocumentsText(names);
    EXPECT_EQ(text.find("13 documents"), 0u);
    EXPECT_NE(text.find("file9\nand 3 more\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("file10"), std::string::npos) << text;
}

struct ExitCase {
    const char* name;
    bool modifyA;
    bool modifyB;
    bool emptiedUntitled;  // an untitled document typed into and emptied again
    // Answers are given in order to the boxes as they appear: "ask for each,no,yes" answers the
    // list box, then "no" for a.txt and "yes" for b.txt.
    const char* answers;
    bool boxListsAll;
    // The number of "Save changes to" questions seen in the captured output.
    int perDocumentQuestions;
    bool exits;
    bool aWritten;
    bool bWritten;
};

class ExitQuestionTest : public WorkspaceTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitQuestionTest, AnswersDecideWhatIsSavedAndWhetherTheProgramEnds)
{
    const ExitCase& c = GetParam();
    std::string a = MakeFile("a.txt", "a\n"), b = MakeFile("b.txt", "b\n");
    m_dvm->Open(a.c_str());
    m_dvm->Open(b.c_str());
    // The untitled document is typed into and emptied again, so it counts as modified while
    // holding nothing. Because untitled documents are listed first, it takes index 0 and shifts
    // a.txt and b.txt to 1 and 2 (see first).
    if (c.emptiedUntitled) {
        m_dvm->NewUntitled();
        Document* untitled = m_dvm->GetDocument(0);
        untitled->InsertText("x");
        untitled->SetCursor(0, 0, false);
        untitled->SetCursor(1, 0, true);
        untitled->DeleteSelection();
        ASSERT_EQ(untitled->GetLineLength(0), 0);
        ASSERT_TRUE(untitled->IsModified()) << "changed, though empty again";
    }
    int first = c.emptiedUntitled ? 1 : 0;
    if (c.modifyA)
        Modify(first);
    if (c.modifyB)
        Modify(first + 1);
    SetAnswers(c.answers);
    // The question boxes' text is read back from standard error.
    testing::internal::CaptureStderr();
    m_gui->RequestExit();
    Frame();
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.find("documents have unsaved changes") != std::string::npos, c.boxListsAll) << shown;
    if (c.boxListsAll) {
        EXPECT_NE(shown.find(a + "\n" + b + "\n"), std::string::npos) << shown;
    }
    EXPECT_EQ(Occurrences(shown, "Save changes to"), c.perDocumentQuestions) << shown;
    EXPECT_EQ(m_gui->IsExiting(), c.exits);
    // Modify inserts "edit " at the start, so a written file reads "edit a\n" and an unwritten one
    // keeps "a\n".
    EXPECT_EQ(ReadFile(a), c.aWritten ? "edit a\n" : "a\n");
    EXPECT_EQ(ReadFile(b), c.bWritten ? "edit b\n" : "b\n");
    // When the exit is called off, every document's declined-save flag must be cleared.
    if (!c.exits) {
        for (int i = 0; i < m_dvm->GetDocCount(); ++i)
            EXPECT_FALSE(m_dvm->GetDocument(i)->m_declinedSave) << "a withdrawn exit forgets its answers";
    }
}

// EmptyUntitledNeverAsks shows that the emptied untitled document is left out of the count: with
// a.txt modified, one per-document question appears and no list box. TwoAskForEachThenCancel saves
// a.txt and then stops at b.txt.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitQuestionTest,
    testing::Values(
        ExitCase{"NoneUnsaved", false, false, false, "", false, 0, true, false, false},
        ExitCase{"OneUnsavedAsksForIt", true, false, false, "yes", false, 1, true, true, false},
        ExitCase{"EmptyUntitledNeverAsks", true, false, true, "yes", false, 1, true, true, false},
        ExitCase{"OnlyAnEmptyUntitled", false, false, true, "", false, 0, true, false, false},
        ExitCase{"TwoSaveAll", true, true, false, "save all", true, 0, true, true, true},
        ExitCase{"TwoDiscardAll", true, true, false, "discard all", true, 0, true, false, false},
        ExitCase{"TwoCancel", true, true, false, "cancel", true, 0, false, false, false},
        ExitCase{"AnyOtherAnswerCancels", true, true, false, "no", true, 0, false, false, false},
        ExitCase{"TwoAskForEach", true, true, false, "ask for each,no,yes", true, 2, true, false, true},
        ExitCase{"TwoAskForEachThenCancel", true, true, false, "ask for each,yes,cancel", true, 2, false,
                 true, false},
        ExitCase{"TwoBesideAnEmptyUntitled", true, true, true, "save all", true, 0, true, true, true}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(WorkspaceTest, SaveAllStopsTheExitWhenAnUntitledDocumentsDialogIsCancelled)
{
    // This chooser exits with status 1 and prints nothing; through VELLIX_FILE_DIALOG, it acts as
    // a cancelled save dialog.
    WriteFile(m_files.File("cancel.sh"), "#!/bin/sh\nexit 1\n");
    chmod(m_files.File("cancel.sh").c_str(), 0755);
    setenv("VELLIX_FILE_DIALOG", m_files.File("cancel.sh").c_str(), 1);
    std::string a = MakeFile("a.txt", "a\n");
    m_dvm->Open(a.c_str());
    m_dvm->NewUntitled();
    Modify(0);
    Modify(1);
    ASSERT_TRUE(m_dvm->GetDocument(0)->m_fileDetails.GetDirectory()[0] == 0) << "untitled comes first";
    SetAnswers("save all");
    // Save All reaches the untitled document first. Its cancelled dialog ends the exit before
    // a.txt is written, and the untitled text stays unsaved.
    m_gui->RequestExit();
    Frame();
    EXPECT_FALSE(m_gui->IsExiting());
    EXPECT_EQ(m_dvm->GetDocCount(), 2);
    EXPECT_TRUE(m_dvm->GetDocument(0)->IsModified()) << "the untitled text is kept";
    EXPECT_EQ(ReadFile(a), "a\n") << "nothing after the cancelled dialog is saved";
    // The variable is cleared so that later tests do not get the cancelling chooser.
    unsetenv("VELLIX_FILE_DIALOG");
}

}  // namespace
