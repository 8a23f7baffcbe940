// Key bindings read from real files in a temporary folder, with keys fed
// through the real InputManager and commands delivered to fake widgets in a
// real GuiManager and to fake registered receivers.
#include "core/CommandReceiver.h"
#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "gui/GuiManager.h"
#include "gui/KeyBindingTable.h"
#include "gui/KeyboardShortcutManager.h"
#include "platform/InputManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Virtual key codes sent by the fixture; they agree with the parsed chords below, e.g.
// "Ctrl+Shift+F5" gives key 116.
const int kShift = 16, kCtrl = 17, kAlt = 18, kEnter = 13, kF5 = 116;

// A widget that logs the commands it receives; it may hold one inner widget.
class LoggingWidget : public GuiWindow {
public:
    LoggingWidget(const char* name, GuiWindow* owner, std::vector<std::string>& log)
        : GuiWindow(name, owner, 20, 20), m_log(log)
    {
    }
    char* HandleCommand(const char*, const char* command, const char* args) override
    {
        // Log entry is "name:command", plus a space and the arguments when they are non-null, e.g.
        // "Inner:Hit".
        m_log.push_back(std::string(m_windowName) + ":" + command + (args ? std::string(" ") + args : ""));
        return g_nothing;
    }
    GuiWindow* FindByName(const char* name) override
    {
        // The inner widget is searched first, so with the chain Root, Focused, Inner made in SetUp
        // a lookup starting at Root or Focused reaches Inner.
        GuiWindow* found = m_inner ? m_inner->FindByName(name) : nullptr;
        return found ? found : GuiWindow::FindByName(name);
    }
    void Render() override {}

    GuiWindow* m_inner = nullptr;
    // Every widget and receiver appends to the fixture's one vector, so the log records the order
    // of deliveries across all of them.
    std::vector<std::string>& m_log;
};

// A registered receiver that answers heap strings, which Dispatch must free.
class LoggingReceiver : public CommandReceiver {
public:
    LoggingReceiver(const char* name, std::vector<std::string>& log) : CommandReceiver(name), m_log(log) {}
    char* HandleCommand(const char*, const char* command, const char*) override
    {
        m_log.push_back(std::string(m_name) + ":" + command);
        return NewStr("result");
    }
    std::vector<std::string>& m_log;
};

// Down and Up pass g_keysHeld[kAlt] as altHeld, so key messages sent while Alt is held report it
// the way AltDown does.
WindowMessage Message(WindowMessageType type, int code, bool alt = false)
{
    WindowMessage message;
    message.type = type;
    message.code = code;
    message.altHeld = alt;
    return message;
}

// Fixture with a real InputManager and a real GuiManager. Its main container is Root, which holds
// Focused, which holds Inner, and Focused has the focus. Elsewhere is a registered receiver
// outside the widget tree. Bindings come from files written into a temporary folder.
class KeyboardShortcutTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetFatalAssertForTests();
        g_inputManager = &m_input;
        // Publishing a SetFocus frame first leaves the held-key tables empty before any test key
        // arrives.
        m_input.HandleMessage(Message(WindowMessageType::SetFocus, 0));  // nothing held
        Advance();
        m_root.m_inner = &m_focused;
        m_focused.m_inner = &m_inner;
        m_gui.m_mainContainer = &m_root;
        m_gui.m_focus = &m_focused;
        RegisterReceiver(&m_elsewhere);
    }
    void TearDown() override
    {
        // m_gui is declared before the widgets, so it is destroyed after them; clearing its
        // pointers here leaves it no pointers to widgets that no longer exist.
        m_gui.m_mainContainer = nullptr;
        m_gui.m_focus = nullptr;
        ClearReceivers();
        g_inputManager = nullptr;
        ResetFatalAssertForTests();
    }

    std::string KeysFile(const std::string& lines)
    {
        // Every call writes the same keys.txt, so a later call replaces the lines of an earlier
        // one.
        std::string path = m_dir.File("keys.txt");
        WriteFile(path, lines);
        return path;
    }
    // A manager of the lines, with its user file in the temporary folder.
    KeyboardShortcutManager* Load(const std::string& lines)
    {
        // The second argument is the folder where the manager looks for and creates
        // user_keys_config.txt; assigning m_manager destroys any manager made before.
        m_manager = std::make_unique<KeyboardShortcutManager>(KeysFile(lines).c_str(), m_dir.Path().c_str());
        return m_manager.get();
    }
    void Advance()
    {
        // Frames are 0.1 s apart from 1.0, so the SetUp frame publishes at 1.1.
        m_time += 0.1;
        m_input.AdvanceAt(m_time);
    }
    void Down(int key) { m_input.HandleMessage(Message(WindowMessageType::KeyDown, key, g_keysHeld[kAlt])); }
    void Up(int key) { m_input.HandleMessage(Message(WindowMessageType::KeyUp, key, g_keysHeld[kAlt])); }
    // Alt goes down as a SysKeyDown with altHeld set, while its release later goes through Up as
    // an ordinary KeyUp.
    void AltDown() { m_input.HandleMessage(Message(WindowMessageType::SysKeyDown, kAlt, true)); }
    void Type(char ch)
    {
        m_input.HandleMessage(Message(WindowMessageType::Char, static_cast<unsigned char>(ch)));
    }
    // Publishes what was sent as one frame and lets the bindings act on it.
    void Frame()
    {
        Advance();
        m_manager->Dispatch();
    }
    // Presses the keys in order, the last one in a frame of its own, then releases all.
    void Chord(const std::vector<int>& keys)
    {
        // Trace for {kCtrl, kShift, kF5}: Ctrl and Shift go down and the first Frame publishes
        // them as held. F5 then goes down alone in the second frame, where the bindings see the
        // modifiers. The third frame releases every key. For a one-key chord the loop does nothing
        // and the first frame is empty. keys must not be empty, since back() is read.
        for (size_t i = 0; i + 1 < keys.size(); ++i) {
            if (keys[i] == kAlt)
                AltDown();
            else
                Down(keys[i]);
        }
        Frame();
        Down(keys.back());
        Frame();
        for (int key : keys)
            Up(key);
        Frame();
    }
    // These are the characters left in this frame's buffer after Dispatch, so a character taken by
    // a binding is missing here.
    std::string Typed() const { return std::string(m_input.m_frameChars, m_input.m_frameCharCount); }

    TempDir m_dir;
    InputManager m_input;
    double m_time = 1.0;
    GuiManager m_gui;
    // m_log is declared before the widgets and the receiver that bind references to it, since
    // members are initialized in declaration order.
    std::vector<std::string> m_log;
    LoggingWidget m_root{"Root", nullptr, m_log};
    LoggingWidget m_focused{"Focused", &m_root, m_log};
    LoggingWidget m_inner{"Inner", &m_focused, m_log};
    LoggingReceiver m_elsewhere{"Elsewhere", m_log};
    std::unique_ptr<KeyboardShortcutManager> m_manager;
};

// --- Key chords ---------------------------------------------------------------

struct ChordCase {
    const char* chord;
    int key;
    int modifiers;
};

class ChordTest : public testing::TestWithParam<ChordCase> {};

TEST_P(ChordTest, GivesTheKeyAndTheModifiers)
{
    KeyBinding binding;
    ASSERT_TRUE(binding.ParseKeyChord(GetParam().chord));
    EXPECT_EQ(binding.m_key, GetParam().key);
    EXPECT_EQ(binding.m_modifiers, GetParam().modifiers);
}

// From the cases Ctrl adds 4 and Ctrl+Shift gives 5, so Shift adds 1, Alt adds 2 and all three
// give 7. Key and modifier names ignore case. A single character keeps its own code ('7', 'F'),
// "unnamedN" gives code N, and "Shift" alone is key 16 with no modifier.
INSTANTIATE_TEST_SUITE_P(Chords, ChordTest,
                         testing::Values(ChordCase{"Ctrl+Shift+F5", 116, 5}, ChordCase{"ctrl+s", 83, 4},
                                         ChordCase{"Ctrl+S", 83, 4}, ChordCase{"alt+SHIFT+ctrl+Del", 46, 7},
                                         ChordCase{"Shift+Alt+7", '7', 3}, ChordCase{"F1", 112, 0},
                                         ChordCase{"f12", 123, 0}, ChordCase{"F", 'F', 0},
                                         ChordCase{"tab", 9, 0}, ChordCase{"Ctrl+/", 191, 4},
                                         ChordCase{"PgDn", 34, 0}, ChordCase{"Esc", 27, 0},
                                         ChordCase{"unnamed222", 222, 0}, ChordCase{"Shift", 16, 0}));

TEST(ChordErrors, UnknownKeysAndCodesOutsideTheKeyTableAreRefused)
{
    // Refused are an unknown name, a missing key after "+", an empty chord, a name that is not a
    // key, and codes out of the key table (F200, unnamed300, unnamed0); in each case m_key stays
    // 0.
    for (const char* chord : {"Banana", "Ctrl+", "", "Ctrl+Shift+Keypad", "F200", "unnamed300", "unnamed0"}) {
        KeyBinding binding;
        EXPECT_FALSE(binding.ParseKeyChord(chord)) << chord;
        EXPECT_EQ(binding.m_key, 0) << chord;
    }
}

TEST(ChordText, ShowsAltCtrlShiftInThatOrder)
{
    KeyBinding binding;
    ASSERT_TRUE(binding.ParseKeyChord("Shift+Ctrl+Alt+PgUp"));
    char text[64];
    // Modifiers are written in a fixed order whatever order the chord was written in.
    binding.FormatShortcut(text, sizeof(text));
    EXPECT_STREQ(text, "Alt+Ctrl+Shift+PgUp");
}

// --- File reading and its reports -------------------------------------------------

TEST_F(KeyboardShortcutTest, ALineGivesKeyObjectCommandFlagsAndArgument)
{
    // The line mixes a comment line, a blank line, a quoted object with a space, two flags fields
    // that OR together, a leftover name=value taken as the argument and a trailing # comment that
    // is dropped.
    Load(
        "# comment line\n\n"
        "key=Ctrl+F object=\"Find Bar\" command=setMode flags=global flags=PassThrough mode=2  # trailing\n");
    ASSERT_EQ(m_manager->GetBindingCount(), 1);
    KeyBinding* binding = m_manager->GetBinding(0);
    EXPECT_EQ(binding->m_key, 'F');
    EXPECT_EQ(binding->m_modifiers, KeyBinding::ModCtrl);
    EXPECT_EQ(binding->m_flags, KeyBinding::FlagGlobal | KeyBinding::FlagPassThrough);
    EXPECT_STREQ(binding->m_objectName, "Find Bar");
    EXPECT_STREQ(binding->m_command, "setMode");
    EXPECT_STREQ(binding->m_args, "mode=2");
    EXPECT_EQ(FatalAssertFailureCount(), 0);
}

struct ReportCase {
    const char* line;
    const char* message;  // followed by the file name and line 3
    bool lineLine;        // "At line line"
    // Number of bindings the manager keeps after the faulty line.
    int bindings;
};

class KeyFileReportTest : public KeyboardShortcutTest, public testing::WithParamInterface<ReportCase> {};

TEST_P(KeyFileReportTest, ReportsTheFaultWithFileAndLine)
{
    const ReportCase& c = GetParam();
    std::string path = KeysFile(std::string("# first\n\n") + c.line + "\n");
    testing::internal::CaptureStderr();
    KeyboardShortcutManager manager(path.c_str(), m_dir.Path().c_str());
    std::string err = testing::internal::GetCapturedStderr();
    std::string expected =
        std::string(c.message) + "\nIn file '" + path + "'\nAt line " + (c.lineLine ? "line " : "") + "3";
    EXPECT_NE(err.find("Serious Error"), std::string::npos) << err;
    EXPECT_NE(err.find(expected), std::string::npos) << err;
    // From the cases, a bad flag, an extra argument and an object with a leading space still keep
    // their binding, while the other faults drop it.
    EXPECT_EQ(manager.GetBindingCount(), c.bindings);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, KeyFileReportTest,
    testing::Values(
        ReportCase{"key=Ctrl+Q command=Exit", "Keyboard shortcut - invalid object spec", true, 0},
        ReportCase{"object=GuiManager command=Exit", "Keyboard shortcut - invalid key spec", true, 0},
        ReportCase{"key=Ctrl+Q object=GuiManager", "Keyboard shortcut - invalid command spec", true, 0},
        ReportCase{"key=Ctrl+Banana object=GuiManager command=Exit", "Keyboard shortcut - invalid key spec",
                   false, 0},
        ReportCase{"key=Ctrl+Q object=\" X\" command=Exit", "Keyboard shortcut - invalid object spec", false,
                   1},
        ReportCase{"key=Ctrl+Q object= command=Exit", "Keyboard shortcut - invalid object spec", false, 0},
        ReportCase{"key=Ctrl+Q object=X command=", "Keyboard shortcut - invalid command spec", false, 0},
        ReportCase{"key=Ctrl+Q object=X command=Exit flags=\" global\"",
                   "Keyboard shortcut - unrecognised flag", false, 1},
        ReportCase{"key=Ctrl+Q object=X command=Exit flags=sometimes",
                   "Keyboard shortcut - unrecognised flag", false, 1},
        ReportCase{"key=Ctrl+Q object=X command=Exit one two", "Keyboard shortcut - too many arguments",
                   false, 1}));

TEST_F(KeyboardShortcutTest, ALaterArgumentReplacesAnEarlierOne)
{
    testing::internal::CaptureStderr();
    // "one two" is reported as too many arguments, and stderr is captured only to keep that report
    // quiet; the last word is kept as the argument.
    Load("key=Q object=X command=Y one two\n");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(m_manager->GetBindingCount(), 1);
    EXPECT_STREQ(m_manager->GetBinding(0)->m_args, "two");
}

TEST_F(KeyboardShortcutTest, OnlyTheFirstReportOfARunIsShown)
{
    testing::internal::CaptureStderr();
    Load("key=Nope object=X command=Y\nkey=Q command=Y\n");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("At line 1"), std::string::npos);
    EXPECT_EQ(err.find("invalid object spec"), std::string::npos);
    EXPECT_EQ(FatalAssertFailureCount(), 3);  // bad and so missing key; missing object on line 2
}

TEST_F(KeyboardShortcutTest, AMissingStandardFileIsReportedAndTheUserFileStillCounts)
{
    WriteFile(m_dir.File("user_keys_config.txt"), "key=Q object=X command=FromUser\n");
    std::string missing = m_dir.File("nowhere.txt");
    testing::internal::CaptureStderr();
    // The missing standard file is reported, and loading still goes on to read the user file in
    // the folder.
    KeyboardShortcutManager manager(missing.c_str(), m_dir.Path().c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Couldn't open '" + missing + "'"), std::string::npos) << err;
    ASSERT_EQ(manager.GetBindingCount(), 1);
    EXPECT_STREQ(manager.GetBinding(0)->m_command, "FromUser");
}

// --- The user file --------------------------------------------------------------------

TEST_F(KeyboardShortcutTest, AMissingUserFileIsCreatedWithTheHeaderOnlyAndNotRead)
{
    Load("key=Q object=X command=Standard\n");
    std::string userPath = m_dir.File("user_keys_config.txt");
    // The user path is the folder argument joined with user_keys_config.txt, the same path that
    // m_dir.File builds.
    EXPECT_EQ(std::string(m_manager->m_userKeysPath), userPath);
    EXPECT_EQ(ReadFile(userPath),
              "# This file can be used to define extra keyboard shortcuts, or to remove\n"
              "# standard ones. For examples of how to define keyboard shortcuts see the\n"
              "# main config_keys.txt file in the Vellix data directory.\n");
    // The newly written file holds only comment lines, so the one binding comes from the standard
    // file.
    EXPECT_EQ(m_manager->GetBindingCount(), 1);
    EXPECT_EQ(FatalAssertFailureCount(), 0);
}

TEST_F(KeyboardShortcutTest, UserBindingsFollowTheStandardOnesAndLoseToThemOnTheFocus)
{
    WriteFile(m_dir.File("user_keys_config.txt"), "key=Q object=Focused command=FromUser\n");
    Load("key=Q object=Focused command=Standard\n");
    // User bindings are appended after the standard ones, so FromUser is at index 1.
    ASSERT_EQ(m_manager->GetBindingCount(), 2);
    EXPECT_STREQ(m_manager->GetBinding(1)->m_command, "FromUser");
    // Both bindings match Q on the focus and only the first in the list fires, so FromUser is not
    // delivered.
    Chord({'Q'});
    EXPECT_EQ(m_log, std::vector<std::string>{"Focused:Standard"});
}

// --- FindBinding --------------------------------------------------------------------

TEST_F(KeyboardShortcutTest, FindBindingMatchesObjectCommandAndArgumentsIgnoringCase)
{
    Load("key=F3 object=FindBar command=FindInDoc flags=global\n"
         "key=Ctrl+F object=FindBar command=setMode flags=global mode=0\n"
         "key=Ctrl+H object=FindBar command=setMode flags=global mode=1\n");
    // F3 parses to 114. A null argument matches a binding with any arguments or none; a non-null
    // one must equal the binding's arguments, ignoring case, and a binding without arguments
    // matches none.
    EXPECT_EQ(m_manager->FindBinding("findbar", "findindoc", nullptr)->m_key, 114);
    EXPECT_EQ(m_manager->FindBinding("FindBar", "setMode", nullptr)->m_key, 'F');
    EXPECT_EQ(m_manager->FindBinding("FindBar", "SETMODE", "MODE=1")->m_key, 'H');
    EXPECT_EQ(m_manager->FindBinding("FindBar", "setMode", "mode=2"), nullptr);
    EXPECT_EQ(m_manager->FindBinding("FindBar", "FindInDoc", "x"), nullptr);  // that binding has no arguments
    EXPECT_EQ(m_manager->FindBinding("DocView", "FindInDoc", nullptr), nullptr);
}

TEST_F(KeyboardShortcutTest, AddBindingAppendsAndTheToolkitSeamReachesIt)
{
    Load("");
    // One binding is added straight to the manager and one through the KeyBindingTable returned by
    // GetKeyBindings. The table's FindBinding returns the key code, or -1 when nothing matches.
    m_manager->AddBinding(KeyBinding::Make('Z', KeyBinding::ModCtrl, 0, "Focused", "Undo"));
    GetKeyBindings()->AddBinding('G', KeyBindingTable::ModAlt, 0, "Focused", "GoButton", nullptr);
    ASSERT_EQ(m_manager->GetBindingCount(), 2);
    EXPECT_EQ(GetKeyBindings()->FindBinding("focused", "gobutton"), 'G');
    EXPECT_EQ(GetKeyBindings()->FindBinding("Focused", "Nothing"), -1);
    // kAlt in a chord goes down through AltDown, so the binding sees Alt held.
    Chord({kAlt, 'G'});
    EXPECT_EQ(m_log, std::vector<std::string>{"Focused:GoButton"});
}

// --- Matching -------------------------------------------------------------------------

struct MatchCase {
    const char* name;
    const char* line;
    std::vector<int> keys;
    bool fires;
};

class MatchTest : public KeyboardShortcutTest, public testing::WithParamInterface<MatchCase> {};

TEST_P(MatchTest, FiresOnlyForTheExactModifiers)
{
    Load(GetParam().line);
    Chord(GetParam().keys);
    // A firing chord gives exactly one delivery; Elsewhere is reached only because each line is
    // global.
    EXPECT_EQ(m_log.size(), GetParam().fires ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MatchTest,
    testing::Values(
        MatchCase{"CtrlShiftF5",
                  "key=Ctrl+Shift+F5 object=Elsewhere command=Hit flags=global",
                  {kCtrl, kShift, kF5},
                  true},
        MatchCase{"CtrlF5NotCtrlShiftF5",
                  "key=Ctrl+Shift+F5 object=Elsewhere command=Hit flags=global",
                  {kCtrl, kF5},
                  false},
        MatchCase{"CtrlShiftAltF5NotCtrlShiftF5",
                  "key=Ctrl+Shift+F5 object=Elsewhere command=Hit flags=global",
                  {kCtrl, kShift, kAlt, kF5},
                  false},
        MatchCase{
            "LowerCaseChord", "key=ctrl+s object=Elsewhere command=Hit flags=global", {kCtrl, 'S'}, true},
        MatchCase{"PlainKeyNotWithShift",
                  "key=Home object=Elsewhere command=Hit flags=global",
                  {kShift, 36},
                  false},
        MatchCase{"ShiftItselfWithCtrlHeld",
                  "key=Shift object=Elsewhere command=Hit flags=global",
                  {kCtrl, kShift},
                  true},
        MatchCase{"AltLetter", "key=Alt+F object=Elsewhere command=Hit flags=global", {kAlt, 'F'}, true}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// The whole chord goes down and up between two frames: Ctrl is up again when
// the frame sees S, but it was held when S went down.
TEST_F(KeyboardShortcutTest, AChordWithinOneFrameKeepsItsModifier)
{
    Load("key=S object=Elsewhere command=Plain flags=global\n"
         "key=Ctrl+S object=Elsewhere command=Save flags=global\n");
    Down(kCtrl);
    Down('S');
    Up('S');
    Up(kCtrl);
    Frame();
    EXPECT_EQ(m_log, std::vector<std::string>{"Elsewhere:Save"});
    Frame();  // Ctrl counts only in the frame in which it was let go
    // By now Ctrl was let go two frames ago, so this S is plain and matches the first line.
    Down('S');
    Frame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"Elsewhere:Save", "Elsewhere:Plain"}));
}

// The main loop publishes a frame's keys and then takes the waiting messages:
// Ctrl's release can arrive after S is published and before the bindings run.
TEST_F(KeyboardShortcutTest, AModifierLetGoBeforeTheBindingsRunStillCounts)
{
    Load("key=S object=Elsewhere command=Plain flags=global\n"
         "key=Ctrl+S object=Elsewhere command=Save flags=global\n");
    Down(kCtrl);
    Frame();
    Down('S');
    // Publishing S before Ctrl's release is handled copies that order of the main loop, and
    // Dispatch then runs after the release has arrived.
    Advance();
    Up(kCtrl);
    m_manager->Dispatch();
    EXPECT_EQ(m_log, std::vector<std::string>{"Elsewhere:Save"});
    Up('S');
    Frame();
    Down('S');
    Frame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"Elsewhere:Save", "Elsewhere:Plain"}));
}

// The other order inside one frame: the modifier goes up before the key goes
// down, so the key is plain and its character is typed.
TEST_F(KeyboardShortcutTest, AModifierLetGoBeforeTheKeyWentDownDoesNotCount)
{
    Load("key=Ctrl+X object=Elsewhere command=Cut flags=global\n"
         "key=F3 object=Elsewhere command=Next flags=global\n"
         "key=Shift+F3 object=Elsewhere command=Previous flags=global\n");
    Down(kCtrl);
    Frame();
    // Ctrl's release and X's press share one frame with the release first, so no Ctrl+X is seen;
    // there is no plain X binding, so nothing fires and the 'x' stays typed.
    Up(kCtrl);
    Down('X');
    Type('x');
    Frame();
    EXPECT_EQ(m_log, std::vector<std::string>{});
    EXPECT_EQ(Typed(), "x");
    Up('X');

    const int kF3 = 114;
    Down(kShift);
    Frame();
    // In the same order Shift is already up when F3 goes down, so the plain F3 line fires instead
    // of Shift+F3.
    Up(kShift);
    Down(kF3);
    Frame();
    EXPECT_EQ(m_log, std::vector<std::string>{"Elsewhere:Next"});
}

TEST_F(KeyboardShortcutTest, AnUpEventBindingFiresWhenTheKeyIsReleased)
{
    Load("key=F6 object=Elsewhere command=Hit flags=upEvent\n");
    // The upEvent flag makes the press frame do nothing; the binding fires in the frame that
    // publishes the release of 117, the code F6 parses to.
    Down(117);
    Frame();
    EXPECT_TRUE(m_log.empty());
    Up(117);
    Frame();
    EXPECT_EQ(m_log, std::vector<std::string>{"Elsewhere:Hit"});
}

// --- The two passes -----------------------------------------------------------------

struct PassCase {
    const char* name;
    const char* lines;
    std::vector<std::string> log;
};

class DispatchTest : public KeyboardShortcutTest, public testing::WithParamInterface<PassCase> {};

TEST_P(DispatchTest, DeliversInTheOrderOfThePasses)
{
    Load(GetParam().lines);
    // Every case uses Ctrl+K with Ctrl held from an earlier frame.
    Chord({kCtrl, 'K'});
    EXPECT_EQ(m_log, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, DispatchTest,
    testing::Values(
        PassCase{"OnlyTheFirstFocusBindingFires",
                 "key=Ctrl+K object=Focused command=First\nkey=Ctrl+K object=Focused command=Second\n",
                 {"Focused:First"}},
        PassCase{"FocusBindingHidesTheKeyFromAnEarlierGlobalOne",
                 "key=Ctrl+K object=Elsewhere command=Global flags=global\nkey=Ctrl+K object=Focused "
                 "command=Mine\n",
                 {"Focused:Mine"}},
        PassCase{"WithPassThroughBothFire",
                 "key=Ctrl+K object=Elsewhere command=Global flags=global\n"
                 "key=Ctrl+K object=Focused command=Mine flags=passThrough\n",
                 {"Focused:Mine", "Elsewhere:Global"}},
        PassCase{"PassThroughToAnInnerWidgetArrivesTwice",
                 "key=Ctrl+K object=Inner command=Twice flags=passThrough\n",
                 {"Inner:Twice", "Inner:Twice"}},
        PassCase{"NoFlagsAndNotFocusedDoesNothing", "key=Ctrl+K object=Elsewhere command=Hit\n", {}},
        PassCase{"GlobalReachesAReceiverWithoutFocus",
                 "key=Ctrl+K object=Elsewhere command=Hit flags=global\n",
                 {"Elsewhere:Hit"}},
        PassCase{
            "InnerWidgetOfTheFocusWithoutFlags", "key=Ctrl+K object=inner command=Hit\n", {"Inner:Hit"}}),
    [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST_F(KeyboardShortcutTest, TwoGlobalBindingsForTheSameKeyBothFireInListOrder)
{
    LoggingReceiver second("Second", m_log);
    RegisterReceiver(&second);
    // Second is registered after Elsewhere, but delivery follows the file order, so A comes before
    // B.
    Load("key=Ctrl+K object=Second command=A flags=global\nkey=Ctrl+K object=Elsewhere command=B "
         "flags=global\n");
    Chord({kCtrl, 'K'});
    EXPECT_EQ(m_log, (std::vector<std::string>{"Second:A", "Elsewhere:B"}));
}

TEST_F(KeyboardShortcutTest, WithoutAFocusOnlyTheSecondPassRuns)
{
    // With no focus, the first line has no widget to match, and only the global second line is
    // delivered.
    m_gui.m_focus = nullptr;
    Load("key=Ctrl+K object=Focused command=NotFocused\nkey=Ctrl+K object=Focused command=Global "
         "flags=global\n");
    Chord({kCtrl, 'K'});
    EXPECT_EQ(m_log, std::vector<std::string>{"Focused:Global"});
}

// --- Consuming keys and typed characters ----------------------------------------------

TEST_F(KeyboardShortcutTest, ABindingToEnterTakesTheKeyAndItsCarriageReturn)
{
    // A binding without passThrough in the focus pass takes the key from g_keysPressed and its
    // '\r' from the typed text, while the 'a' typed before it stays.
    Load("key=Enter object=Focused command=Return\n");
    Type('a');
    Down(kEnter);
    Type('\r');
    Frame();
    EXPECT_EQ(m_log, std::vector<std::string>{"Focused:Return"});
    EXPECT_FALSE(g_keysPressed[kEnter]);
    EXPECT_EQ(Typed(), "a");
}

TEST_F(KeyboardShortcutTest, PassThroughLeavesTheKeyAndTheCharacterToTheFocus)
{
    Load("key=Tab object=Focused command=IndentBlock flags=passThrough\n");
    Down(9);
    Type('\t');
    Frame();
    EXPECT_EQ(m_log, std::vector<std::string>{"Focused:IndentBlock"});
    EXPECT_TRUE(g_keysPressed[9]);
    EXPECT_EQ(Typed(), "\t");
}

TEST_F(KeyboardShortcutTest, TheSecondPassConsumesNothing)
{
    // A global binding is delivered in the second pass, and both the key press and its '\r' are
    // still there afterwards.
    Load("key=Enter object=Elsewhere command=Hit flags=global\n");
    Down(kEnter);
    Type('\r');
    Frame();
    EXPECT_EQ(m_log, std::vector<std::string>{"Elsewhere:Hit"});
    EXPECT_TRUE(g_keysPressed[kEnter]);
    EXPECT_EQ(Typed(), "\r");
}

struct ConsumeCase {
    const char* chord;
    int key;
    const char* typed;
    const char* left;
};

class ConsumeTest : public KeyboardShortcutTest, public testing::WithParamInterface<ConsumeCase> {};

// A key takes away the character it types itself, never a character that only
// shares its code (F5 is 't', Delete is '.', "/" is the UTF-8 byte 0xBF).
// Delete's own character 127 goes, the '.' typed beside it stays.
TEST_P(ConsumeTest, TakesOnlyTheCharacterOfItsOwnKey)
{
    const ConsumeCase& c = GetParam();
    Load(std::string("key=") + c.chord + " object=Focused command=Hit\n");
    for (const char* t = c.typed; *t; ++t)
        Type(*t);
    Down(c.key);
    Frame();
    EXPECT_EQ(m_log.size(), 1u);
    // Only characters typed before the key in the same frame are checked, and the binding must
    // fire exactly once.
    EXPECT_EQ(Typed(), c.left);
}

// Space takes only the ' ' from "a b". Q takes 'q' as well as 'Q', and 7 takes its '7'. The other
// three cases keep a character whose code matches but which their key did not type.
INSTANTIATE_TEST_SUITE_P(Keys, ConsumeTest,
                         testing::Values(ConsumeCase{"Space", 32, "a b", "ab"},
                                         ConsumeCase{"Q", 'Q', "xqy", "xy"}, ConsumeCase{"Q", 'Q', "Q", ""},
                                         ConsumeCase{"7", '7', "a7", "a"}, ConsumeCase{"F5", kF5, "t", "t"},
                                         ConsumeCase{"Del", 46, ".", "."},
                                         ConsumeCase{"/", 191, "\xC2\xBF", "\xC2\xBF"}));

// --- The standard file ---------------------------------------------------------------

TEST_F(KeyboardShortcutTest, TheStandardKeyFileLoadsWithoutAReport)
{
    // Loads the real data file from the source tree; it must give no failure and more than 100
    // bindings, and Ctrl+S must be a global Save on DocViewManager.
    std::string path = std::string(VELLIX_SOURCE_DIR) + "/data/config_keys.txt";
    testing::internal::CaptureStderr();
    KeyboardShortcutManager manager(path.c_str(), m_dir.Path().c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(FatalAssertFailureCount(), 0) << err;
    EXPECT_GT(manager.GetBindingCount(), 100);
    KeyBinding* save = manager.FindBinding("DocViewManager", "Save", nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->m_key, 'S');
    EXPECT_EQ(save->m_modifiers, KeyBinding::ModCtrl);
    EXPECT_EQ(save->m_flags, KeyBinding::FlagGlobal);
}

}  // namespace
