// What an opener asked for once its document is there: it runs once, after the
// file is read, with the document's index; never for a load that is cancelled
// or fails, which says so instead; and a path opened again while it loads is
// loaded once, both continuations waiting for that one load.
#include "WorkspaceTestSupport.h"

#include "gui/StatusBar.h"
#include "workspace/FindSetup.h"
#include "workspace/ResultsView.h"

#include <string>

namespace {

class OpenContinuationTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        LoadEveryOpenInPieces();
        m_path = MakeFile("big.txt", NumberedLines(600000));
    }

    // Records what the continuation was told: the paths of the documents it
    // was given, in order, the cursor line it found them with, and how often
    // it heard that nothing was opened.
    struct Record {
        std::vector<std::string> loaded;
        std::vector<bool> loadedWhileLoading;
        int notOpened = 0;
    };

    OpenContinuation Recording(Record& record, int gotoLine = 0)
    {
        OpenContinuation then;
        DocViewManager* manager = m_dvm;
        then.loaded = [&record, manager, gotoLine](int index) {
            Document* document = manager->GetDocument(index);
            record.loaded.push_back(document ? document->GetPath() : "(no document)");
            record.loadedWhileLoading.push_back(manager->IsLoading());
            if (document && gotoLine > 0)
                document->SetCursor(0, gotoLine - 1, false);
        };
        then.notOpened = [&record] { ++record.notOpened; };
        return then;
    }

    void FramesUntilLoaded()
    {
        for (int frames = 0; m_dvm->IsLoading() && frames < 1000; ++frames)
            Frame();
    }

    void PressEscape()
    {
        Send(WindowMessageType::KeyDown, 27);
        Send(WindowMessageType::KeyUp, 27);
        Frame();
    }

    std::string m_path;
};

}  // namespace

TEST_F(OpenContinuationTest, RunsOnceAfterTheLoadWithTheLoadedDocument)
{
    Record record;
    EXPECT_EQ(m_dvm->OpenThen(m_path.c_str(), false, Recording(record, 4000)), -1);
    ASSERT_TRUE(m_dvm->IsLoading());
    Frame();
    EXPECT_TRUE(record.loaded.empty()) << "ran before the file was read";

    FramesUntilLoaded();
    ASSERT_FALSE(m_dvm->IsLoading());
    ASSERT_EQ(record.loaded, std::vector<std::string>{m_path});
    EXPECT_EQ(record.loadedWhileLoading, std::vector<bool>{false});
    EXPECT_EQ(record.notOpened, 0);
    int index = m_dvm->FindByPath(m_path.c_str());
    EXPECT_EQ(index, m_dvm->m_currentDoc);
    EXPECT_EQ(m_dvm->GetDocument(index)->m_cursorY, 3999);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(record.loaded.size(), 1u) << "ran more than once";
}

// A small file, or one open already, ends the open at once: the continuation
// runs before OpenThen returns, and the answer is the index.
TEST_F(OpenContinuationTest, RunsAtOnceWhenTheOpenEndsAtOnce)
{
    m_dvm->m_foregroundLoadSeconds = 10.0;
    m_dvm->m_loadBytesPerFrame = SIZE_MAX;
    std::string small = MakeFile("small.txt", "a\nb\nc\n");
    int before = m_dvm->GetDocCount();
    for (const std::string& path : {small, small, m_path}) {
        Record record;
        int index = m_dvm->OpenThen(path.c_str(), false, Recording(record, 2));
        ASSERT_GE(index, 0) << path;
        EXPECT_EQ(record.loaded, std::vector<std::string>{path});
        EXPECT_EQ(m_dvm->GetDocument(index)->m_cursorY, 1);
        EXPECT_EQ(record.notOpened, 0);
    }
    EXPECT_EQ(m_dvm->GetDocCount(), before + 2);
}

TEST_F(OpenContinuationTest, ACancelledLoadRunsOnlyTheNotOpenedPart)
{
    int before = m_dvm->GetDocCount();
    Record first, second;
    m_dvm->OpenThen(m_path.c_str(), false, Recording(first));
    Frame();
    m_dvm->OpenThen(m_path.c_str(), true, Recording(second));
    ASSERT_TRUE(m_dvm->IsLoading());
    PressEscape();
    EXPECT_FALSE(m_dvm->IsLoading());
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(first.loaded.empty());
    EXPECT_TRUE(second.loaded.empty());
    EXPECT_EQ(first.notOpened, 1);
    EXPECT_EQ(second.notOpened, 1);
    EXPECT_EQ(m_dvm->GetDocCount(), before);
    EXPECT_EQ(m_dvm->FindByPath(m_path.c_str()), -1);
    ASSERT_TRUE(g_statusBar->HasMessage());
    EXPECT_STREQ(g_statusBar->GetMessage(), "Loading cancelled");
}

TEST_F(OpenContinuationTest, AFileThatCannotBeOpenedRunsOnlyTheNotOpenedPart)
{
    struct Case {
        std::string path;
        bool create;
    };
    int before = m_dvm->GetDocCount();
    for (const Case& c : {Case{m_files.File("missing.txt"), false}, Case{m_files.File("gone/new.txt"), true},
                          Case{m_files.Path(), false}}) {
        Record record;
        SetAnswers("ok,ok,ok");
        testing::internal::CaptureStderr();
        EXPECT_EQ(m_dvm->OpenThen(c.path.c_str(), c.create, Recording(record)), -1) << c.path;
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(m_dvm->IsLoading());
        EXPECT_TRUE(record.loaded.empty()) << c.path;
        EXPECT_EQ(record.notOpened, 1) << c.path;
    }
    EXPECT_EQ(m_dvm->GetDocCount(), before);
}

// Opened twice while it loads (two hand-overs of one file): one load, one
// document, and each continuation runs once with it, in the order asked.
TEST_F(OpenContinuationTest, TheSamePathTwiceWhileLoadingLoadsOnce)
{
    Record first, second;
    m_dvm->OpenThen(m_path.c_str(), true, Recording(first, 10));
    Frame();
    m_dvm->OpenThen(m_path.c_str(), true, Recording(second, 20));
    int before = m_dvm->GetDocCount();
    FramesUntilLoaded();
    EXPECT_EQ(m_dvm->GetDocCount(), before + 1);
    EXPECT_EQ(first.loaded, std::vector<std::string>{m_path});
    EXPECT_EQ(second.loaded, std::vector<std::string>{m_path});
    EXPECT_EQ(first.notOpened + second.notOpened, 0);
    EXPECT_EQ(m_dvm->GetDocument(m_dvm->m_currentDoc)->m_cursorY, 19);
}

// A continuation may itself open another file that loads from the frame loop.
TEST_F(OpenContinuationTest, AContinuationMayOpenAnotherLargeFile)
{
    std::string other = MakeFile("other.txt", std::string(300000, 'x') + "\n");
    Record second;
    bool chained = false;
    OpenContinuation then;
    then.loaded = [&](int) {
        chained = true;
        m_dvm->OpenThen(other.c_str(), false, Recording(second));
    };
    m_dvm->OpenThen(m_path.c_str(), false, then);
    FramesUntilLoaded();
    EXPECT_TRUE(chained);
    EXPECT_EQ(second.loaded, std::vector<std::string>{other});
    EXPECT_NE(m_dvm->FindByPath(m_path.c_str()), -1);
    EXPECT_NE(m_dvm->FindByPath(other.c_str()), -1);
    EXPECT_EQ(CurrentPath(), other);
}

// A search result in a large file that is not open yet: the file loads from
// the frame loop and the cursor lands on the result's line once it is in.
TEST_F(OpenContinuationTest, ASearchResultInALargeFileIsShownOnceItIsLoaded)
{
    InstallResultsViews();
    auto* results = dynamic_cast<ResultsView*>(Find("SearchResultsView"));
    ASSERT_NE(results, nullptr);
    results->AppendLine(" 5000: line 4999", m_path.c_str(), 5000);
    results->ShowResult(results->LineCount() - 1);
    ASSERT_TRUE(m_dvm->IsLoading());
    FramesUntilLoaded();
    ASSERT_EQ(CurrentPath(), m_path);
    Document* document = m_dvm->GetDocument(m_dvm->m_currentDoc);
    EXPECT_EQ(
        std::string(document->GetLine(document->m_cursorY), document->GetLineLength(document->m_cursorY)),
        "line 4999");
}
