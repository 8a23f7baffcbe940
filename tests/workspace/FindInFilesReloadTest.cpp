// A replacement in a file that is open in the editor reloads the document, and
// asks first when the document has unsaved changes.
#include "WorkspaceTestSupport.h"

#include "gui/StatusBar.h"
#include "workspace/FindInFiles.h"
#include "workspace/ResultsView.h"

namespace {

// Each test gets a new ResultsView, created in SetUp and given to the search, and deleted in
// TearDown before the base fixture tears down.
class FindInFilesReloadTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        m_view = new ResultsView("SearchResultsView", nullptr);
        m_search.SetResultsView(m_view);
    }
    void TearDown() override
    {
        delete m_view;
        WorkspaceTest::TearDown();
    }
    // Compiles the pattern with no options, starts a replacement over every "*.txt" file in the
    // fixture's directory, frees the compiled pattern and then calls Advance until it returns
    // false, so the run is complete when this returns.
    void Replace(const char* pattern, const char* replacement)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* regex = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0,
                                          &error, &offset, nullptr);
        ASSERT_TRUE(m_search.Start(m_files.Path().c_str(), "*.txt", regex, replacement));
        pcre2_code_free(regex);
        while (m_search.Advance()) {
        }
    }

    ResultsView* m_view = nullptr;
    FindInFiles m_search;
};

TEST_F(FindInFilesReloadTest, OpenDocumentShowsTheReplacement)
{
    std::string path = MakeFile("open.txt", "foo one\nfoo two\n");
    int index = m_dvm->OpenAndActivate(path.c_str());
    ASSERT_GE(index, 0);
    // The document was open and unmodified, so after the rewrite its lines show the new text and
    // it is still not marked modified.
    Replace("foo", "bar");
    EXPECT_EQ(ReadFile(path), "bar one\nbar two\n");
    index = m_dvm->FindByPath(path.c_str());
    ASSERT_GE(index, 0);
    Document* document = m_dvm->GetDocument(index);
    EXPECT_STREQ(document->GetLine(0), "bar one");
    EXPECT_STREQ(document->GetLine(1), "bar two");
    EXPECT_FALSE(document->IsModified());
}

TEST_F(FindInFilesReloadTest, ModifiedDocumentIsAskedAboutAndKeptOnCancel)
{
    std::string path = MakeFile("edited.txt", "foo\n");
    int index = m_dvm->OpenAndActivate(path.c_str());
    ASSERT_GE(index, 0);
    Modify(index);
    // The queued answer "cancel" replies to the question the replacement asks about the edited
    // document. Standard error is captured to check that the question was asked.
    SetAnswers("cancel");
    testing::internal::CaptureStderr();
    Replace("foo", "bar");
    std::string asked = testing::internal::GetCapturedStderr();
    EXPECT_NE(asked.find("Vellix"), std::string::npos) << asked;
    // The file on disk is rewritten even though the reload is refused. The open document keeps its
    // unsaved changes, and the status bar explains why it was not reloaded.
    EXPECT_EQ(ReadFile(path), "bar\n");
    index = m_dvm->FindByPath(path.c_str());
    ASSERT_GE(index, 0);
    EXPECT_TRUE(m_dvm->GetDocument(index)->IsModified());
    EXPECT_STREQ(g_statusBar->GetMessage(), "Can't reload without abandoning changes");
}

}
