// Mouse actions on the text view: clicks to positions (tabs, UTF-8), gutter
// clicks, drags, Alt-drag column selection, double-click word selection, the
// wheel, typing, the context menu and the close gadget.
#include "DocViewTestFixture.h"

#include "gui/IconButton.h"
#include "gui/Menu.h"
#include "gui/MenuBar.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct ClickCase {
    const char* name;
    const char* text;
    int column;  // display column clicked
    int line;
    int expectedX;  // byte index of the cursor
    int expectedY;
};

class DocViewClickTest : public DocViewTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(DocViewClickTest, PutsTheCursorAtTheCharacterUnderTheMouse)
{
    const ClickCase& c = GetParam();
    SetText(c.text);
    Click(MouseXForColumn(c.column), MouseYForLine(c.line));
    EXPECT_EQ(m_document->m_cursorX, c.expectedX);
    EXPECT_EQ(m_document->m_cursorY, c.expectedY);
    EXPECT_FALSE(m_document->m_selecting);
}

// InsideTabSpan: in "a\tbc" the tab covers columns 1-3, so column 2 puts the cursor before the tab
// at byte 1, while AfterTab's column 4 reaches "b" at byte 2. Three 3-byte characters of one cell
// each put column 3 at byte 9. A click past the line end stops at the line's length, and a click
// below the last line lands on the last line.
INSTANTIATE_TEST_SUITE_P(Positions, DocViewClickTest,
                         testing::Values(ClickCase{"StartOfLine", "abc\ndef", 0, 1, 0, 1},
                                         ClickCase{"PlainColumn", "abcdef", 4, 0, 4, 0},
                                         ClickCase{"InsideTabSpan", "a\tbc", 2, 0, 1, 0},
                                         ClickCase{"AfterTab", "a\tbc", 4, 0, 2, 0},
                                         ClickCase{"SecondTabStop", "\t\tx", 8, 0, 2, 0},
                                         ClickCase{"AfterTwoByteCharacter", "h\xC3\xA9llo", 2, 0, 3, 0},
                                         ClickCase{"AfterThreeByteCharacters",
                                                   "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9Ex", 3, 0, 9, 0},
                                         ClickCase{"StrayByteIsOneCell",
                                                   "\xFF"
                                                   "ab",
                                                   2, 0, 2, 0},
                                         ClickCase{"PastTheEndOfTheLine", "ab\nabcdef", 30, 0, 2, 0},
                                         ClickCase{"BelowTheLastLine", "ab\ncd", 1, 12, 1, 1}),
                         [](const testing::TestParamInfo<ClickCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DocViewTest, AClickInTheGutterSelectsTheWholeLine)
{
    SetText("first\nsecond\nthird");
    Click(kViewLeft + 5, MouseYForLine(1));
    int x1, y1, x2, y2;
    ASSERT_TRUE(m_document->GetSelection(&x1, &y1, &x2, &y2));
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 1);
    EXPECT_EQ(x2, 0);
    EXPECT_EQ(y2, 2);
}

TEST_F(DocViewTest, DraggingSelectsFromThePressToTheMouse)
{
    SetText("abcdefgh\nijklmnop");
    MoveMouse(MouseXForColumn(2), MouseYForLine(0));
    PressLeft();
    Frame();
    MoveMouse(MouseXForColumn(5), MouseYForLine(1));
    Frame();
    ReleaseLeft();
    Frame();
    // GetSelectionBlock returns a heap string, freed below.
    char* text = m_document->GetSelectionBlock();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "cdefgh\nijklm");
    free(text);
}

TEST_F(DocViewTest, ShiftClickExtendsTheSelection)
{
    SetText("abcdefgh");
    Click(MouseXForColumn(1), MouseYForLine(0));
    HoldKey(kShiftKey);
    Click(MouseXForColumn(6), MouseYForLine(0));
    ReleaseKey(kShiftKey);
    char* text = m_document->GetSelectionBlock();
    ASSERT_NE(text, nullptr);
    // The anchor stays at column 1 from the first click, and the shift-click moves only the cursor
    // to column 6, giving bytes 1-5.
    EXPECT_STREQ(text, "bcdef");
    free(text);
}

TEST_F(DocViewTest, AltDragSelectsAColumnBlockThatAPlainClickEnds)
{
    SetText("abcdefgh\nijklmnop\nqrstuvwx\nyz");
    HoldKey(kAltKey);
    MoveMouse(MouseXForColumn(1), MouseYForLine(0));
    PressLeft();
    Frame();
    MoveMouse(MouseXForColumn(4), MouseYForLine(2));
    Frame();
    ReleaseLeft();
    Frame();
    ReleaseKey(kAltKey);
    Frame();
    EXPECT_TRUE(m_document->m_columnMode);
    EXPECT_TRUE(m_view->m_columnModeByAlt);
    m_document->Copy();
    // The clipboard holds columns 1-3 of rows 0-2 joined by line ends and followed by a NUL byte,
    // so '\0' is appended to the 11 characters.
    EXPECT_EQ(m_services.clipboard, std::string("bcd\njkl\nrst", 11) + '\0');

    // A click without Alt ends the column mode that Alt started, and the selection with it.
    Click(MouseXForColumn(2), MouseYForLine(3));
    EXPECT_FALSE(m_document->m_columnMode);
    EXPECT_FALSE(m_view->m_columnModeByAlt);
    EXPECT_FALSE(m_document->m_selecting);
}

TEST_F(DocViewTest, ColumnModeSwitchedOnByCommandSurvivesAPlainClick)
{
    SetText("abcdefgh\nijklmnop");
    // Column mode set by the command is not marked as Alt's, so a plain click, which ends Alt's
    // mode above, leaves it on.
    FreeResult(m_view->HandleCommand("test", "ToggleColumnMode", nullptr));
    ASSERT_TRUE(m_document->m_columnMode);
    Click(MouseXForColumn(3), MouseYForLine(1));
    EXPECT_TRUE(m_document->m_columnMode);
}

struct WordCase {
    const char* name;
    const char* text;
    int column;
    const char* expected;  // selected text; null when nothing is selected
};

class DocViewWordTest : public DocViewTest, public testing::WithParamInterface<WordCase> {};

TEST_P(DocViewWordTest, DoubleClickSelectsTheWordUnderTheMouse)
{
    const WordCase& c = GetParam();
    SetText(c.text);
    // Half a character in, so the click falls inside the character at column.
    int x = MouseXForColumn(c.column) + CharWidth() / 2;
    Click(x, MouseYForLine(0));
    // The first Click is a full press and release. This second press, 0.1 s later, makes it a
    // double-click.
    MoveMouse(x, MouseYForLine(0));
    PressLeft();
    Frame(0.1);  // within the double-click time
    ReleaseLeft();
    Frame();
    int x1, y1, x2, y2;
    // A selection whose ends coincide counts as none, so the blank case passes whether
    // GetSelection reports false or an empty range.
    bool selected = m_document->GetSelection(&x1, &y1, &x2, &y2) && (x1 != x2 || y1 != y2);
    if (!c.expected) {
        EXPECT_FALSE(selected);
        return;
    }
    ASSERT_TRUE(selected);
    char* text = m_document->GetSelectionBlock();
    EXPECT_STREQ(text, c.expected);
    free(text);
}

// AccentedWord: columns count cells, and "é" is one cell, so column 8 is the "r" of "wörld" and
// accented letters stay part of the word. AfterATab: the tab fills columns 0-3, so column 5 is
// inside "value". OnABlank: column 4 is the middle blank of three.
INSTANTIATE_TEST_SUITE_P(
    Words, DocViewWordTest,
    testing::Values(WordCase{"Identifier", "foo bar_baz2 qux", 6, "bar_baz2"},
                    WordCase{"FirstWord", "foo bar", 1, "foo"},
                    WordCase{"AccentedWord", "h\xC3\xA9llo w\xC3\xB6rld", 8, "w\xC3\xB6rld"},
                    WordCase{"AfterATab", "\tvalue = 1", 5, "value"},
                    WordCase{"OnABlank", "foo   bar", 4, nullptr}),
    [](const testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

TEST_F(DocViewTest, TheWheelScrollsTheViewUnderThePointerSidewaysWithShiftAndZoomsWithCtrl)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += std::string(200, 'x') + "\n";
    SetText(text);
    m_view->m_vScrollTarget = 100.0f * LineHeight();
    // Outside the view the wheel does nothing to it.
    MoveMouse(kViewLeft + kViewWidth + 5, kViewTop + 50);
    // -120 is one notch downward. The pointer lies right of the view, so the target must not move.
    Send(WindowMessageType::MouseWheel, -120);
    Frame();
    EXPECT_FLOAT_EQ(m_view->m_vScrollTarget, 100.0f * LineHeight());
    // Over it, five lines a notch, also without the focus.
    m_gui->m_focus = nullptr;
    MoveMouse(kViewLeft + 100, kViewTop + 50);
    Send(WindowMessageType::MouseWheel, -120);
    Frame();
    // One notch of five lines from 100 gives 105, and the focus stays unset.
    EXPECT_FLOAT_EQ(m_view->m_vScrollTarget, 105.0f * LineHeight());
    EXPECT_EQ(m_gui->m_focus, nullptr);
    // Shift: sideways, eight columns a notch.
    HoldKey(kShiftKey);
    // -240 is two notches, so the horizontal target moves 2 × 8 = 16 columns and the vertical one
    // stays at 105 lines.
    Send(WindowMessageType::MouseWheel, -240);
    Frame();
    EXPECT_FLOAT_EQ(m_view->m_hScrollTarget, 16.0f * CharWidth());
    EXPECT_FLOAT_EQ(m_view->m_vScrollTarget, 105.0f * LineHeight());
    ReleaseKey(kShiftKey);
    // Ctrl: the font grows a step, remembered in the settings; Ctrl+0's command resets it.
    int height = LineHeight();
    HoldKey(17);
    // Wheel up with the key held raises FontZoom from 0 to 1.
    Send(WindowMessageType::MouseWheel, 120);
    Frame();
    ReleaseKey(17);
    EXPECT_EQ(m_settings->GetInt("FontZoom", 0), 1);
    EXPECT_GT(LineHeight(), height);
    FreeResult(m_view->HandleCommand("test", "ZoomReset", nullptr));
    // The default here (5) differs from the expected 0, so the check fails if the key was removed
    // rather than set to 0.
    EXPECT_EQ(m_settings->GetInt("FontZoom", 5), 0);
    EXPECT_EQ(LineHeight(), height);
}

TEST_F(DocViewTest, TypedTextReachesTheFocusedDocumentOnly)
{
    SetText("");
    // Typed text set on the services is delivered during the next frame. It is cleared after that
    // frame so later frames carry only what the test sets.
    m_services.typed = "h\xC3\xA9";
    Frame();
    m_services.typed.clear();
    EXPECT_EQ(DocumentText(*m_document), "h\xC3\xA9");
    // With no focus, the "x" reaches no document and the text stays unchanged.
    m_gui->m_focus = nullptr;
    m_services.typed = "x";
    Frame();
    EXPECT_EQ(DocumentText(*m_document), "h\xC3\xA9");
}

// Installs a menu bar as the GUI's main container; the tests compare the view's context menu with
// the bar's m_contextMenu.
class DocViewMenuTest : public DocViewTest {
protected:
    void SetUp() override
    {
        DocViewTest::SetUp();
        m_menuBar = new MenuBar(m_gui, m_dir.Path().c_str());
        m_gui->m_mainContainer = m_menuBar;
    }
    void TearDown() override
    {
        // The container pointer is cleared before the delete, so the GUI holds no pointer to the
        // freed bar during the base teardown.
        m_gui->m_mainContainer = nullptr;
        delete m_menuBar;
        DocViewTest::TearDown();
    }
    MenuBar* m_menuBar = nullptr;
};

TEST_F(DocViewMenuTest, ARightClickOpensTheContextMenuAtTheMouse)
{
    SetText("some text");
    int x = MouseXForColumn(3);
    int y = MouseYForLine(0);
    MoveMouse(x, y);
    Send(WindowMessageType::ButtonDown, MouseRight);
    Frame();
    Send(WindowMessageType::ButtonUp, MouseRight);
    Frame();
    ASSERT_EQ(m_menuBar->m_contextMenu, m_view->m_contextMenu);
    Menu* menu = m_view->m_contextMenu;
    // Three items, with "Cut" routed to the object named "DocView" and "Paste" as the third item's
    // command.
    ASSERT_EQ(menu->GetItemCount(), 3);
    EXPECT_STREQ(menu->GetItem(0)->m_label, "Cut");
    EXPECT_STREQ(menu->GetItem(0)->m_objectName, "DocView");
    EXPECT_EQ(menu->GetItem(0)->m_hotkeyIndex, 2);
    EXPECT_STREQ(menu->GetItem(2)->m_command, "Paste");
    EXPECT_EQ(menu->m_top, y);
}

TEST_F(DocViewMenuTest, TheMenuKeyOpensItBelowTheCursorLine)
{
    SetText("a\n\tbc");
    m_document->SetCursor(1, 1, false);
    HoldKey(93);
    Frame();
    ReleaseKey(93);
    Frame();
    ASSERT_EQ(m_menuBar->m_contextMenu, m_view->m_contextMenu);
    EXPECT_EQ(m_view->m_contextMenu->m_top, kViewTop + LineHeight());
}

// Records every command name it receives and returns g_nothing, so the test can see what reached
// the receiver registered under a given name.
class RecordingReceiver : public CommandReceiver {
public:
    explicit RecordingReceiver(const char* name) : CommandReceiver(name) {}
    char* HandleCommand(const char*, const char* command, const char*) override
    {
        m_commands.push_back(command);
        return g_nothing;
    }
    std::vector<std::string> m_commands;
};

TEST_F(DocViewTest, TheCloseGadgetAsksTheDocumentManagerToClose)
{
    RecordingReceiver manager("DocViewManager");
    RegisterReceiver(&manager);
    SetText("text");
    m_view->Render();
    ASSERT_NE(m_view->m_closeGadget, nullptr);
    // Aims 8 pixels right of and below the gadget's top-left corner.
    int x = m_view->m_closeGadget->m_left + 8;
    int y = m_view->m_closeGadget->m_top + 8;
    Click(x, y);
    ASSERT_EQ(manager.m_commands.size(), 1u);
    EXPECT_EQ(manager.m_commands[0], "Close");
    EXPECT_EQ(m_document->m_cursorX, 0);  // the click did not reach the text
}

}  // namespace
