// The input manager fed with synthetic window messages, advanced at explicit times.
#include "core/FatalAssert.h"
#include "platform/InputManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Only type, code, position and the altHeld flag are set; the rest of the message keeps its
// defaults.
WindowMessage Message(WindowMessageType type, int code = 0, int x = 0, int y = 0, bool alt = false)
{
    WindowMessage message;
    message.type = type;
    message.code = code;
    message.x = x;
    message.y = y;
    message.altHeld = alt;
    return message;
}

class InputManagerTest : public testing::Test {
protected:
    void SetUp() override { ResetFatalAssertForTests(); }
    void TearDown() override { ResetFatalAssertForTests(); }

    // Returns HandleMessage's answer. The tests expect -1 for messages that go on to default
    // handling and 0 for the others.
    int Send(WindowMessageType type, int code = 0, int x = 0, int y = 0, bool alt = false)
    {
        return m_input.HandleMessage(Message(type, code, x, y, alt));
    }
    // The release is sent after AdvanceAt, so the press is published at time at and the release
    // waits for the following frame.
    void Click(double at)
    {
        Send(WindowMessageType::ButtonDown, MouseLeft);
        m_input.AdvanceAt(at);
        Send(WindowMessageType::ButtonUp, MouseLeft);
    }
    // The characters published for the current frame, read straight from the manager's buffer and
    // count.
    std::string Typed() const { return std::string(m_input.m_frameChars, m_input.m_frameCharCount); }

    InputManager m_input;
};

TEST_F(InputManagerTest, AKeyPressedAndReleasedBetweenFramesIsBothButNotHeld)
{
    Send(WindowMessageType::KeyDown, 'A');
    Send(WindowMessageType::KeyUp, 'A');
    // AdvanceAt publishes everything gathered since the last frame. Both events show, but held
    // reflects the end state, so A is not held.
    m_input.AdvanceAt(1.0);
    EXPECT_TRUE(g_keysPressed['A']);
    EXPECT_TRUE(g_keysReleased['A']);
    EXPECT_FALSE(g_keysHeld['A']);
    EXPECT_EQ(m_input.m_keysPressedCount, 1);
    EXPECT_EQ(m_input.m_keysReleasedCount, 1);
    m_input.AdvanceAt(1.1);  // published for one frame only
    EXPECT_FALSE(g_keysPressed['A']);
    EXPECT_EQ(m_input.m_keysPressedCount, 0);
}

// Ctrl+S and Alt+F typed faster than a frame: each key keeps the modifiers
// that were down when it went down, for the frame that publishes it.
TEST_F(InputManagerTest, AKeyKeepsTheModifiersHeldWhenItWentDown)
{
    // 17 is Ctrl, 16 Shift and 18 Alt, the last sent as SysKeyDown with altHeld. Ctrl goes up
    // before T, and Shift is never released, so Shift applies to both T and F.
    Send(WindowMessageType::KeyDown, 17);
    Send(WindowMessageType::KeyDown, 'S');
    Send(WindowMessageType::KeyUp, 17);
    Send(WindowMessageType::KeyDown, 16);
    Send(WindowMessageType::KeyDown, 'T');
    Send(WindowMessageType::SysKeyDown, 18, 0, 0, true);
    Send(WindowMessageType::SysKeyDown, 'F', 0, 0, true);
    m_input.AdvanceAt(1.0);
    EXPECT_FALSE(g_keysHeld[17]);
    EXPECT_EQ(m_input.m_pressModifiers['S'], InputManager::ModifierCtrl);
    EXPECT_EQ(m_input.m_pressModifiers['T'], InputManager::ModifierShift);
    EXPECT_EQ(m_input.m_pressModifiers['F'], InputManager::ModifierShift | InputManager::ModifierAlt);
    m_input.AdvanceAt(1.1);  // published with the key, for one frame
    EXPECT_EQ(m_input.m_pressModifiers['S'], 0);
    EXPECT_EQ(m_input.m_pressModifiers['F'], 0);
}

TEST_F(InputManagerTest, AHeldKeyStaysHeldUntilFocusComesBack)
{
    Send(WindowMessageType::KeyDown, 'B');
    m_input.AdvanceAt(1.0);
    EXPECT_TRUE(g_keysHeld['B']);
    // SetFocus clears every held key, so a key whose release arrived while the window lacked focus
    // does not stay held.
    EXPECT_EQ(Send(WindowMessageType::SetFocus), -1);  // goes on to default handling
    EXPECT_FALSE(g_keysHeld['B']);
    EXPECT_TRUE(m_input.m_hasFocus);
}

TEST_F(InputManagerTest, TypedCharactersFollowTheModifierRules)
{
    // Escape and the character sent while Ctrl is down are dropped. Delete's KeyDown adds 127 by
    // itself, UTF-8 bytes pass through one at a time, and a SysChar is never typed.
    Send(WindowMessageType::Char, 'x');
    Send(WindowMessageType::Char, 27);     // Escape is never typed
    Send(WindowMessageType::KeyDown, 46);  // Delete types 127
    Send(WindowMessageType::Char, 0xC3);   // UTF-8 bytes pass through
    Send(WindowMessageType::Char, 0xA9);
    Send(WindowMessageType::KeyDown, 17);  // Ctrl held: nothing is typed
    Send(WindowMessageType::Char, 's');
    Send(WindowMessageType::KeyUp, 17);
    Send(WindowMessageType::SysChar, 'f');
    m_input.AdvanceAt(1.0);
    EXPECT_EQ(Typed(), std::string("x\x7f\xC3\xA9"));
}

TEST_F(InputManagerTest, CtrlWhileAltIsDownIsIgnored)
{
    // A Ctrl KeyDown flagged with Alt is dropped entirely, while Alt's own SysKeyDown is recorded.
    Send(WindowMessageType::KeyDown, 17, 0, 0, true);
    m_input.AdvanceAt(1.0);
    EXPECT_FALSE(g_keysPressed[17]);
    EXPECT_FALSE(g_keysHeld[17]);
    Send(WindowMessageType::SysKeyDown, 18, 0, 0, true);
    m_input.AdvanceAt(1.1);
    EXPECT_TRUE(g_keysPressed[18]);
}

TEST_F(InputManagerTest, CtrlLetGoBeforeAltMakesNoKeyUpButIsNotLeftHeld)
{
    // Releasing Ctrl as a SysKeyUp while Alt is down yields no release event. Ctrl must still not
    // stay held, because typing is suppressed while Ctrl is down; the 'k' shows typing works
    // again.
    Send(WindowMessageType::SysKeyDown, 18, 0, 0, true);
    Send(WindowMessageType::SysKeyDown, 17, 0, 0, true);
    m_input.AdvanceAt(1.0);
    EXPECT_TRUE(g_keysHeld[17]);
    Send(WindowMessageType::SysKeyUp, 17, 0, 0, true);
    Send(WindowMessageType::KeyUp, 18);
    m_input.AdvanceAt(1.1);
    EXPECT_FALSE(g_keysReleased[17]);
    EXPECT_TRUE(g_keysReleased[18]);
    EXPECT_FALSE(g_keysHeld[17]);
    Send(WindowMessageType::Char, 'k');  // typing works again
    m_input.AdvanceAt(1.2);
    EXPECT_EQ(Typed(), "k");
}

TEST_F(InputManagerTest, TypedCharactersAreLimitedTo128AFrame)
{
    // Of 130 characters only kMaxChars, 128, are kept. The last kept one has index 127, which is
    // 'a' + 127 % 26 = 'a' + 23.
    for (int i = 0; i < 130; ++i)
        Send(WindowMessageType::Char, 'a' + i % 26);
    m_input.AdvanceAt(1.0);
    EXPECT_EQ(m_input.m_frameCharCount, InputManager::kMaxChars);
    EXPECT_EQ(m_input.m_frameChars[127], 'a' + 127 % 26);
}

TEST_F(InputManagerTest, ConsumeCharMovesTheLastCharacterIntoThePlace)
{
    for (char ch : std::string("abcd"))
        Send(WindowMessageType::Char, ch);
    m_input.AdvanceAt(1.0);
    // Removing 'b' from "abcd" copies the last character, 'd', into its slot and drops one from
    // the count, giving "adc". A character not present returns false.
    EXPECT_TRUE(m_input.ConsumeChar('b'));
    EXPECT_EQ(Typed(), "adc");
    EXPECT_FALSE(m_input.ConsumeChar('z'));
}

TEST_F(InputManagerTest, AKeyCodeOf256OrMoreIsReportedAndNotRecorded)
{
    // Codes outside 0 to 255 answer 0 and are not recorded. Each raises one fatal-assert failure:
    // five message types with 300 plus the KeyDown with -1 make 6.
    for (auto type : {WindowMessageType::KeyDown, WindowMessageType::KeyUp, WindowMessageType::SysKeyDown,
                      WindowMessageType::SysKeyUp, WindowMessageType::Char}) {
        EXPECT_EQ(Send(type, 300), 0);
    }
    EXPECT_EQ(Send(WindowMessageType::KeyDown, -1), 0);
    m_input.AdvanceAt(1.0);
    EXPECT_EQ(FatalAssertFailureCount(), 6);
    EXPECT_EQ(m_input.m_keysPressedCount, 0);
    EXPECT_EQ(m_input.m_frameCharCount, 0);
}

TEST_F(InputManagerTest, ClickReleaseAndDoubleClick)
{
    Click(1.0);
    EXPECT_TRUE(m_input.m_buttonClicked[MouseLeft]);
    m_input.AdvanceAt(1.1);
    EXPECT_TRUE(m_input.m_buttonReleased[MouseLeft]);
    EXPECT_FALSE(m_input.m_buttonClicked[MouseLeft]);

    // A click 0.2 s after the previous one is a double-click and replaces the click. One 0.3 s
    // later is ordinary, so the double-click window lies between 0.2 and 0.3 s.
    Click(1.2);  // 0.2 s after the first: a double-click, no click
    EXPECT_TRUE(m_input.m_doubleClick);
    EXPECT_FALSE(m_input.m_buttonClicked[MouseLeft]);
    m_input.AdvanceAt(1.3);
    EXPECT_FALSE(m_input.m_doubleClick);

    Click(1.5);  // 0.3 s later: an ordinary click
    EXPECT_TRUE(m_input.m_buttonClicked[MouseLeft]);
    EXPECT_FALSE(m_input.m_doubleClick);
}

// The case name doubles as the test-name suffix through the name generator below.
struct ClickRunCase {
    const char* name;
    std::vector<double> times;  // of the left clicks, one frame each
    bool doubleClick;           // reported for the last click
    bool tripleClick;
};

class InputManagerClickRunTest : public InputManagerTest, public testing::WithParamInterface<ClickRunCase> {};

TEST_P(InputManagerClickRunTest, TheLastClickOfARunIsClassified)
{
    const ClickRunCase& c = GetParam();
    // Before each click after the first, a frame 0.01 s after the previous click publishes its
    // release, as a real run would.
    for (size_t i = 0; i < c.times.size(); ++i) {
        if (i > 0)
            m_input.AdvanceAt(c.times[i - 1] + 0.01);  // the release frame
        Click(c.times[i]);
    }
    EXPECT_EQ(m_input.m_doubleClick != 0, c.doubleClick);
    EXPECT_EQ(m_input.m_tripleClick != 0, c.tripleClick);
    // A plain click is reported only when the last click was not a double.
    EXPECT_EQ(m_input.m_buttonClicked[MouseLeft] != 0, !c.doubleClick);
    m_input.AdvanceAt(c.times.back() + 0.01);
    EXPECT_FALSE(m_input.m_tripleClick);
}

// The third quick click is a triple and a fourth goes back to a double. A 0.3 s gap restarts the
// count, so in {1.0, 1.3, 1.5} only the last two pair up, and adding 1.7 makes a triple.
INSTANTIATE_TEST_SUITE_P(
    Runs, InputManagerClickRunTest,
    testing::Values(ClickRunCase{"Single", {1.0}, false, false},
                    ClickRunCase{"Double", {1.0, 1.2}, true, false},
                    ClickRunCase{"Triple", {1.0, 1.2, 1.4}, true, true},
                    ClickRunCase{"FourthIsADoubleAgain", {1.0, 1.2, 1.4, 1.6}, true, false},
                    ClickRunCase{"SlowThirdStartsAfresh", {1.0, 1.2, 1.5}, false, false},
                    ClickRunCase{"SlowFirstThenTwoQuick", {1.0, 1.3, 1.5}, true, false},
                    ClickRunCase{"TripleAfterASlowClick", {1.0, 1.3, 1.5, 1.7}, true, true}),
    [](const testing::TestParamInfo<ClickRunCase>& info) { return std::string(info.param.name); });

TEST_F(InputManagerTest, AClickShorterThanAFrameIsStillSeen)
{
    // Both down and up arrive before any frame. The click is published on the first frame and the
    // release on the next, so neither is lost and the tap still counts toward a double-click.
    Send(WindowMessageType::ButtonDown, MouseLeft);
    Send(WindowMessageType::ButtonUp, MouseLeft);
    m_input.AdvanceAt(1.0);
    EXPECT_TRUE(m_input.m_buttonClicked[MouseLeft]);
    EXPECT_FALSE(m_input.m_buttonReleased[MouseLeft]);
    m_input.AdvanceAt(1.05);
    EXPECT_FALSE(m_input.m_buttonClicked[MouseLeft]);
    EXPECT_TRUE(m_input.m_buttonReleased[MouseLeft]);
    Send(WindowMessageType::ButtonDown, MouseLeft);  // a second quick tap: a double-click
    Send(WindowMessageType::ButtonUp, MouseLeft);
    m_input.AdvanceAt(1.1);
    EXPECT_TRUE(m_input.m_doubleClick);
}

TEST_F(InputManagerTest, AHeldLeftButtonTicksAfter06sThenEvery015s)
{
    Send(WindowMessageType::ButtonDown, MouseLeft);
    // This frame publishes the press. The loop then samples frames every 10 ms for one second and
    // notes which ones carry m_repeatTick.
    m_input.AdvanceAt(10.0);
    std::string ticks;
    for (int i = 1; i <= 100; ++i) {
        double now = 10.0 + i * 0.01;
        m_input.AdvanceAt(now);
        if (m_input.m_repeatTick)
            ticks += std::to_string(i) + " ";
    }
    // Steps of 1/6.6666665 s: 4 at 0.6 s, 5 at 0.75 s, 6 at 0.9 s.
    EXPECT_EQ(ticks, "61 76 91 ");
}

TEST_F(InputManagerTest, OtherButtonsClickAndRelease)
{
    Send(WindowMessageType::ButtonDown, MouseRight);
    Send(WindowMessageType::ButtonDown, MouseMiddle);
    m_input.AdvanceAt(1.0);
    EXPECT_TRUE(m_input.m_buttonClicked[MouseRight]);
    EXPECT_TRUE(m_input.m_buttonClicked[MouseMiddle]);
    Send(WindowMessageType::ButtonUp, MouseRight);
    m_input.AdvanceAt(1.1);
    EXPECT_TRUE(m_input.m_buttonReleased[MouseRight]);
    EXPECT_TRUE(m_input.m_buttonHeld[MouseMiddle]);
}

TEST_F(InputManagerTest, APressOnTheFrameShowsAsAClickThenARelease)
{
    // A press on the window frame is passed on to default handling, yet it still shows as a click
    // and, on the next frame, as a release.
    EXPECT_EQ(Send(WindowMessageType::NcButtonDown, MouseLeft), -1);
    m_input.AdvanceAt(1.0);
    EXPECT_TRUE(m_input.m_buttonClicked[MouseLeft]);
    m_input.AdvanceAt(1.1);
    EXPECT_TRUE(m_input.m_buttonReleased[MouseLeft]);
}

TEST_F(InputManagerTest, WheelCountsWholeNotches)
{
    // Only whole notches of 120 are published, so 60 gives 0 and -240 gives -2. m_wheel is
    // expected to equal the sum of the published -2 and 1.
    Send(WindowMessageType::MouseWheel, 60);
    m_input.AdvanceAt(1.0);
    EXPECT_EQ(m_input.m_wheelDelta, 0);
    Send(WindowMessageType::MouseWheel, -240);
    m_input.AdvanceAt(1.1);
    EXPECT_EQ(m_input.m_wheelDelta, -2);
    Send(WindowMessageType::MouseWheel, 120);
    m_input.AdvanceAt(1.2);
    EXPECT_EQ(m_input.m_wheelDelta, 1);
    EXPECT_EQ(m_input.m_wheel, -1);
}

// The hook is a lambda without captures, so it reports through these globals.
int g_hookX = 0, g_hookY = 0;

TEST_F(InputManagerTest, MouseMovesPublishDeltasAndCallTheHook)
{
    m_input.m_mouseMoveHook = [](int x, int y) { g_hookX = x, g_hookY = y; };
    Send(WindowMessageType::MouseMove, 0, 10, 20);
    m_input.AdvanceAt(1.0);
    Send(WindowMessageType::MouseMove, 0, 15, 18);
    m_input.AdvanceAt(1.1);
    // Deltas compare the positions seen by consecutive frames: (15 - 10, 18 - 20) = (5, -2). The
    // hook gets the newest position.
    EXPECT_EQ(m_input.m_dx, 5);
    EXPECT_EQ(m_input.m_dy, -2);
    EXPECT_EQ(g_hookX, 15);
    EXPECT_EQ(g_hookY, 18);
}

TEST_F(InputManagerTest, LosingTheFocusForgetsTheMousePosition)
{
    // KillFocus answers 0, clears m_hasFocus and sets the position to -1, -1. A later move
    // restores the position, and a move over the window frame sets it back to -1.
    Send(WindowMessageType::MouseMove, 0, 40, 50);
    EXPECT_EQ(Send(WindowMessageType::KillFocus), 0);
    EXPECT_FALSE(m_input.m_hasFocus);
    EXPECT_EQ(m_input.m_mouseX, -1);
    EXPECT_EQ(m_input.m_mouseY, -1);
    Send(WindowMessageType::MouseMove, 0, 41, 52);
    EXPECT_EQ(m_input.m_mouseX, 41);
    Send(WindowMessageType::NcMouseMove);
    EXPECT_EQ(m_input.m_mouseY, -1);
}

TEST_F(InputManagerTest, UnknownMessagesGoOnToDefaultHandling)
{
    // An unhandled message type answers -1.
    EXPECT_EQ(Send(WindowMessageType::Move, 0, 5, 5), -1);
}

struct KeyNameCase {
    int code;
    const char* name;
};

class KeyNameTest : public testing::TestWithParam<KeyNameCase> {};

TEST_P(KeyNameTest, NameAndCodeMatch)
{
    EXPECT_STREQ(InputManager::KeyName(GetParam().code), GetParam().name);
    EXPECT_EQ(InputManager::KeyCode(GetParam().name), GetParam().code);
}

// Each name maps to its code and back. Codes with no name read as "unnamed" followed by the
// number, as 0 and 222 show.
INSTANTIATE_TEST_SUITE_P(Keys, KeyNameTest,
                         testing::Values(KeyNameCase{121, "F10"}, KeyNameCase{112, "F1"},
                                         KeyNameCase{99, "Keypad 3"}, KeyNameCase{65, "A"},
                                         KeyNameCase{48, "0"}, KeyNameCase{222, "unnamed222"},
                                         KeyNameCase{33, "PgUp"}, KeyNameCase{46, "Del"},
                                         KeyNameCase{192, "\""}, KeyNameCase{220, "\\"},
                                         KeyNameCase{107, "Keypad +"}, KeyNameCase{27, "Esc"},
                                         KeyNameCase{0, "unnamed0"}));

// Lookup ignores case, also accepts "keypad slash" for 111, answers -1 for unknown names, and
// reads "unnamedN" as N even above 255.
TEST(KeyCodeTest, IgnoresCaseAndAnswersMinusOneForUnknownNames)
{
    EXPECT_EQ(InputManager::KeyCode("pgup"), 33);
    EXPECT_EQ(InputManager::KeyCode("keypad slash"), 111);
    EXPECT_EQ(InputManager::KeyCode("Foo"), -1);
    EXPECT_EQ(InputManager::KeyCode("unnamed300"), 300);
}

}  // namespace
