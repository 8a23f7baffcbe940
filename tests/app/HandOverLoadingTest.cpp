// Files handed over by a later start, or named on the command line with a
// place, that take long to read: they load from the frame loop, the cursor
// goes to the place once the file is read, a waiting caller waits from then
// on, and a load given up with Escape lets the caller go at once, told that
// nothing was opened.
#include "../workspace/WorkspaceTestSupport.h"
#include "WaitingCaller.h"

#include "app/CommandLineFiles.h"

#include <string>

namespace {

class HandOverLoadingTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        LoadEveryOpenInPieces();
        m_path = MakeFile("big.txt", NumberedLines(600000, 1, " \xC3\xA9t\xC3\xA9"));
    }

    HandOverFile At(int line, int column, bool wait)
    {
        HandOverFile file;
        file.path = m_path.c_str();
        file.line = line;
        file.column = column;
        file.wait = wait;
        return file;
    }

    void FramesUntilLoaded()
    {
        for (int frames = 0; m_dvm->IsLoading() && frames < 1000; ++frames) {
            Frame();
            m_handOvers.AdvanceWaits();
        }
    }

    Document* Loaded()
    {
        int index = m_dvm->FindByPath(m_path.c_str());
        return index >= 0 ? m_dvm->GetDocument(index) : nullptr;
    }

    CommandLineFiles m_handOvers;
    std::string m_path;
};

}  // namespace

TEST_F(HandOverLoadingTest, TheCursorGoesToThePlaceOnceTheFileIsRead)
{
    WaitingCaller caller;
    ASSERT_GE(caller.caller, 0);
    m_handOvers.OpenHandedOver(At(3000, 12, true), caller.instance);
    ASSERT_TRUE(m_dvm->IsLoading());
    EXPECT_EQ(m_handOvers.WaitCount(), 0) << "waits before there is a document";
    FramesUntilLoaded();
    Document* document = Loaded();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(m_dvm->FindByPath(m_path.c_str()), m_dvm->m_currentDoc);
    EXPECT_EQ(document->m_cursorY, 2999);
    // "line 3000 été": column 12 is the "t", after the two-byte "é".
    EXPECT_EQ(document->m_cursorX, 12);
    EXPECT_EQ(m_handOvers.WaitCount(), 1);
    EXPECT_FALSE(caller.LetGo());

    ASSERT_TRUE(m_dvm->Close(m_dvm->FindByPath(m_path.c_str()), true));
    m_handOvers.AdvanceWaits();
    EXPECT_EQ(caller.Answer(), 0);
}

TEST_F(HandOverLoadingTest, EscapeLetsTheWaitingCallerGoToldNothingWasOpened)
{
    int before = m_dvm->GetDocCount();
    WaitingCaller caller;
    m_handOvers.OpenHandedOver(At(10, 0, true), caller.instance);
    Frame();
    ASSERT_TRUE(m_dvm->IsLoading());
    EXPECT_FALSE(caller.LetGo());
    Send(WindowMessageType::KeyDown, 27);
    Send(WindowMessageType::KeyUp, 27);
    Frame();
    EXPECT_FALSE(m_dvm->IsLoading());
    ASSERT_TRUE(caller.LetGo());
    EXPECT_EQ(caller.Answer(), kHandOverNotOpened);
    EXPECT_EQ(m_handOvers.WaitCount(), 0);
    EXPECT_EQ(m_dvm->GetDocCount(), before);
}

// Two hand-overs of one file while it loads: one document, both callers wait
// for it, and the later place wins.
TEST_F(HandOverLoadingTest, TheSameFileHandedOverTwiceWhileLoadingOpensOnce)
{
    int before = m_dvm->GetDocCount();
    WaitingCaller first, second;
    m_handOvers.OpenHandedOver(At(100, 0, true), first.instance);
    Frame();
    m_handOvers.OpenHandedOver(At(200, 3, true), second.instance);
    FramesUntilLoaded();
    EXPECT_EQ(m_dvm->GetDocCount(), before + 1);
    ASSERT_NE(Loaded(), nullptr);
    EXPECT_EQ(Loaded()->m_cursorY, 199);
    EXPECT_EQ(Loaded()->m_cursorX, 2);
    EXPECT_EQ(m_handOvers.WaitCount(), 2);
    EXPECT_FALSE(first.LetGo());
    EXPECT_FALSE(second.LetGo());

    ASSERT_TRUE(m_dvm->Close(m_dvm->FindByPath(m_path.c_str()), true));
    m_handOvers.AdvanceWaits();
    EXPECT_EQ(first.Answer(), 0);
    EXPECT_EQ(second.Answer(), 0);
}

// The command line's own files with a place load from the frame loop too.
TEST_F(HandOverLoadingTest, ACommandLineFileWithAPlaceLoadsInTheBackground)
{
    EXPECT_EQ(CommandLineFiles::OpenAt(m_path.c_str(), 500, 0, true), "");
    ASSERT_TRUE(m_dvm->IsLoading());
    FramesUntilLoaded();
    ASSERT_NE(Loaded(), nullptr);
    EXPECT_EQ(Loaded()->m_cursorY, 499);
}
