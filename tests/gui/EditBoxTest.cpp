// The edit box driven by typed characters, mouse clicks and commands, with
// UTF-8 text, the clipboard and its history in WidgetHistory.
#include "GuiTestSupport.h"

#include "platform/ConfigFile.h"
#include "core/StringHelpers.h"
#include "gui/BlankWindow.h"
#include "gui/EditBox.h"
#include "platform/Clipboard.h"
#include "platform/Font.h"

#include <climits>
#include <memory>
#include <string>

namespace {

// The widget that owns the box: focused, and counting the Enter notifications.
class BoxOwner : public BlankWindow {
public:
    BoxOwner() : BlankWindow("Owner", nullptr) {}
    char* HandleCommand(const char* sender, const char* command, const char* args) override
    {
        if (EqualsNoCase(command, "EditBoxReturn"))
            ++m_returns;
        return BlankWindow::HandleCommand(sender, command, args);
    }
    int m_returns = 0;
};

class EditBoxTest : public GuiTest {
protected:
    // The owner is registered and given the focus, which the box needs before it accepts keyboard
    // input; the box is 300 by 20 at (100, 100).
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateGui(false);
        RegisterReceiver(&m_owner);
        m_gui->m_focus = &m_owner;
        m_box = std::make_unique<EditBox>("Box", &m_owner);
        m_box->SetRect(100, 100, 300, 20);
    }
    void TearDown() override
    {
        m_box.reset();
        GuiTest::TearDown();
    }

    // One frame in which the owner advances its box.
    void BoxFrame()
    {
        NextInputFrame();
        m_gui->m_cursorShape.BeginFrame();
        m_box->AdvanceBox();
    }
    void TypeText(const std::string& text)
    {
        // Each byte goes in a separate Char message, so a UTF-8 character arrives as several
        // messages; one frame then applies them all.
        for (unsigned char ch : text)
            Send(WindowMessageType::Char, ch);
        BoxFrame();
    }
    void Do(const char* command, const char* args = nullptr)
    {
        FreeResult(m_box->HandleCommand("Test", command, args));
    }
    std::string Text() const { return m_box->GetText(); }
    // The x at which the character index at the mouse is `index`.
    int XOfIndex(int index)
    {
        // The text is measured from 8 pixels inside the box; index 0 gives 107, one pixel left of
        // where the text starts.
        return 100 + 8 + (index > 0 ? g_propFont->GetTextWidth(m_box->GetText(), index - 1) : -1);
    }
    void MouseDown(int x, bool freshClick = true)
    {
        // Moving the clock a second ahead keeps the press from counting as a double click; with
        // freshClick false, a second press at the same time becomes one.
        if (freshClick)
            m_now += 1.0;
        // y = 110 is the middle of the box's 20 rows, starting at 100.
        Send(WindowMessageType::MouseMove, 0, x, 110);
        Send(WindowMessageType::ButtonDown, MouseLeft);
        BoxFrame();
    }
    void MouseTo(int x)
    {
        Send(WindowMessageType::MouseMove, 0, x, 110);
        BoxFrame();
    }
    void MouseUp()
    {
        Send(WindowMessageType::ButtonUp, MouseLeft);
        BoxFrame();
    }

    BoxOwner m_owner;
    std::unique_ptr<EditBox> m_box;
};

TEST_F(EditBoxTest, TypingReplacesAMouseSelection)
{
    TypeText("abc");
    EXPECT_EQ(Text(), "abc");
    MouseDown(XOfIndex(1));
    MouseTo(XOfIndex(2));
    MouseUp();
    EXPECT_EQ(m_box->SelectionStart(), 1);
    EXPECT_EQ(m_box->SelectionEnd(), 2);
    TypeText("x");
    EXPECT_EQ(Text(), "axc");
    EXPECT_EQ(m_box->m_cursor, 2);
    EXPECT_FALSE(m_box->HasSelection());
}

TEST_F(EditBoxTest, BackspaceTabAndEnter)
{
    // The tab and the DEL byte insert nothing, so only "abc" is left.
    TypeText("ab\tc\x7f");
    EXPECT_EQ(Text(), "abc");
    Do("cursorHome");
    // Backspace at the start of the text deletes nothing.
    TypeText("\b");
    EXPECT_EQ(Text(), "abc");
    Do("cursorEnd");
    TypeText("\b\b");
    EXPECT_EQ(Text(), "a");
    // Enter notifies the owner once and leaves the text as it is.
    TypeText("\r");
    EXPECT_EQ(m_owner.m_returns, 1);
    EXPECT_EQ(Text(), "a");
}

TEST_F(EditBoxTest, KeyboardInputNeedsTheOwnerToHaveTheFocus)
{
    // With no focus on the owner the typed characters are dropped.
    m_gui->m_focus = nullptr;
    TypeText("abc");
    EXPECT_EQ(Text(), "");
}

TEST_F(EditBoxTest, CursorCommandsMoveAndExtendTheSelection)
{
    struct Case {
        const char* command;
        const char* args;
        int cursor;
        int anchor;
    };
    // Each starts from "one two three" with the cursor after "two" (7) and no selection.
    const Case cases[] = {
        {"cursorLeft", nullptr, 6, 6},          {"cursorLeft", "select=true", 6, 7},
        {"CURSORleft", "select=TRUE", 6, 7},    {"cursorLeft", "select=false", 6, 6},
        {"cursorLeft", "select=trueish", 6, 6}, {"cursorRight", "select=true", 8, 7},
        {"cursorHome", "select=true", 0, 7},    {"cursorEnd", nullptr, 13, 13},
        {"cursorWordLeft", nullptr, 3, 3},      {"cursorWordRight", nullptr, 8, 8},
    };
    for (const Case& c : cases) {
        m_box->SetText("one two three");
        m_box->SetCursor(7, false);
        Do(c.command, c.args);
        EXPECT_EQ(m_box->m_cursor, c.cursor) << c.command << " " << (c.args ? c.args : "");
        EXPECT_EQ(m_box->m_anchor, c.anchor) << c.command << " " << (c.args ? c.args : "");
    }
    // An unknown command that starts with "cursor" gives null, while any other unknown command
    // gives g_nothing.
    EXPECT_EQ(m_box->HandleCommand("Test", "cursorSideways", nullptr), nullptr);
    EXPECT_EQ(m_box->HandleCommand("Test", "somethingElse", nullptr), g_nothing);
}

TEST_F(EditBoxTest, WordMovesStopAtWordEndsAndStarts)
{
    m_box->SetText("foo bar");
    m_box->SetCursor(2, false);
    Do("cursorWordRight");
    EXPECT_EQ(m_box->m_cursor, 3);  // one before the end of a word: its end
    Do("cursorWordRight");
    EXPECT_EQ(m_box->m_cursor, 4);  // from the end of a word: the next word's start
    Do("cursorWordRight");
    EXPECT_EQ(m_box->m_cursor, 7);
    Do("cursorWordRight");
    EXPECT_EQ(m_box->m_cursor, 7);
    Do("cursorWordLeft", "select=true");
    EXPECT_EQ(m_box->m_cursor, 3);
    EXPECT_EQ(m_box->m_anchor, 7);
    Do("cursorWordLeft");
    EXPECT_EQ(m_box->m_cursor, 0);
    Do("cursorWordLeft");
    EXPECT_EQ(m_box->m_cursor, 0);
}

TEST_F(EditBoxTest, CopyCutPasteAndDeleteUseTheSelection)
{
    SetClipboardText("", 1);
    m_box->SetText("abc");
    m_box->SetCursor(1, false);
    Do("copy");  // no selection: the clipboard keeps what it had
    EXPECT_EQ(GetClipboardText(), nullptr);
    m_box->SetCursor(2, true);
    Do("copy");
    ASSERT_NE(GetClipboardText(), nullptr);
    EXPECT_STREQ(GetClipboardText(), "b");

    m_box->SetCursor(3, false);
    // Paste inserts at the cursor when nothing is selected, giving "abcb".
    Do("paste");
    EXPECT_EQ(Text(), "abcb");
    m_box->SetCursor(0, false);
    m_box->SetCursor(2, true);
    // A selection, here "ab", is replaced by the pasted "b", leaving "bcb" with the cursor just
    // after the pasted text.
    Do("paste");
    EXPECT_EQ(Text(), "bcb");
    EXPECT_EQ(m_box->m_cursor, 1);

    // Delete with no selection removes the character after the cursor, the "c" here.
    Do("delete");
    EXPECT_EQ(Text(), "bb");
    Do("selectAll");
    Do("cut");
    EXPECT_EQ(Text(), "");
    EXPECT_STREQ(GetClipboardText(), "bb");
    // Delete on empty text does nothing.
    Do("delete");
    EXPECT_EQ(Text(), "");
}

TEST_F(EditBoxTest, UTF8CharactersAreEditedAsWholeSequences)
{
    // The two é characters take two bytes each, so the text is 5 bytes long.
    TypeText("\xC3\xA9t\xC3\xA9");  // "été"
    EXPECT_EQ(Text(), "\xC3\xA9t\xC3\xA9");
    // Backspace removes the whole two-byte sequence, leaving 3 bytes.
    TypeText("\b");
    EXPECT_EQ(Text(), "\xC3\xA9t");
    // From 3, the first move left lands before the t at 2 and the second jumps over the whole é to
    // 0.
    Do("cursorLeft");
    Do("cursorLeft");
    EXPECT_EQ(m_box->m_cursor, 0);
    Do("cursorRight", "select=true");
    EXPECT_EQ(m_box->m_cursor, 2);
    Do("copy");
    EXPECT_STREQ(GetClipboardText(), "\xC3\xA9");
    m_box->SetCursor(0, false);
    Do("delete");
    EXPECT_EQ(Text(), "t");
    TypeText("\xE2\x82\xAC");  // the euro sign before the t
    EXPECT_EQ(Text(), "\xE2\x82\xACt");
    // The euro sign takes 3 bytes, so the cursor after it is at 3.
    EXPECT_EQ(m_box->m_cursor, 3);
    // The mouse lands on character boundaries only.
    MouseDown(XOfIndex(1) + 1);
    EXPECT_TRUE(m_box->m_cursor == 0 || m_box->m_cursor == 3 || m_box->m_cursor == 4) << m_box->m_cursor;
}

TEST_F(EditBoxTest, ADoubleClickSelectsAWordAndHoldsItWhileTheButtonStaysDown)
{
    m_box->SetText("say hello world");
    // The first click sets the time; the second press, at the same spot with the clock unchanged,
    // is the double click.
    MouseDown(XOfIndex(6));
    MouseUp();
    MouseDown(XOfIndex(6), false);
    EXPECT_TRUE(m_box->m_holdAfterDoubleClick);
    // The double click selects the word under the mouse, "hello" from 4 to 9.
    EXPECT_EQ(m_box->SelectionStart(), 4);
    EXPECT_EQ(m_box->SelectionEnd(), 9);
    // Moving the mouse while the button stays down keeps the word selection as it is.
    MouseTo(XOfIndex(12));
    EXPECT_EQ(m_box->SelectionStart(), 4);
    EXPECT_EQ(m_box->SelectionEnd(), 9);
    MouseUp();
    EXPECT_FALSE(m_box->m_holdAfterDoubleClick);
}

TEST_F(EditBoxTest, TypedTextIsRememberedUnderTheOwnerAndBoxNames)
{
    TypeText("find me");
    // Typed text is stored under the owner's name followed by the box's name.
    EXPECT_STREQ(g_widgetHistory->GetString("OwnerBox", ""), "find me");
    Do("selectAll");
    Do("delete");  // a command alone does not write
    EXPECT_STREQ(g_widgetHistory->GetString("OwnerBox", ""), "find me");

    RestartSettings();
    // A new box with the same owner and name reads the text back, with cursor and anchor both at
    // its end.
    EditBox again("Box", &m_owner);
    EXPECT_STREQ(again.GetText(), "find me");
    EXPECT_EQ(again.m_cursor, 7);
    EXPECT_EQ(again.m_anchor, 7);
}

}  // namespace
