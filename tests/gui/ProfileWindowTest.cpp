// The profile window over the profiler's tree: "ToggleProfileWindow" (bound to F6
// in the key file) shows and hides it, rows are listed in name order and a click
// expands a row.
#include "GuiTestSupport.h"

#include "gui/ProfileWindow.h"
#include "platform/Profiler.h"

namespace {

class ProfileWindowTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateGui();
        Frame();
        m_window = m_gui->m_profileWindow;
    }

    void ToggleProfileWindow()
    {
        char* result =
            SendCommand("KeyboardShortcutManager", "GuiManager", "ToggleProfileWindow", nullptr, true);
        EXPECT_TRUE(IsNothing(result));
        Frame();
    }

    ProfileWindow* m_window = nullptr;
};

TEST_F(ProfileWindowTest, TheCommandShowsAndHidesItAndSwitchesTheFlushing)
{
    m_gui->Render();
    EXPECT_FALSE(m_window->IsShown());
    EXPECT_FALSE(GetProfiler().GetFlushDrawing());
    uint32_t before = g_backBuffer->GetPixel(m_window->m_left + 5, m_window->m_top + 40);

    ToggleProfileWindow();
    m_gui->Render();
    EXPECT_TRUE(m_window->IsShown());
    EXPECT_TRUE(GetProfiler().GetFlushDrawing());
    EXPECT_EQ(g_backBuffer->GetPixel(m_window->m_left + 5, m_window->m_top + 40), g_colourWhite.ToPixel());
    EXPECT_NE(before, g_colourWhite.ToPixel());

    ToggleProfileWindow();
    m_gui->Render();
    EXPECT_FALSE(m_window->IsShown());
    EXPECT_FALSE(GetProfiler().GetFlushDrawing());
}

TEST_F(ProfileWindowTest, AClickOnARowExpandsItAndTheWindowGrows)
{
    // "!First" sorts before every other section, so it is the first row.
    ProfileElement* root = GetProfiler().GetRoot();
    ProfileElement* first = root->GetChild("!First");
    first->m_expanded = false;  // the profiler is the process's own: earlier tests may have left it open
    first->GetChild("Inner")->CountCall(0.003);
    first->CountCall(0.010);
    root->EndPeriod();
    ToggleProfileWindow();
    m_gui->Render();
    int collapsedHeight = m_window->m_height;
    EXPECT_FALSE(first->m_expanded);

    m_now += 1.0;
    Send(WindowMessageType::MouseMove, 0, m_window->m_left + 20, m_window->m_top + 10 + 12 + 6);
    Send(WindowMessageType::ButtonDown, MouseLeft);
    Frame();
    m_gui->Render();
    EXPECT_TRUE(first->m_expanded);
    Send(WindowMessageType::ButtonUp, MouseLeft);
    Frame();
    m_gui->Render();
    // The child row and its "|Other" line, with the spacing around them.
    EXPECT_EQ(m_window->m_height, collapsedHeight + 12 + 12 + 12);
    ToggleProfileWindow();
}

}  // namespace
