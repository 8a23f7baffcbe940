// The menu bar with menu files in a temporary folder, a real font, real key
// bindings and input fed through the real InputManager; chosen items reach a
// fake registered receiver through the command system.
#include "core/CommandReceiver.h"
#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "gui/GuiManager.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/MenuBar.h"
#include "platform/BackBuffer.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/WindowManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Key codes fed to Message and Press; kAlt also indexes g_keysHeld and makes Press send the Sys
// kind of key message.
const int kAlt = 18, kEnter = 13, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// The root of a small tree: finds and advances its children.
class TestContainer : public GuiWindow {
public:
    // The root is marked as unable to take focus; the tests expect the focus only on m_doc or on
    // the menu bar.
    TestContainer() : GuiWindow("Root", nullptr, 800, 600) { m_canTakeFocus = false; }
    // Searches the children depth first in their order, so the first match wins, and only then
    // checks the root's own name through GuiWindow.
    GuiWindow* FindByName(const char* name) override
    {
        for (GuiWindow* child : m_children)
            if (GuiWindow* found = child->FindByName(name))
                return found;
        return GuiWindow::FindByName(name);
    }
    // Advances the children in the order Load sets, the menu bar before the document.
    void Advance() override
    {
        for (GuiWindow* child : m_children)
            child->Advance();
    }
    // Draws nothing; the drawing test renders the bar by itself.
    void Render() override {}
    // Not owned: Load fills it with the bar and m_doc, both owned by the fixture.
    std::vector<GuiWindow*> m_children;
};

// A widget that draws nothing; as m_doc it is the focus the menus give back when they close.
class PlainWidget : public GuiWindow {
public:
    PlainWidget(const char* name, GuiWindow* owner) : GuiWindow(name, owner, 200, 200) {}
    void Render() override {}
};

// Records each command as "sender>command" plus " args" when there are arguments, so a test can
// compare the whole log; items chosen from a menu show up with the sender "MenuItem".
class LoggingReceiver : public CommandReceiver {
public:
    LoggingReceiver(const char* name, std::vector<std::string>& log) : CommandReceiver(name), m_log(log) {}
    char* HandleCommand(const char* sender, const char* command, const char* args) override
    {
        m_log.push_back(std::string(sender) + ">" + command + (args ? std::string(" ") + args : ""));
        // Each call returns a newly allocated string as the command's result.
        return NewStr("heap result");
    }
    // Refers to the fixture's m_log, which is declared before m_target so it exists when the
    // receiver is built.
    std::vector<std::string>& m_log;
};

// Fills in a window message; altHeld is read from g_keysHeld at the moment the message is built,
// so a key sent while Alt is still down (as in AltWith) carries it.
WindowMessage Message(WindowMessageType type, int code, int x = 0, int y = 0)
{
    WindowMessage message;
    message.type = type;
    message.code = code;
    message.x = x;
    message.y = y;
    message.altHeld = g_keysHeld[kAlt] != 0;
    return message;
}

// Menus used by most tests. The key= value is an index into the label: key=5 of "Save As..." picks
// 'A' and key=2 of "Cut" picks 't'. File gets New, Save As, a separator and Close; Edit gets Cut
// and Find, whose extra word mode=2 travels as arguments; Help gets About.
const char* const kStandardMenus = "menu=File label=New key=0 object=Target command=New\n"
                                   "menu=File label=\"Save As...\" key=5 object=Target command=SaveAs\n"
                                   "menu=File label=separator\n"
                                   "menu=File label=Close key=0 object=Target command=Close\n"
                                   "menu=Edit label=Cut key=2 object=Target command=Cut\n"
                                   "menu=Edit label=Find object=Target command=setMode mode=2\n"
                                   "menu=Help label=About object=Target command=About\n";

class MenuTest : public testing::Test {
protected:
    // One font serves the whole suite; menu layout and the expected widths are measured with it.
    static void SetUpTestSuite()
    {
        s_font = new Font;
        ASSERT_TRUE(s_font->Create("Sans", 8));
    }
    static void TearDownTestSuite() { delete s_font; }

    // Each test starts with fresh fatal-assert counts, no window, the shared font, the fixture's
    // own input manager, the focus on m_doc and the Target receiver registered.
    void SetUp() override
    {
        ResetFatalAssertForTests();
        // Drawn and laid out without a window, whatever other tests left behind.
        m_savedWindowManager = g_windowManager;
        // The globals saved here are restored in TearDown so other tests get back what they had.
        m_savedBackBuffer = g_backBuffer;
        g_windowManager = nullptr;
        g_propFont = s_font;
        g_inputManager = &m_input;
        // The input manager is told the window has the focus, and one Frame applies it before any
        // key arrives; m_bar is still null then, so the GUI is not advanced.
        m_input.HandleMessage(Message(WindowMessageType::SetFocus, 0));
        Frame();
        m_gui.m_mainContainer = &m_root;
        m_gui.m_focus = &m_doc;
        RegisterReceiver(&m_target);
    }
    // Undoes SetUp; the bar is destroyed while the key bindings and receivers are still
    // registered.
    void TearDown() override
    {
        // The recent-files test points this at a local list that dies with the test.
        g_recentFilesForMenu = nullptr;
        m_bar.reset();
        m_gui.m_mainContainer = nullptr;
        m_gui.m_focus = nullptr;
        g_keyboardShortcutManager = nullptr;
        ClearReceivers();
        g_inputManager = nullptr;
        g_propFont = nullptr;
        g_windowManager = m_savedWindowManager;
        g_backBuffer = m_savedBackBuffer;
        ResetFatalAssertForTests();
    }

    // Key bindings, then a menu bar loaded from the menu file, in the tree.
    MenuBar* Load(const std::string& menus, const std::string& keys = "", const char* menusPath = nullptr)
    {
        WriteFile(m_dir.File("keys.txt"), keys);
        m_keys =
            std::make_unique<KeyboardShortcutManager>(m_dir.File("keys.txt").c_str(), m_dir.Path().c_str());
        g_keyboardShortcutManager = m_keys.get();
        WriteFile(m_dir.File("menus.txt"), menus);
        // The temporary folder is where the bar keeps its user menu file, as the user-file test
        // checks.
        m_bar = std::make_unique<MenuBar>(&m_root, m_dir.Path().c_str());
        // The bar comes before m_doc, so it is found and advanced first.
        m_root.m_children = {m_bar.get(), &m_doc};
        m_bar->LoadMenus(menusPath ? menusPath : m_dir.File("menus.txt").c_str());
        return m_bar.get();
    }
    // Returns whatever the load wrote to stderr, where faults in the menu file are reported.
    std::string LoadReporting(const std::string& menus)
    {
        testing::internal::CaptureStderr();
        Load(menus);
        return testing::internal::GetCapturedStderr();
    }

    // One frame of the main loop: input, key bindings, widgets.
    void Frame()
    {
        m_time += 0.1;
        m_input.AdvanceAt(m_time);
        if (m_keys)
            m_keys->Dispatch();
        if (m_bar)
            m_gui.Advance();
    }
    // Only queues the message; nothing reacts until the next Frame.
    void Send(WindowMessageType type, int code, int x = 0, int y = 0)
    {
        m_input.HandleMessage(Message(type, code, x, y));
    }
    // The release is left queued for the following frame, so the key reads as held for exactly one
    // frame.
    void Press(int key)
    {
        Send(key == kAlt ? WindowMessageType::SysKeyDown : WindowMessageType::KeyDown, key);
        Frame();
        Send(key == kAlt ? WindowMessageType::SysKeyUp : WindowMessageType::KeyUp, key);
    }
    // Adds the frame that delivers the release, leaving no key pending for the next step.
    void PressAlone(int key)
    {
        Press(key);
        Frame();
    }
    // Alt goes down one frame before the letter, and both come up in the same last frame.
    void AltWith(int key)
    {
        Send(WindowMessageType::SysKeyDown, kAlt);
        Frame();
        Send(WindowMessageType::SysKeyDown, key);
        Frame();
        Send(WindowMessageType::SysKeyUp, key);
        Send(WindowMessageType::SysKeyUp, kAlt);
        Frame();
    }
    void TypeChar(char ch)
    {
        // Goes through unsigned char so a byte above 127 does not become a negative code.
        Send(WindowMessageType::Char, static_cast<unsigned char>(ch));
        Frame();
    }
    void MoveMouse(int x, int y)
    {
        Send(WindowMessageType::MouseMove, 0, x, y);
        Frame();
    }
    // The move and the press land in one frame, the release in the next, so the press and the
    // position arrive together.
    void Click(int x, int y)
    {
        Send(WindowMessageType::MouseMove, 0, x, y);
        Send(WindowMessageType::ButtonDown, MouseLeft, x, y);
        Frame();
        Send(WindowMessageType::ButtonUp, MouseLeft, x, y);
        Frame();
    }
    // A context menu of the document, with Cut and Copy, shown at (300, 200).
    std::unique_ptr<Menu> ShowContextMenu()
    {
        auto context = std::make_unique<Menu>("Doc Context Menu", &m_doc);
        context->AddItem(new MenuItem("Cut", "Target", "Cut", 2));
        context->AddItem(new MenuItem("Copy", "Target", "Copy", 0));
        context->SetRect(300, 200, -1, -1);
        m_bar->OpenContextMenu(context.get());
        return context;
    }
    // The middle of the row of the item in the menu.
    int ItemY(Menu* menu, int index)
    {
        return menu->m_top + menu->GetItem(index)->m_y + 7 + s_font->GetHeight() / 2;
    }

    // Created once per suite and shared by every test.
    static Font* s_font;
    WindowManager* m_savedWindowManager = nullptr;
    BackBuffer* m_savedBackBuffer = nullptr;
    // Holds keys.txt, menus.txt and the user menu file for the test.
    TempDir m_dir;
    InputManager m_input;
    double m_time = 1.0;
    GuiManager m_gui;
    TestContainer m_root;
    // Declared after m_root, which is its owner.
    PlainWidget m_doc{"Doc", &m_root};
    // Declared before m_target, which keeps a reference to it.
    std::vector<std::string> m_log;
    LoggingReceiver m_target{"Target", m_log};
    // Declared before m_bar, so the bar is destroyed first at the end of a test.
    std::unique_ptr<KeyboardShortcutManager> m_keys;
    std::unique_ptr<MenuBar> m_bar;
};

Font* MenuTest::s_font = nullptr;

// --- Menu files ---------------------------------------------------------------------

TEST_F(MenuTest, ReadsMenusInOrderWithTheirItems)
{
    // The lone "menu=Edit" line creates Edit first, so it precedes File. "MENU=file" and
    // "Separator" show that keys, menu names and the separator label are matched ignoring case.
    // Words after the command ("/tmp/a.txt") become the item's arguments. File ends with 4 items:
    // Save As, the separator, Open and the separator placed before the recent files.
    MenuBar* bar = Load("# menus\n"
                        "menu=Edit\n"
                        "menu=File label=\"Save As...\" key=5 object=Target command=SaveAs\n"
                        "MENU=file LABEL=Separator\n"
                        "menu=Edit object=Target command=NoLabel\n"
                        "menu=Edit label=Undo key=-1 command=Undo object=Target\n"
                        "menu=File label=Open object=Target command=Open /tmp/a.txt\n");
    EXPECT_EQ(FatalAssertFailureCount(), 0);
    ASSERT_EQ(bar->GetMenuCount(), 2);
    Menu* edit = bar->GetMenu(0);
    Menu* file = bar->GetMenu(1);
    EXPECT_STREQ(edit->GetTitle(), "Edit");
    ASSERT_EQ(edit->GetItemCount(), 1);
    EXPECT_EQ(edit->GetItem(0)->m_hotkeyIndex, -1);
    ASSERT_EQ(file->GetItemCount(), 4);  // with the separator before the (no) recent files
    EXPECT_STREQ(file->GetItem(0)->m_label, "Save As...");
    EXPECT_EQ(file->GetItem(0)->HotkeyLetter(), 'A');
    EXPECT_STREQ(file->GetItem(1)->m_label, "");
    EXPECT_FALSE(file->GetItem(1)->HasCommand());
    EXPECT_STREQ(file->GetItem(2)->m_args, "/tmp/a.txt");
    // Open has no key=, yet 'o' finds it, matched ignoring case.
    EXPECT_EQ(file->FindItemByHotkey('o'), file->GetItem(2));
    EXPECT_EQ(file->FindItemByHotkey('x'), nullptr);
}

// One bad menu line, its expected report and what the menu "M" holds afterwards.
struct MenuReportCase {
    const char* line;
    const char* message;
    bool withLine;
    int items;   // in menu "M"
    int hotkey;  // of its first item
};

class MenuReportTest : public MenuTest, public testing::WithParamInterface<MenuReportCase> {};

TEST_P(MenuReportTest, ReportsTheFaultWithFileAndLine)
{
    const MenuReportCase& c = GetParam();
    std::string err = LoadReporting(std::string("menu=M\n\n") + c.line + "\n");
    std::string expected = c.message;
    if (c.withLine)
        expected += "\nIn file '" + m_dir.File("menus.txt") + "'\nAt line 3";
    EXPECT_NE(err.find("Serious Error"), std::string::npos) << err;
    EXPECT_NE(err.find(expected), std::string::npos) << err;
    Menu* menu = m_bar->FindMenu("M");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), c.items);
    if (c.items > 0) {
        EXPECT_EQ(menu->GetItem(0)->m_hotkeyIndex, c.hotkey);
    }
}

// key= before label= is reported but the item keeps index 0; index 5 of the 5-letter "Abcde" and
// -2 are out of range and leave -1; a second word after the command is one too many; a line with
// no menu= makes no item.
INSTANTIATE_TEST_SUITE_P(
    Lines, MenuReportTest,
    testing::Values(
        MenuReportCase{"menu=M key=1 label=Abc object=T command=C",
                       "MenuItem key must be defined after label", true, 1, 0},
        MenuReportCase{"menu=M label=Abcde key=5 object=T command=C",
                       "MenuItem key character must be a valid index into the label", true, 1, -1},
        MenuReportCase{"menu=M label=Abc key=-2 object=T command=C",
                       "MenuItem key character must be a valid index into the label", true, 1, -1},
        MenuReportCase{"menu=M label=Abc object=T command=C one two",
                       "Bad menu definition - too many arguments", true, 1, 0},
        MenuReportCase{"label=Abc object=T command=C",
                       "MenuItem specified without stating to which menu it belongs on line", false, 0, 0}));

// An explicit path replaces menus.txt; a file that cannot be opened is reported and no menus are
// loaded.
TEST_F(MenuTest, AMissingMenuFileIsReported)
{
    std::string missing = m_dir.File("none.txt");
    testing::internal::CaptureStderr();
    Load("", "", missing.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Couldn't open '" + missing + "'"), std::string::npos) << err;
    EXPECT_EQ(m_bar->GetMenuCount(), 0);
}

// Save takes 's'; Send would clash with it and silently gets no hotkey. Close takes 'c', and
// Discard's key=3 also picks 'c', so it loses its hotkey and, because the index was given, the
// clash is written out.
TEST_F(MenuTest, ASecondItemOfTheSameLetterLosesItsHotkey)
{
    std::string err = LoadReporting("menu=File label=Save object=T command=A\n"
                                    "menu=File label=Send object=T command=B\n"
                                    "menu=File label=Close object=T command=C\n"
                                    "menu=File label=Discard key=3 object=T command=D\n");
    // The menu is looked up as "file", ignoring case.
    Menu* file = m_bar->FindMenu("file");
    EXPECT_EQ(file->GetItem(1)->m_hotkeyIndex, -1);
    EXPECT_EQ(file->GetItem(3)->m_hotkeyIndex, -1);
    EXPECT_EQ(FatalAssertFailureCount(), 0);
    // Only the clash of an explicit index is written out.
    EXPECT_EQ(err.find("Send"), std::string::npos) << err;
    EXPECT_NE(err.find("Two File menu items found with same hotkey: Discard and Close use c"),
              std::string::npos)
        << err;
}

// The first item's binding also carries flags=global and still matches; Replace has no binding;
// the binding's "cut" matches the item's "Cut" ignoring case. The menu's width is its widest label
// plus its widest shortcut plus 30.
TEST_F(MenuTest, ItemsShowTheirKeyBindings)
{
    Load("menu=Search label=\"Find in Files\" object=FindBar command=setMode mode=2\n"
         "menu=Search label=Replace object=FindBar command=setMode mode=1\n"
         "menu=Search label=Cut object=Target command=Cut\n",
         "key=Ctrl+Shift+F object=FindBar command=setMode flags=global mode=2\n"
         "key=Alt+Ctrl+X object=Target command=cut\n");
    Menu* search = m_bar->FindMenu("Search");
    EXPECT_STREQ(search->GetItem(0)->m_shortcutText, "Ctrl+Shift+F");
    EXPECT_EQ(search->GetItem(1)->m_shortcutText, nullptr);
    EXPECT_STREQ(search->GetItem(2)->m_shortcutText, "Alt+Ctrl+X");
    int widest =
        std::max(s_font->GetTextWidth("Ctrl+Shift+F", INT_MAX), s_font->GetTextWidth("Alt+Ctrl+X", INT_MAX));
    EXPECT_EQ(search->m_shortcutWidth, widest);
    int widestLabel = s_font->GetTextWidth("Find in Files", INT_MAX);
    EXPECT_EQ(search->m_width, widestLabel + widest + 30);
}

// The recent files come after the four standard File items and a separator: 4 + 4 items. Each is
// labelled with the path's last part and opens the full path through DocViewManager.
TEST_F(MenuTest, TheFileMenuEndsWithTheRecentFiles)
{
    LinkedList<char*> recent;
    for (const char* path : {"/home/u/src/main.cpp", "/etc/hosts", "notes.txt"})
        recent.PutDataAtEnd(NewStr(path));
    g_recentFilesForMenu = &recent;
    Load(kStandardMenus);
    Menu* file = m_bar->FindMenu("File");
    int count = file->GetItemCount();
    ASSERT_EQ(count, 4 + 4);
    EXPECT_FALSE(file->GetItem(count - 4)->HasCommand());
    const char* labels[] = {"main.cpp", "hosts", "notes.txt"};
    for (int i = 0; i < 3; ++i) {
        MenuItem* item = file->GetItem(count - 3 + i);
        EXPECT_STREQ(item->m_label, labels[i]);
        EXPECT_STREQ(item->m_objectName, "DocViewManager");
        EXPECT_STREQ(item->m_command, "Open");
        EXPECT_STREQ(item->m_args, recent.GetData(i));
    }
    // The list owns the strings made with NewStr and frees them here.
    recent.EmptyAndDelete();
}

// The first Load writes the user file with its header; the second reads it after the standard
// file, so "Mine" becomes the fourth menu and Paste is added at the end of Edit.
TEST_F(MenuTest, TheUserFileIsCreatedWithItsHeaderAndReadAfterTheStandardOne)
{
    Load(kStandardMenus);
    std::string userPath = m_dir.File("user_menus_config.txt");
    EXPECT_EQ(std::string(m_bar->m_userMenusPath), userPath);
    EXPECT_EQ(ReadFile(userPath),
              "# This file can be used to define menu items, or to remove standard ones.\n"
              "# For examples of how to define menu items, see the main config_menus.txt\n"
              "# file in the Vellix data directory.\n");

    WriteFile(userPath, "menu=Mine label=Hello object=Target command=Hello\n"
                        "menu=Edit label=Paste object=Target command=Paste\n");
    Load(kStandardMenus);
    ASSERT_EQ(m_bar->GetMenuCount(), 4);
    EXPECT_STREQ(m_bar->GetMenu(3)->GetTitle(), "Mine");
    Menu* edit = m_bar->FindMenu("Edit");
    EXPECT_STREQ(edit->GetItem(edit->GetItemCount() - 1)->m_label, "Paste");
}

// The first title starts at x = 10 and each next one 18 past the previous title's right edge;
// menus open at the font's height plus 7. Each title gets a global Alt binding on its first
// letter.
TEST_F(MenuTest, TitlesAreLaidOutFromTheLeftAndBoundToAlt)
{
    Load(kStandardMenus);
    Menu* file = m_bar->GetMenu(0);
    Menu* edit = m_bar->GetMenu(1);
    EXPECT_EQ(file->m_titleLeft, 10);
    EXPECT_EQ(file->m_titleRight, 10 + s_font->GetTextWidth("File", INT_MAX));
    EXPECT_EQ(edit->m_titleLeft, file->m_titleRight + 18);
    EXPECT_EQ(file->m_top, s_font->GetHeight() + 7);
    KeyBinding* binding = m_keys->FindBinding("MenuBar", "Edit", nullptr);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->m_key, 'E');
    EXPECT_EQ(binding->m_modifiers, KeyBinding::ModAlt);
    EXPECT_EQ(binding->m_flags, KeyBinding::FlagGlobal);
}

// --- Keyboard ------------------------------------------------------------------------

TEST_F(MenuTest, AltAndALetterOpenTheMenuAndEnterSendsTheHighlightedCommand)
{
    // Alt+F opens File on its first item. Down goes to Save As (1), then skips the separator at 2
    // to Close (3); Enter sends Close, closes the bar and gives the focus back.
    Load(kStandardMenus);
    AltWith('F');
    Menu* file = m_bar->FindMenu("File");
    EXPECT_EQ(m_bar->m_selectedMenu, file);
    EXPECT_TRUE(m_bar->IsMenuOpen());
    EXPECT_EQ(file->m_highlight, 0);
    EXPECT_EQ(m_gui.m_focus, m_bar.get()) << "releasing Alt after F keeps the menu";

    PressAlone(kDown);
    EXPECT_EQ(file->m_highlight, 1);
    PressAlone(kDown);  // over the separator
    EXPECT_EQ(file->m_highlight, 3);
    PressAlone(kEnter);
    EXPECT_EQ(m_log, std::vector<std::string>{"MenuItem>Close"});
    EXPECT_EQ(m_bar->m_selectedMenu, nullptr);
    EXPECT_EQ(m_gui.m_focus, &m_doc);
}

// With no recent files File holds New, Save As, a separator, Close and the trailing separator; Up
// from 0 wraps to Close at index 3, which is count - 2. Left from the first title wraps to Help
// and Right from Help back to File.
TEST_F(MenuTest, ArrowsWrapOverItemsWithCommandsAndOverTitles)
{
    Load(kStandardMenus);
    AltWith('F');
    Menu* file = m_bar->FindMenu("File");
    PressAlone(kUp);                                         // from the first item up to the last
    EXPECT_EQ(file->m_highlight, file->GetItemCount() - 2);  // the last one is the recent-files separator
    PressAlone(kDown);
    EXPECT_EQ(file->m_highlight, 0);
    PressAlone(kLeft);
    EXPECT_EQ(m_bar->m_selectedMenu, m_bar->FindMenu("Help"));
    EXPECT_TRUE(m_bar->IsMenuOpen());
    PressAlone(kRight);
    EXPECT_EQ(m_bar->m_selectedMenu, file);
    EXPECT_EQ(file->m_highlight, 0);
}

TEST_F(MenuTest, AnUnderlinedLetterChoosesItsItem)
{
    Load(kStandardMenus);
    AltWith('E');
    // 't' is Cut's hotkey letter, so typing it chooses Cut at once.
    TypeChar('t');
    EXPECT_EQ(m_log, std::vector<std::string>{"MenuItem>Cut"});
    EXPECT_FALSE(m_bar->IsMenuOpen());
    EXPECT_EQ(m_gui.m_focus, &m_doc);
}

// A lone Alt selects File without opening it and takes the focus; Down opens it; a second lone Alt
// deselects and gives the focus back.
TEST_F(MenuTest, ALoneAltSelectsTheFirstTitleAndASecondOneGivesTheFocusBack)
{
    Load(kStandardMenus);
    PressAlone(kAlt);
    EXPECT_EQ(m_bar->m_selectedMenu, m_bar->GetMenu(0));
    EXPECT_FALSE(m_bar->IsMenuOpen());
    EXPECT_EQ(m_gui.m_focus, m_bar.get());
    PressAlone(kDown);  // opens the selected menu
    EXPECT_TRUE(m_bar->IsMenuOpen());
    PressAlone(kAlt);
    EXPECT_EQ(m_bar->m_selectedMenu, nullptr);
    EXPECT_EQ(m_gui.m_focus, &m_doc);
}

// No title starts with Q, so nothing is selected and no state is left behind for the next Alt.
TEST_F(MenuTest, AltWithAnotherKeySelectsNothing)
{
    Load(kStandardMenus);
    AltWith('Q');
    EXPECT_EQ(m_bar->m_selectedMenu, nullptr);
    EXPECT_EQ(m_gui.m_focus, &m_doc);
    // A lone Alt afterwards still selects the first title.
    PressAlone(kAlt);
    EXPECT_EQ(m_bar->m_selectedMenu, m_bar->GetMenu(0));
    EXPECT_EQ(m_gui.m_focus, m_bar.get());
}

// With the bar focused and File selected, 'h' is taken as Help's first letter, opening it on its
// first item.
TEST_F(MenuTest, WithTheFocusATitleLetterOpensItsMenu)
{
    Load(kStandardMenus);
    PressAlone(kAlt);
    TypeChar('h');
    EXPECT_EQ(m_bar->m_selectedMenu, m_bar->FindMenu("Help"));
    EXPECT_TRUE(m_bar->IsMenuOpen());
    EXPECT_EQ(m_bar->FindMenu("Help")->m_highlight, 0);
}

// The receiver name is matched ignoring case. LooseFocus returns no result; a title's name sent as
// a command selects that menu and returns g_nothing.
TEST_F(MenuTest, LooseFocusClosesEverything)
{
    Load(kStandardMenus);
    AltWith('F');
    EXPECT_EQ(SendCommand("Test", "menubar", "LooseFocus", nullptr, true), nullptr);
    EXPECT_FALSE(m_bar->IsMenuOpen());
    EXPECT_EQ(m_gui.m_focus, &m_doc);
    EXPECT_EQ(SendCommand("Test", "MenuBar", "help", nullptr, true), g_nothing);
    EXPECT_EQ(m_bar->m_selectedMenu, m_bar->FindMenu("Help"));
}

// --- Mouse -----------------------------------------------------------------------------

TEST_F(MenuTest, ClickingATitleOpensItsMenuAndReleasingOnAnItemChoosesIt)
{
    // y = 8 lies inside the bar. Hovering selects the title without opening it; a click opens it
    // with no item highlighted, unlike the keyboard, which highlights the first.
    Load(kStandardMenus);
    Menu* file = m_bar->FindMenu("File");
    MoveMouse(file->m_titleLeft + 2, 8);
    EXPECT_EQ(m_bar->m_selectedMenu, file);  // hovered, closed
    EXPECT_FALSE(m_bar->IsMenuOpen());
    Click(file->m_titleLeft + 2, 8);
    EXPECT_TRUE(m_bar->IsMenuOpen());
    EXPECT_EQ(file->m_highlight, -1);
    EXPECT_EQ(m_gui.m_focus, m_bar.get());

    MoveMouse(file->m_titleLeft + 5, ItemY(file, 1));
    EXPECT_EQ(file->m_highlight, 1);
    EXPECT_TRUE(m_bar->IsMouseOverMenu());
    Click(file->m_titleLeft + 5, ItemY(file, 1));
    EXPECT_EQ(m_log, std::vector<std::string>{"MenuItem>SaveAs"});
    EXPECT_EQ(m_gui.m_focus, &m_doc);
}

// A click far from the bar and the open menu closes it without sending anything.
TEST_F(MenuTest, AClickOutsideAnOpenMenuClosesItAndGivesTheFocusBack)
{
    Load(kStandardMenus);
    AltWith('F');
    Click(500, 400);
    EXPECT_EQ(m_bar->m_selectedMenu, nullptr);
    EXPECT_EQ(m_gui.m_focus, &m_doc);
    EXPECT_TRUE(m_log.empty());
}

// Hovering selects Edit, but the focus stays on m_doc, so neither 'e' nor Down reaches the bar.
TEST_F(MenuTest, TheMouseRestingOnATitleDoesNotOpenItForTyping)
{
    Load(kStandardMenus);
    Menu* edit = m_bar->FindMenu("Edit");
    MoveMouse(edit->m_titleLeft + 2, 8);
    TypeChar('e');
    PressAlone(kDown);
    EXPECT_FALSE(m_bar->IsMenuOpen());
    EXPECT_EQ(m_gui.m_focus, &m_doc);
}

// --- Context menus -------------------------------------------------------------------

TEST_F(MenuTest, AContextMenuOpensHighlightedAndSendsItsChoice)
{
    // Opening a context menu highlights its first item and focuses the bar; Down then Enter sends
    // Copy, clears the bar's context menu and gives the focus back.
    Load(kStandardMenus);
    MoveMouse(300, 200);
    std::unique_ptr<Menu> context = ShowContextMenu();
    EXPECT_EQ(context->m_highlight, 0);
    EXPECT_EQ(m_gui.m_focus, m_bar.get());
    PressAlone(kDown);
    PressAlone(kEnter);
    EXPECT_EQ(m_log, std::vector<std::string>{"MenuItem>Copy"});
    EXPECT_EQ(m_bar->m_contextMenu, nullptr);
    EXPECT_EQ(m_gui.m_focus, &m_doc);
}

// The pointer comes to "Copy" and clicks in the same frame: the click frame
// does not advance the menu, yet the release chooses the item under the
// pointer, not the first item highlighted when the menu opened.
TEST_F(MenuTest, AClickChoosesTheContextMenuItemUnderThePointer)
{
    Load(kStandardMenus);
    MoveMouse(300, 200);
    std::unique_ptr<Menu> context = ShowContextMenu();
    // A click inside the menu but above its first row keeps it open and sends nothing.
    Click(305, context->m_top + 2);  // inside, above the first row
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_bar->m_contextMenu, context.get());
    Click(305, ItemY(context.get(), 1));
    EXPECT_EQ(m_log, std::vector<std::string>{"MenuItem>Copy"});
    EXPECT_EQ(m_bar->m_contextMenu, nullptr);
}

// Destroying the shown menu clears the bar's pointer and gives the focus back, so later keys
// choose nothing.
TEST_F(MenuTest, AContextMenuDestroyedWhileShownIsLetGo)
{
    Load(kStandardMenus);
    std::unique_ptr<Menu> context = ShowContextMenu();
    context.reset();
    EXPECT_EQ(m_bar->m_contextMenu, nullptr);
    EXPECT_EQ(m_gui.m_focus, &m_doc);
    PressAlone(kDown);
    PressAlone(kEnter);
    EXPECT_TRUE(m_log.empty());
}

// A key down of code 17, the Ctrl of the test's name, held for one frame closes the context menu.
TEST_F(MenuTest, CtrlHeldClosesAContextMenu)
{
    Load(kStandardMenus);
    std::unique_ptr<Menu> context = ShowContextMenu();
    Send(WindowMessageType::KeyDown, 17);
    Frame();
    Send(WindowMessageType::KeyUp, 17);
    EXPECT_EQ(m_bar->m_contextMenu, nullptr);
    EXPECT_EQ(m_gui.m_focus, &m_doc);
}

// A click outside the context menu closes it without sending anything.
TEST_F(MenuTest, AClickOutsideAContextMenuClosesIt)
{
    Load(kStandardMenus);
    std::unique_ptr<Menu> context = ShowContextMenu();
    Click(100, 500);
    EXPECT_EQ(m_bar->m_contextMenu, nullptr);
    EXPECT_EQ(m_gui.m_focus, &m_doc);
    EXPECT_TRUE(m_log.empty());
}

// --- Drawing -----------------------------------------------------------------------------

TEST_F(MenuTest, AnOpenMenuIsDrawnBelowTheBar)
{
    // The bar is drawn into a 400 x 200 buffer from (4, 4). The Edit menu's box starts 7 left of
    // its title: the frame colour is checked near its bottom right, the first shade just outside
    // its left edge and at the highlighted first row. Drawn text at the right end of the bar shows
    // as pixels that differ from the frame colour.
    Load(kStandardMenus);
    BackBuffer buffer;
    buffer.Resize(400, 200);
    g_backBuffer = &buffer;
    m_bar->SetRect(4, 4, 392, m_bar->m_height);
    AltWith('E');
    m_bar->Render();
    Menu* edit = m_bar->FindMenu("Edit");
    uint32_t frame = m_gui.m_frameColour.ToPixel();
    EXPECT_EQ(buffer.GetPixel(edit->m_titleLeft - 7 + edit->m_width - 2, edit->m_top + edit->m_height - 1),
              frame);
    EXPECT_EQ(buffer.GetPixel(edit->m_titleLeft - 8, edit->m_top + 5), m_gui.m_frameShade1.ToPixel());
    EXPECT_EQ(buffer.GetPixel(edit->m_titleLeft - 6, edit->m_top + 5),
              m_gui.m_frameShade1.ToPixel());  // highlight
    int fpsPixels = 0;  // "FPS: 0" at the right end of the bar, over the bar's frame colour
    for (int y = 4; y < 4 + m_bar->m_height; ++y)
        for (int x = 400 - 41; x < 396; ++x)
            fpsPixels += buffer.GetPixel(x, y) != frame;
    EXPECT_GT(fpsPixels, 10);
}

// --- The standard files -------------------------------------------------------------------

TEST_F(MenuTest, TheStandardFilesLoadWithoutReportsAndEveryBoundItemShowsItsKey)
{
    // Loads the shipped menu and key files from the source tree. Nothing may be reported, no
    // hotkey clash ("Two ...") may be written, and every item with a full row and a matching
    // binding must show exactly the binding's formatted shortcut, while every other item shows
    // none.
    std::string source = VELLIX_SOURCE_DIR;
    testing::internal::CaptureStderr();
    Load(ReadFile(source + "/data/config_menus.txt"), ReadFile(source + "/data/config_keys.txt"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(FatalAssertFailureCount(), 0) << err;
    EXPECT_EQ(err.find("Two "), std::string::npos) << err;

    std::vector<std::string> titles;
    int shown = 0;
    for (int m = 0; m < m_bar->GetMenuCount(); ++m) {
        Menu* menu = m_bar->GetMenu(m);
        titles.push_back(menu->GetTitle());
        for (int i = 0; i < menu->GetItemCount(); ++i) {
            MenuItem* item = menu->GetItem(i);
            KeyBinding* binding = item->HasFullRow()
                                      ? m_keys->FindBinding(item->m_objectName, item->m_command, item->m_args)
                                      : nullptr;
            if (!binding) {
                EXPECT_EQ(item->m_shortcutText, nullptr) << item->m_label;
                continue;
            }
            char text[64];
            binding->FormatShortcut(text, sizeof(text));
            ASSERT_NE(item->m_shortcutText, nullptr) << item->m_label;
            EXPECT_STREQ(item->m_shortcutText, text) << item->m_label;
            ++shown;
        }
    }
    // The shipped menus come in this order, and more than 40 items show a shortcut.
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Search", "View", "Tools", "Debug", "Help"}));
    EXPECT_GT(shown, 40);
    EXPECT_STREQ(m_bar->FindMenu("File")->GetItem(3)->m_shortcutText, "Ctrl+S");
    EXPECT_STREQ(m_bar->FindMenu("Search")->GetItem(0)->m_shortcutText, "Ctrl+F");
}

}  // namespace
