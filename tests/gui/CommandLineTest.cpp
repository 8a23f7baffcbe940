// The command line in the widget tree: a request for input through SendCommand,
// typing, Enter, and the answer sent back to the asking receiver.
#include "GuiTestSupport.h"

#include "core/StringHelpers.h"
#include "gui/CommandLine.h"
#include "gui/EditBox.h"
#include "gui/IconButton.h"
#include "gui/StatusBar.h"
#include "platform/BackBuffer.h"

#include <set>
#include <string>
#include <vector>

namespace {

// A non-widget receiver that asks for input and records the answers.
class Asker : public CommandReceiver {
public:
    // The name given here is the one that SendCommand targets and that the command line stores as
    // m_responseObject.
    Asker() : CommandReceiver("Asker") {}
    // Records each call as "command:args", so a null args gives "command:" and the Enter after
    // typing 42 arrives as "TakeInputResponse:42".
    char* HandleCommand(const char*, const char* command, const char* args) override
    {
        m_received.push_back(std::string(command) + ":" + (args ? args : ""));
        return NewStr("answer");  // a heap result, freed by the command line
    }
    std::vector<std::string> m_received;
};

// Each test starts from the full widget tree after one frame, with the Asker registered so that
// commands addressed to "Asker" reach it by name.
class CommandLineTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateGui();
        RegisterReceiver(&m_asker);
        m_line = static_cast<CommandLine*>(Find("CommandLine"));
        Frame();
    }
    // The request is sent as if from "Asker", with the prompt as its args; the frame afterwards
    // lets the line show itself and take the focus before the test checks it.
    void AskForInput(const char* prompt)
    {
        FreeResult(SendCommand("Asker", "CommandLine", "TakeInput", prompt, true));
        Frame();
    }

    Asker m_asker;
    CommandLine* m_line = nullptr;
};

TEST_F(CommandLineTest, TheTypedLineGoesBackToTheAskingReceiver)
{
    EXPECT_TRUE(m_line->IsHidden());
    AskForInput("Goto line:");
    EXPECT_FALSE(m_line->IsHidden());
    EXPECT_EQ(m_gui->m_focus, m_line);
    EXPECT_STREQ(m_line->m_prompt, "Goto line:");
    EXPECT_GT(m_line->m_height, 0);
    // The prompt is drawn in front of the edit box, so the box starts more than 10 pixels right of
    // the line's left edge.
    EXPECT_GT(m_line->m_editBox->m_left, m_line->m_left + 10);

    // The answer has already reached the Asker once Type returns, but the line stays visible until
    // the Frame that follows.
    Type("42\r");
    EXPECT_EQ(m_asker.m_received, (std::vector<std::string>{"TakeInputResponse:42"}));
    EXPECT_FALSE(m_line->IsTakingInput());
    Frame();
    EXPECT_TRUE(m_line->IsHidden());
    // Entered input is kept in the widget history under the key "CommandLineEditBox".
    EXPECT_STREQ(g_widgetHistory->GetString("CommandLineEditBox", ""), "42");

    // The next request starts with an empty box.
    AskForInput("Again:");
    EXPECT_STREQ(m_line->m_editBox->GetText(), "");
}

TEST_F(CommandLineTest, ASecondRequestIsRefusedAndTheFirstStays)
{
    AskForInput("First:");
    // A request from another receiver while one is pending is refused with an error in the status
    // bar, and the first prompt and responder are kept.
    FreeResult(SendCommand("Other", "CommandLine", "TakeInput", "Second:", true));
    EXPECT_STREQ(g_statusBar->GetMessage(), "Already busy taking input");
    EXPECT_TRUE(g_statusBar->m_messageIsError);
    EXPECT_STREQ(m_line->m_prompt, "First:");
    EXPECT_STREQ(m_line->m_responseObject, "Asker");

    // A direct TakeInput call is refused as well: it returns false, with a different status
    // message, and the response command stays "TakeInputResponse".
    EXPECT_FALSE(m_line->TakeInput("Third:", "Asker", "Other"));
    EXPECT_STREQ(g_statusBar->GetMessage(), "Already waiting for input");
    EXPECT_STREQ(m_line->m_responseCommand, "TakeInputResponse");
}

TEST_F(CommandLineTest, EnterWithoutARequestAndTheCloseButtonSendNothing)
{
    // With no pending request, Enter from the edit box returns null and sends nothing to anyone.
    EXPECT_EQ(m_line->HandleCommand("EditBox", "EditBoxReturn", nullptr), nullptr);
    AskForInput("Name:");
    Type("abc");
    IconButton* close = m_line->m_closeButton;
    // The width is checked first so that the click at +8 falls inside the button.
    ASSERT_EQ(close->m_width, 16);
    Click(close->m_left + 8, close->m_top + 8);
    EXPECT_FALSE(m_line->IsTakingInput());
    EXPECT_TRUE(m_line->IsHidden());
    EXPECT_TRUE(m_asker.m_received.empty());
}

// The close button lies outside the edit box: it is drawn, not clipped away
// by the box's clip rectangle.
TEST_F(CommandLineTest, TheCloseButtonIsDrawn)
{
    AskForInput("Goto line:");
    ASSERT_FALSE(m_line->IsHidden());
    m_gui->Render();
    GuiWindow* button = m_line->m_closeButton;
    // Every distinct pixel colour inside the button's rectangle is collected; more than one means
    // something other than flat background was drawn there.
    std::set<uint32_t> colours;
    for (int y = button->m_top; y < button->m_top + button->m_height; ++y)
        for (int x = button->m_left; x < button->m_left + button->m_width; ++x)
            colours.insert(g_backBuffer->GetPixel(x, y));
    EXPECT_GT(colours.size(), 1u) << "only the background where the button should be";
}

TEST_F(CommandLineTest, TheEditBoxIsFoundByItsName)
{
    // The lookup ignores case and returns the command line's own edit box.
    EXPECT_EQ(Find("EDITBOX"), m_line->m_editBox);
    AskForInput("Name:");
    // The Close command returns null, hides the line and ends the pending input without sending
    // any answer.
    EXPECT_EQ(SendCommand("Test", "CommandLine", "Close", nullptr, true), nullptr);
    EXPECT_TRUE(m_line->IsHidden());
    EXPECT_FALSE(m_line->IsTakingInput());
}

}  // namespace
