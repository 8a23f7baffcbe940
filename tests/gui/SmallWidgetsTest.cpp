// The status bar's messages, the text button, the toggle and the icon button.
#include "GuiTestSupport.h"

#include "core/StringHelpers.h"
#include "gui/BlankWindow.h"
#include "gui/IconButton.h"
#include "gui/StatusBar.h"
#include "gui/TextButton.h"
#include "gui/Toggle.h"

#include <string>
#include <vector>

namespace {

class CommandRecorder : public BlankWindow {
public:
    CommandRecorder() : BlankWindow("Panel", nullptr) {}
    // Keeps every command name it is sent, whatever the sender or arguments, and reports each as
    // handled.
    char* HandleCommand(const char*, const char* command, const char*) override
    {
        m_commands.push_back(command);
        return g_nothing;
    }
    std::vector<std::string> m_commands;
};

class SmallWidgetsTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateGui();
        Frame();
        // The panel is registered as a command receiver for each test.
        RegisterReceiver(&m_panel);
    }
    // Advances one widget in a frame of its own, as its owner would.
    void WidgetFrame(GuiWindow& widget)
    {
        // Only the given widget is advanced after the input frame, so the tested widget alone sees
        // the press or release.
        NextInputFrame();
        widget.Advance();
    }
    void Press(GuiWindow& widget, int x, int y)
    {
        // Each press is stamped a second after the one before, so consecutive presses in a test
        // are apart in time.
        m_now += 1.0;
        Send(WindowMessageType::MouseMove, 0, x, y);
        Send(WindowMessageType::ButtonDown, MouseLeft);
        WidgetFrame(widget);
    }
    void ReleaseAt(GuiWindow& widget, int x, int y)
    {
        Send(WindowMessageType::MouseMove, 0, x, y);
        Send(WindowMessageType::ButtonUp, MouseLeft);
        WidgetFrame(widget);
    }

    CommandRecorder m_panel;
};

TEST_F(SmallWidgetsTest, AStatusMessageStaysASecondThenGoesAtTheNextRelease)
{
    // The command's argument is shown as it is, so its "%" is kept and not treated as a format.
    FreeResult(SendCommand("Test", "StatusBar", "ShowMessage", "Saved 100% of it", true));
    EXPECT_STREQ(g_statusBar->GetMessage(), "Saved 100% of it");
    EXPECT_FALSE(g_statusBar->m_messageIsError);
    // A key release within the first second leaves the message up.
    TapKey('A');
    EXPECT_TRUE(g_statusBar->HasMessage());

    // Ageing the message past a second is not enough: a frame alone keeps it, and only the next
    // key release clears it.
    g_statusBar->m_messageTime -= 2.0f;
    Frame();
    EXPECT_TRUE(g_statusBar->HasMessage());  // no release yet
    TapKey('A');
    EXPECT_FALSE(g_statusBar->HasMessage());

    g_statusBar->ShowError("Error %d", 7);
    EXPECT_STREQ(g_statusBar->GetMessage(), "Error 7");
    EXPECT_TRUE(g_statusBar->m_messageIsError);
    // An error aged 11 seconds is cleared by a frame without any key release.
    g_statusBar->m_messageTime -= 11.0f;
    Frame();
    EXPECT_FALSE(g_statusBar->HasMessage());
}

TEST_F(SmallWidgetsTest, AStatusMessageIsCutTo256AndDrawnOverTheWholeBar)
{
    g_statusBar->ShowMessage("%s", std::string(300, 'x').c_str());
    // The formatted text is cut to its first 256 characters.
    EXPECT_EQ(std::string(g_statusBar->GetMessage()), std::string(256, 'x'));
    // The receiver's name matches without case, and text given through the command is not
    // formatted, so "%s" stays literal.
    FreeResult(SendCommand("Test", "statusbar", "ShowError", "disk %s full", true));
    EXPECT_STREQ(g_statusBar->GetMessage(), "disk %s full");
    // An unknown command gives nullptr rather than g_nothing.
    EXPECT_EQ(SendCommand("Test", "StatusBar", "Unknown", nullptr, true), nullptr);
    g_statusBar->Render();
    // After the error above, the bar's area is painted in the error colour right from its top-left
    // corner.
    EXPECT_EQ(g_backBuffer->GetPixel(g_statusBar->m_left + 2, g_statusBar->m_top + 1),
              Colour(200, 0, 0).ToPixel());
}

// View > Status Bar sends "toggleHide": the bar hides and shows, and the
// space it leaves goes to the widgets above it.
TEST_F(SmallWidgetsTest, ToggleHideHidesAndShowsTheStatusBar)
{
    int top = g_statusBar->m_top;
    FreeResult(SendCommand("Test", "StatusBar", "toggleHide", nullptr, true));
    Frame();
    EXPECT_TRUE(g_statusBar->IsHidden());
    // A point that was on the bar no longer hits it once it is hidden.
    EXPECT_EQ(m_gui->HitTest(g_statusBar->m_left + 5, top + 2) == g_statusBar, false);
    FreeResult(SendCommand("Test", "StatusBar", "toggleHide", nullptr, true));
    Frame();
    EXPECT_FALSE(g_statusBar->IsHidden());
    // Showing it again puts it back at the same top.
    EXPECT_EQ(g_statusBar->m_top, top);
}

TEST_F(SmallWidgetsTest, ATextButtonSendsItsNameWhenPressedAndReleasedOnIt)
{
    TextButton button("GoButton", &m_panel, "Go", 0);
    button.SetRect(10, 10, 60, 20);
    struct Case {
        int pressX, releaseX;
        bool sends;
    };
    // The button sends only when pressed and released on it: a release off it, or a press off it
    // with a release on it, sends nothing.
    const Case cases[] = {{20, 30, true}, {20, 200, false}, {200, 20, false}};
    for (const Case& c : cases) {
        m_panel.m_commands.clear();
        Press(button, c.pressX, 15);
        ReleaseAt(button, c.releaseX, 15);
        EXPECT_EQ(m_panel.m_commands.size(), c.sends ? 1u : 0u) << c.pressX << " " << c.releaseX;
        if (c.sends) {
            EXPECT_EQ(m_panel.m_commands[0], "GoButton");
        }
    }
}

TEST_F(SmallWidgetsTest, AToggleFlipsOnClicksAndFollowsItsCommands)
{
    Toggle toggle("MatchCase", &m_panel);
    toggle.SetLabel("Match case");
    toggle.SetHotkey(6);
    // Setting a hotkey places the underline to the right of the toggle's left edge.
    EXPECT_GT(toggle.m_underlineX, 0);
    struct Case {
        const char* command;
        bool before, after;
    };
    // Command names match without case: Select sets it, Clear clears it, and Toggle flips it; a
    // state already set or clear is left as it is.
    const Case cases[] = {{"Select", true, true}, {"select", false, true}, {"Clear", false, false},
                          {"CLEAR", true, false}, {"Toggle", true, false}, {"Toggle", false, true}};
    for (const Case& c : cases) {
        toggle.m_isOn = c.before;
        EXPECT_EQ(toggle.HandleCommand("Test", c.command, nullptr), g_nothing);
        EXPECT_EQ(toggle.m_isOn, c.after) << c.command;
    }
    // An unknown command is not handled and gives nullptr.
    EXPECT_EQ(toggle.HandleCommand("Test", "Other", nullptr), nullptr);

    toggle.m_isOn = false;
    toggle.SetRect(100, 100, 10, 10);
    toggle.Render();  // the label becomes part of the toggle
    // Rendering widens it past the 10 given by SetRect, so a click near its right edge lands on
    // the label and still flips it.
    EXPECT_GT(toggle.m_width, 14);
    Press(toggle, toggle.m_left + toggle.m_width - 3, 105);
    ReleaseAt(toggle, toggle.m_left + toggle.m_width - 3, 105);
    EXPECT_TRUE(toggle.m_isOn);
}

TEST_F(SmallWidgetsTest, AnIconButtonTakesTheClickItStarts)
{
    IconButton button("Close", "close_16x16.bmp", &m_panel);
    // Without a SetRect it already takes a 16 by 16 size.
    EXPECT_EQ(button.m_width, 16);
    EXPECT_EQ(button.m_height, 16);
    button.SetRect(40, 40, 16, 16);
    m_now += 1.0;
    Send(WindowMessageType::MouseMove, 0, 45, 45);
    Send(WindowMessageType::ButtonDown, MouseLeft);
    NextInputFrame();
    EXPECT_FALSE(button.WasClicked());
    // While the button is held, neither the icon button nor the input state reports a click; it
    // comes with the release.
    EXPECT_FALSE(m_input->m_buttonClicked[MouseLeft]);
    Send(WindowMessageType::ButtonUp, MouseLeft);
    NextInputFrame();
    EXPECT_TRUE(button.WasClicked());

    // Pressed elsewhere and released on it: no click.
    m_now += 1.0;
    Send(WindowMessageType::MouseMove, 0, 200, 200);
    Send(WindowMessageType::ButtonDown, MouseLeft);
    NextInputFrame();
    EXPECT_FALSE(button.WasClicked());
    Send(WindowMessageType::MouseMove, 0, 45, 45);
    Send(WindowMessageType::ButtonUp, MouseLeft);
    NextInputFrame();
    // The press started at 200,200, so releasing over the button does not count as its click.
    EXPECT_FALSE(button.WasClicked());
}

}  // namespace
