// Translation of SDL events into the program's window messages, with events
// pushed into SDL's queue on the offscreen driver.
#include "platform/system/SystemWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SystemWindowTest : public testing::Test {
protected:
    // The video system is initialised and the window created only when none exists yet, so later
    // tests reuse it. Draining first leaves each test only the messages from its own events.
    void SetUp() override
    {
        ASSERT_TRUE(SystemVideoInit());
        if (!SystemHasWindow()) {
            ASSERT_TRUE(SystemCreateWindow("Vellix", 0, 0, 320, 240));
        }
        Drain();
    }

    // Every message waiting now.
    std::vector<WindowMessage> Drain()
    {
        std::vector<WindowMessage> messages;
        WindowMessage message;
        while (SystemPollMessage(&message)) {
            // Each message's text is copied into m_texts, one entry per message, with an empty
            // string for a null text.
            m_texts.push_back(message.text ? message.text : "");
            messages.push_back(message);
        }
        return messages;
    }

    static void PushKey(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false,
                        SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN)
    {
        SDL_Event event{};
        event.type = type;
        // The key state is derived from the event type, pressed for a key down and released
        // otherwise.
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }

    std::vector<std::string> m_texts;
};

// Writes each message as "type:code " with a trailing space, and names types outside the listed
// ones "other".
std::string Describe(const std::vector<WindowMessage>& messages)
{
    std::string text;
    for (const WindowMessage& m : messages) {
        switch (m.type) {
        case WindowMessageType::KeyDown:
            text += "down";
            break;
        case WindowMessageType::KeyUp:
            text += "up";
            break;
        case WindowMessageType::SysKeyDown:
            text += "sysdown";
            break;
        case WindowMessageType::SysKeyUp:
            text += "sysup";
            break;
        case WindowMessageType::Char:
            text += "char";
            break;
        case WindowMessageType::SysChar:
            text += "syschar";
            break;
        case WindowMessageType::MouseWheel:
            text += "wheel";
            break;
        default:
            text += "other";
            break;
        }
        text += ":" + std::to_string(m.code) + " ";
    }
    return text;
}

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    Uint16 mod;
    SDL_Scancode scancode;
    const char* expected;
};

class KeyTranslationTest : public SystemWindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTranslationTest, GivesVirtualKeysAndControlCharacters)
{
    // A down and an up are pushed for every case, so each expected string shows the whole press.
    PushKey(SDL_KEYDOWN, GetParam().key, GetParam().mod, false, GetParam().scancode);
    PushKey(SDL_KEYUP, GetParam().key, GetParam().mod, false, GetParam().scancode);
    EXPECT_EQ(Describe(Drain()), GetParam().expected);
}

// Backspace, Tab, Enter, keypad Enter and Escape add a char message with the key's code between
// down and up. F10, and any key with Alt held, become system keys. In OtherLayoutByPosition the
// key code is not one the table knows, so the scancode decides the result. An unknown key gives no
// messages at all.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTranslationTest,
    testing::Values(
        KeyCase{"Letter", SDLK_a, KMOD_NONE, SDL_SCANCODE_A, "down:65 up:65 "},
        KeyCase{"Digit", SDLK_7, KMOD_NONE, SDL_SCANCODE_7, "down:55 up:55 "},
        KeyCase{"Backspace", SDLK_BACKSPACE, KMOD_NONE, SDL_SCANCODE_BACKSPACE, "down:8 char:8 up:8 "},
        KeyCase{"Tab", SDLK_TAB, KMOD_NONE, SDL_SCANCODE_TAB, "down:9 char:9 up:9 "},
        KeyCase{"Enter", SDLK_RETURN, KMOD_NONE, SDL_SCANCODE_RETURN, "down:13 char:13 up:13 "},
        KeyCase{"KeypadEnter", SDLK_KP_ENTER, KMOD_NONE, SDL_SCANCODE_KP_ENTER, "down:13 char:13 up:13 "},
        KeyCase{"Escape", SDLK_ESCAPE, KMOD_NONE, SDL_SCANCODE_ESCAPE, "down:27 char:27 up:27 "},
        KeyCase{"F10IsASystemKey", SDLK_F10, KMOD_NONE, SDL_SCANCODE_F10, "sysdown:121 sysup:121 "},
        KeyCase{"AltMakesSystemKeys", SDLK_x, KMOD_LALT, SDL_SCANCODE_X, "sysdown:88 sysup:88 "},
        KeyCase{"Semicolon", SDLK_SEMICOLON, KMOD_NONE, SDL_SCANCODE_SEMICOLON, "down:186 up:186 "},
        KeyCase{"OtherLayoutByPosition", 0xFC, KMOD_NONE, SDL_SCANCODE_LEFTBRACKET, "down:219 up:219 "},
        KeyCase{"Keypad3", SDLK_KP_3, KMOD_NONE, SDL_SCANCODE_KP_3, "down:99 up:99 "},
        KeyCase{"Delete", SDLK_DELETE, KMOD_NONE, SDL_SCANCODE_DELETE, "down:46 up:46 "},
        KeyCase{"UnknownKeyIsDropped", SDLK_AUDIOPLAY, KMOD_NONE, SDL_SCANCODE_AUDIOPLAY, ""}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(SystemWindowTest, AutoRepeatRepeatsTheKeyDownAndItsCharacter)
{
    PushKey(SDL_KEYDOWN, SDLK_BACKSPACE, KMOD_NONE, false, SDL_SCANCODE_BACKSPACE);
    PushKey(SDL_KEYDOWN, SDLK_BACKSPACE, KMOD_NONE, true, SDL_SCANCODE_BACKSPACE);
    // An auto-repeat event gives another down and its char, with no up in between.
    EXPECT_EQ(Describe(Drain()), "down:8 char:8 down:8 char:8 ");
}

TEST_F(SystemWindowTest, TextInputArrivesAsUtf8Bytes)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    strcpy(event.text.text, "a\xC3\xA9");
    SDL_PushEvent(&event);
    // Each byte of the UTF-8 text becomes its own char message, with values read as unsigned (195,
    // not negative).
    EXPECT_EQ(Describe(Drain()), "char:97 char:195 char:169 ");
}

TEST_F(SystemWindowTest, WheelStepsAreNotchesOf120)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = -2;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
    event.wheel.y = 1;
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&event);
    // Each wheel step is 120. Flipped direction negates the step, so y = −2 gives −240 and a
    // flipped y = 1 gives −120.
    EXPECT_EQ(Describe(Drain()), "wheel:-240 wheel:-120 ");
}

TEST_F(SystemWindowTest, ButtonsCloseAndDroppedFilesBecomeMessages)
{
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.x = 12;
    event.button.y = 34;
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_DROPFILE;
    // The path is allocated with SDL's own allocator, as the file in SDL's drop events is.
    event.drop.file = SDL_strdup("/tmp/dropped file.txt");
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);

    std::vector<WindowMessage> messages = Drain();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].type, WindowMessageType::ButtonDown);
    EXPECT_EQ(messages[0].code, MouseRight);
    EXPECT_EQ(messages[0].x, 12);
    EXPECT_EQ(messages[0].y, 34);
    EXPECT_EQ(messages[1].type, WindowMessageType::DropFile);
    // m_texts has one entry per message from the whole drain, and the drop's text is second from
    // last because the close follows it.
    EXPECT_EQ(m_texts[m_texts.size() - 2], "/tmp/dropped file.txt");
    EXPECT_EQ(messages[2].type, WindowMessageType::Close);
}

}  // namespace
