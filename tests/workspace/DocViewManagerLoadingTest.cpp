// Files that take long to read load from the frame loop: the status bar shows
// how far the load got, the document opens (and becomes current) once the file
// is read, with the same text as an open at once, and Escape gives the load up
// with nothing opened, listed or remembered.
#include "WorkspaceTestSupport.h"

#include "document/DocumentLoadJob.h"
#include "gui/KeyCodes.h"
#include "gui/StatusBar.h"
#include "workspace/RecentFiles.h"

#include <string>

namespace {

class LoadingTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        LoadEveryOpenInPieces();
        m_text = NumberedLines(1000000);
        m_path = MakeFile("big.txt", m_text);
    }

    // Frames until the load is over; answers how many it took.
    int FramesUntilLoaded()
    {
        int frames = 0;
        while (m_dvm->IsLoading() && frames < 1000) {
            Frame();
            ++frames;
        }
        return frames;
    }

    bool Listed(const std::string& file)
    {
        std::string list =
            PathExists(m_home.File("opened_files.prj")) ? ReadFile(m_home.File("opened_files.prj")) : "";
        return list.find(file) != std::string::npos;
    }

    bool Recent(const std::string& path)
    {
        for (int i = 0; i < g_recentFiles.Size(); ++i)
            if (path == g_recentFiles.Get(i))
                return true;
        return false;
    }

    std::string m_path;
    std::string m_text;
};

}  // namespace

TEST_F(LoadingTest, ALongLoadShowsProgressAndOpensTheWholeFile)
{
    int before = m_dvm->GetDocCount();
    EXPECT_EQ(m_dvm->OpenAndActivate(m_path.c_str(), true), -1);
    EXPECT_TRUE(m_dvm->IsLoading());
    EXPECT_EQ(m_dvm->GetDocCount(), before);
    Frame();
    ASSERT_TRUE(g_statusBar->HasMessage());
    std::string message = g_statusBar->GetMessage();
    EXPECT_EQ(message.find("Loading big.txt"), 0u) << message;
    EXPECT_NE(message.find("%"), std::string::npos) << message;
    // Opening the same file again meanwhile starts no second load.
    EXPECT_EQ(m_dvm->OpenAndActivate(m_path.c_str(), true), -1);

    int frames = FramesUntilLoaded();
    EXPECT_GE(frames, static_cast<int>(m_text.size() / (64 * 1024)) - 2);
    ASSERT_FALSE(m_dvm->IsLoading());
    EXPECT_EQ(CurrentPath(), m_path);
    EXPECT_EQ(m_dvm->FindByPath(m_path.c_str()), m_dvm->m_currentDoc);

    Document whole;
    ASSERT_TRUE(whole.Load(m_path.c_str()));
    Document* loaded = m_dvm->GetDocument(m_dvm->m_currentDoc);
    ASSERT_EQ(loaded->GetLineCount(), whole.GetLineCount());
    for (int y = 0; y < whole.GetLineCount(); ++y)
        ASSERT_EQ(std::string(loaded->GetLine(y), loaded->GetLineLength(y)),
                  std::string(whole.GetLine(y), whole.GetLineLength(y)));
    EXPECT_EQ(loaded->m_diskHash, whole.m_diskHash);
    EXPECT_FALSE(loaded->IsModified());
}

TEST_F(LoadingTest, EscapeGivesTheLoadUpAndNothingIsOpened)
{
    int before = m_dvm->GetDocCount();
    EXPECT_EQ(m_dvm->OpenAndActivate(m_path.c_str(), true), -1);
    Frame();
    Frame();
    ASSERT_TRUE(m_dvm->IsLoading());
    Send(WindowMessageType::KeyDown, 27);
    Send(WindowMessageType::KeyUp, 27);
    Frame();
    EXPECT_FALSE(m_dvm->IsLoading());
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(m_dvm->GetDocCount(), before);
    EXPECT_EQ(m_dvm->FindByPath(m_path.c_str()), -1);
    EXPECT_FALSE(Listed("big.txt"));
    EXPECT_FALSE(Recent(m_path));
    ASSERT_TRUE(g_statusBar->HasMessage());
    EXPECT_STREQ(g_statusBar->GetMessage(), "Loading cancelled");

    // The file opens normally afterwards.
    m_dvm->m_foregroundLoadSeconds = 10.0;
    m_dvm->m_loadBytesPerFrame = SIZE_MAX;
    EXPECT_GE(m_dvm->OpenAndActivate(m_path.c_str(), true), 0);
    EXPECT_EQ(CurrentPath(), m_path);
}

// Opens that are not allowed to go on in the background (a position to go
// to, the list of the last run) read the whole file at once.
TEST_F(LoadingTest, OpensWithoutBackgroundLoadingReadAtOnce)
{
    int index = m_dvm->OpenAndActivate(m_path.c_str());
    ASSERT_GE(index, 0);
    EXPECT_FALSE(m_dvm->IsLoading());
    EXPECT_EQ(m_dvm->GetDocument(index)->GetLineCount(),
              static_cast<int>(std::count(m_text.begin(), m_text.end(), '\n')) + 1);
}
