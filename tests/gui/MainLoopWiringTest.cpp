// The main loop with the GuiManager in it: the exit goes through the GuiManager's
// latch (and can be withdrawn), and the loop waits longer only while idle.
#include "GuiTestSupport.h"

#include "app/MainLoop.h"

namespace {

class MainLoopWiringTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateGui();
    }
    MainLoop m_loop;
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

TEST_F(MainLoopWiringTest, TheLoopWaitsLongerOnlyWhenNothingIsDueOnScreen)
{
    m_loop.m_renderCounter = 0;
    EXPECT_EQ(m_loop.IdleWaitMilliseconds(), 1);
    m_loop.m_renderCounter = MainLoop::kBusyFrames;
    EXPECT_EQ(m_loop.IdleWaitMilliseconds(), MainLoop::kIdleWaitMilliseconds);
    Send(WindowMessageType::ButtonDown, MouseLeft, 10, 10);
    EXPECT_EQ(m_loop.IdleWaitMilliseconds(), 1);
    Send(WindowMessageType::ButtonUp, MouseLeft, 10, 10);
    // Any input asks for the busy frames again.
    g_mainLoop = &m_loop;
    Send(WindowMessageType::KeyDown, 'A');
    EXPECT_EQ(m_loop.IdleWaitMilliseconds(), 1);
    g_mainLoop = nullptr;
}

}  // namespace
