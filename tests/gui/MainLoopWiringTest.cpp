// The main loop with the GuiManager and a real offscreen window in it: the exit
// goes through the GuiManager's latch (and can be withdrawn); at rest the loop
// draws nothing and wakes only for the caret's blink, which presents the
// caret's rectangle alone; a whole frame presents only what changed; the file
// watcher's thread wakes the loop's wait.
#include "GuiTestSupport.h"

#include "TestSupport.h"
#include "app/MainLoop.h"
#include "gui/TextCaret.h"
#include "platform/FileUpdateWatcher.h"
#include "platform/WindowManager.h"

#include <cstdint>
#include <vector>

namespace {

class MainLoopWiringTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateGui();
        g_mainLoop = &m_loop;
    }
    void TearDown() override
    {
        g_mainLoop = nullptr;
        GuiTest::TearDown();
    }

    struct Counts {
        int full = 0;
        int blink = 0;
        int none = 0;
        int Frames() const { return full + blink + none; }
    };

    // The loop as Run drives it, on a simulated clock and with no event
    // arriving: each frame runs when the one before said the next was due.
    Counts RunFor(double seconds)
    {
        Counts counts;
        double end = m_clock + seconds;
        while (m_clock < end) {
            MainLoop::FrameKind kind = m_loop.RunFrame(m_clock);
            ++(kind == MainLoop::FrameKind::Full    ? counts.full
               : kind == MainLoop::FrameKind::Blink ? counts.blink
                                                    : counts.none);
            int wait = m_loop.WaitMilliseconds(m_clock);
            m_clock += (wait > 0 ? wait : 1) / 1000.0;
        }
        return counts;
    }

    // Gives the command line's edit box the focus: its caret blinks.
    void FocusCommandLine()
    {
        m_gui->RevealAndFocus(Find("CommandLine"));
        m_gui->m_focus = Find("CommandLine");
        g_textCaret.Restart(m_clock);
        RequestRender();
    }

    std::vector<uint32_t> Pixels() const
    {
        BackBuffer& buffer = g_windowManager->GetBackBuffer();
        return std::vector<uint32_t>(buffer.Pixels(),
                                     buffer.Pixels() + static_cast<size_t>(buffer.Width()) * buffer.Height());
    }

    MainLoop m_loop;
    double m_clock = 1000.0;
};

TEST_F(MainLoopWiringTest, TheLoopEndsAfterTheFrameInWhichTheGuiManagerLatchesTheExit)
{
    m_loop.AdvanceAt(1.0);
    EXPECT_FALSE(m_loop.IsExiting());
    FreeResult(SendCommand("Test", "GuiManager", "Exit", nullptr, true));
    m_loop.AdvanceAt(1.1);
    EXPECT_TRUE(m_loop.IsExiting());
}

TEST_F(MainLoopWiringTest, AnExitWithdrawnDuringTheFrameKeepsTheLoopRunning)
{
    m_gui->RequestExit();
    NextInputFrame();
    m_gui->Advance();
    EXPECT_TRUE(m_gui->IsExiting());
    m_gui->RequestExit();
    // What the document manager does in its Advance when the user cancels.
    m_gui->m_exitRequested = false;
    m_gui->CancelExit();
    m_loop.AdvanceAt(2.0);
    EXPECT_FALSE(m_loop.IsExiting());
}

TEST_F(MainLoopWiringTest, AtRestWithoutACaretTheLoopDrawsNothingAndBarelyWakes)
{
    m_gui->m_focus = nullptr;
    RunFor(2.0);
    Counts second = RunFor(1.0);
    EXPECT_EQ(second.full, 0);
    EXPECT_EQ(second.blink, 0);
    EXPECT_LE(second.Frames(), 1);
}

TEST_F(MainLoopWiringTest, AtRestTheLoopWakesOnlyForTheCaretsTwoBlinksASecond)
{
    FocusCommandLine();
    Counts settling = RunFor(2.0);
    EXPECT_GE(settling.full, MainLoop::kBusyFrames);
    Counts second = RunFor(1.0);
    EXPECT_EQ(second.full, 0);
    EXPECT_EQ(second.blink, 2);
    EXPECT_EQ(second.none, 0);
}

TEST_F(MainLoopWiringTest, ABlinkChangesAndPresentsOnlyTheCaretsRectangle)
{
    FocusCommandLine();
    RunFor(1.2);
    m_loop.RunFrame(m_clock);
    ASSERT_TRUE(g_textCaret.IsPlaced());
    for (int blink = 0; blink < 2; ++blink) {
        // Up to the moment of the blink, then the blink frame itself.
        m_clock = g_textCaret.NextToggle(m_clock) - 0.0005;
        EXPECT_EQ(m_loop.RunFrame(m_clock), MainLoop::FrameKind::None);
        std::vector<uint32_t> before = Pixels();
        bool wasShown = g_textCaret.IsShown();
        m_clock += 0.001;
        ASSERT_EQ(m_loop.RunFrame(m_clock), MainLoop::FrameKind::Blink);
        std::vector<uint32_t> after = Pixels();
        long long changed = 0;
        for (size_t i = 0; i < before.size(); ++i)
            changed += before[i] != after[i];
        // A solid bar on the box's background: every pixel of it changes, and
        // exactly those pixels are sent.
        EXPECT_GT(changed, 0);
        EXPECT_EQ(g_windowManager->m_presentedRects, 1);
        EXPECT_EQ(g_windowManager->m_presentedArea, changed);
        EXPECT_NE(g_textCaret.IsShown(), wasShown);
    }
}

TEST_F(MainLoopWiringTest, AWholeFramePresentsOnlyWhatChanged)
{
    FocusCommandLine();
    RunFor(1.2);
    m_loop.RunFrame(m_clock);
    long long window = static_cast<long long>(g_windowManager->m_width) * g_windowManager->m_height;
    // Drawn again with nothing changed: nothing is sent.
    RequestRender();
    m_clock = g_textCaret.NextToggle(m_clock) - 0.2;
    ASSERT_EQ(m_loop.RunFrame(m_clock), MainLoop::FrameKind::Full);
    EXPECT_EQ(g_windowManager->m_presentedRects, 0);
    EXPECT_EQ(g_windowManager->m_presentedArea, 0);
    // A typed character changes the box and the caret: a small part of the window.
    Send(WindowMessageType::Char, 'x');
    m_clock += 0.01;
    ASSERT_EQ(m_loop.RunFrame(m_clock), MainLoop::FrameKind::Full);
    EXPECT_GT(g_windowManager->m_presentedArea, 0);
    EXPECT_LT(g_windowManager->m_presentedArea * 20, window);
}

// The watcher's thread wakes the loop's wait when a watched file changes:
// one wait with a long timeout returns with a Wake message, which asks for
// the busy frames again.
TEST_F(MainLoopWiringTest, AChangedFileWakesTheLoopWithoutPolling)
{
    TempDir temp;
    std::string path = temp.File("watched.txt");
    WriteFile(path, "one");
    FileUpdateWatcher watcher;
    watcher.StartWatch(path.c_str());
    watcher.Initialise();
    // The first scan sees the file, which counts as a change.
    for (int i = 0; i < 300 && watcher.ChangeCount() == 0; ++i) {
        g_windowManager->WaitForMessage(100);
        g_windowManager->PumpMessages();
    }
    uint64_t before = watcher.ChangeCount();
    ASSERT_GT(before, 0u);

    WriteFile(path, "two, longer");
    // Each wait may also end for an event of the window itself; the loop is
    // woken once a Wake came after the watcher counted the change.
    bool woken = false;
    for (int i = 0; i < 10 && !woken; ++i) {
        m_loop.m_renderCounter = MainLoop::kBusyFrames;
        g_windowManager->WaitForMessage(30000);
        g_windowManager->PumpMessages();
        woken = m_loop.m_renderCounter == 0 && watcher.ChangeCount() > before;
    }
    EXPECT_TRUE(woken);
    watcher.Stop();
}

}  // namespace
