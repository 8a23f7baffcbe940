/*
 * Collects window messages between frames into private pending arrays, and AdvanceAt publishes
 * them as the frame's key, character, button and mouse state. Key state also lives in three global
 * 256-entry arrays indexed by virtual key code. Of these, g_keysHeld changes as messages arrive,
 * while g_keysPressed and g_keysReleased change only in AdvanceAt. A message must pass through
 * HandleMessage, normally via PumpMessages, before Advance for it to show in the coming frame.
 * KeyName and KeyCode convert between codes and text names.
 */
#include "platform/InputManager.h"

#include "core/Clock.h"
#include "core/FatalAssert.h"
#include "app/MainLoop.h"
#include "core/StringHelpers.h"
#include "platform/WindowManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

unsigned char g_keysHeld[256];
unsigned char g_keysPressed[256];
unsigned char g_keysReleased[256];
InputManager* g_inputManager = nullptr;

namespace {

// Virtual key codes, matching the entries of kKeyNames below.
const int kShiftKey = 16;
const int kAltKey = 18;
const int kCtrlKey = 17;
const int kDeleteKey = 46;
const int kEscape = 27;

int HeldModifierBits()
{
    // Example: Shift and Ctrl held give 1 | 4 = 5.
    return (g_keysHeld[kShiftKey] ? InputManager::ModifierShift : 0) |
           (g_keysHeld[kAltKey] ? InputManager::ModifierAlt : 0) |
           (g_keysHeld[kCtrlKey] ? InputManager::ModifierCtrl : 0);
}

int CountSet(const unsigned char* keys)
{
    int count = 0;
    for (int i = 0; i < 256; ++i)
        count += keys[i] ? 1 : 0;
    return count;
}

}  // namespace

// Clears the global key arrays, so constructing another manager also resets the state shared
// through them.
InputManager::InputManager()
{
    memset(g_keysHeld, 0, sizeof(g_keysHeld));
    memset(g_keysPressed, 0, sizeof(g_keysPressed));
    memset(g_keysReleased, 0, sizeof(g_keysReleased));
}

bool InputManager::KeyInRange(int code, const char* messageName)
{
    // Gives false for codes outside 0..255, so callers skip indexing the 256-entry arrays;
    // FatalAssert reports the value.
    bool inRange = code >= 0 && code < 256;
    FatalAssert(inRange, "Keypress value out of range (%s: wParam = %d)", messageName, code);
    return inRange;
}

void InputManager::AddChar(int ch)
{
    // Characters beyond kMaxChars in one frame are dropped.
    if (m_typedCount < kMaxChars)
        m_typedChars[m_typedCount++] = static_cast<char>(ch);
}

// A key-down event for this frame, with the modifiers held at this moment.
void InputManager::RecordKeyDown(int code)
{
    m_keyDownEvents[code] = 1;
    // Modifiers are captured at key-down because they may be released before the frame publishes
    // this press.
    m_keyDownModifiers[code] = static_cast<unsigned char>(HeldModifierBits());
    g_keysHeld[code] = 1;
}

int InputManager::HandleMessage(const WindowMessage& message)
{
    using Type = WindowMessageType;
    switch (message.type) {
    case Type::SetFocus:
        // Pending presses, releases and held keys are cleared on regaining focus, since key
        // changes made while focus was elsewhere never arrived; -1 still lets default handling
        // run.
        m_hasFocus = 1;
        memset(m_keyDownEvents, 0, sizeof(m_keyDownEvents));
        memset(m_keyDownModifiers, 0, sizeof(m_keyDownModifiers));
        memset(m_keyUpEvents, 0, sizeof(m_keyUpEvents));
        memset(g_keysHeld, 0, sizeof(g_keysHeld));
        RequestRender();
        return -1;
    case Type::KillFocus:
        m_hasFocus = 0;
        // -1 marks the pointer as outside the window.
        m_mouseX = m_mouseY = -1;
        RequestRender();  // the caret and the focus frame go
        return 0;
    case Type::NcMouseMove:
        m_mouseX = m_mouseY = -1;
        return 0;
    case Type::NcButtonDown:
        // Only buttons 0 to 2 are tracked; PublishButtons clears the held state again because
        // m_nonClientPress is set.
        if (message.code >= 0 && message.code < 3)
            m_buttonHeld[message.code] = 1;
        m_nonClientPress = 1;
        RequestRender();
        return -1;
    case Type::KeyDown:
        if (!KeyInRange(message.code, "WM_KEYDOWN"))
            return 0;
        // Delete also queues character 127, so text handling sees it among the typed characters.
        if (message.code == kDeleteKey)
            AddChar(127);
        // A Ctrl key-down that arrives while Alt is held is recorded neither as pressed nor as
        // held.
        if (!(message.code == kCtrlKey && message.altHeld))
            RecordKeyDown(message.code);
        RequestRender();
        return 0;
    case Type::KeyUp:
        if (!KeyInRange(message.code, "WM_KEYUP"))
            return 0;
        g_keysHeld[message.code] = 0;
        m_keyUpEvents[message.code] = 1;
        RequestRender();
        return 0;
    case Type::SysKeyDown:
        if (!KeyInRange(message.code, "WM_SYSKEYDOWN"))
            return 0;
        RecordKeyDown(message.code);
        RequestRender();
        return 0;
    case Type::SysKeyUp:
        if (!KeyInRange(message.code, "WM_SYSKEYUP"))
            return 0;
        // Ctrl let go while Alt is down makes no key-up event, but it is no
        // longer held: otherwise it would stay down and block typing.
        g_keysHeld[message.code] = 0;
        if (!(message.code == kCtrlKey && message.altHeld))
            m_keyUpEvents[message.code] = 1;
        RequestRender();
        return 0;
    case Type::Char:
        // Characters are dropped while Ctrl or Alt is held, so shortcuts insert no text, and
        // Escape never becomes a character.
        if (m_typedCount >= kMaxChars || g_keysHeld[kCtrlKey] || g_keysHeld[kAltKey] ||
            message.code == kEscape)
            return 0;
        if (KeyInRange(message.code, "WM_CHAR"))
            AddChar(message.code);
        RequestRender();
        return 0;
    case Type::SysChar:
        // System characters are consumed, so they never reach default handling.
        return 0;
    case Type::MouseMove:
        m_mouseX = message.x;
        m_mouseY = message.y;
        if (m_mouseMoveHook)
            m_mouseMoveHook(message.x, message.y);
        return 0;
    case Type::ButtonDown:
    case Type::ButtonUp: {
        if (message.code < 0 || message.code > 2)
            return 0;
        bool down = message.type == Type::ButtonDown;
        m_buttonHeld[message.code] = down ? 1 : 0;
        if (down)
            m_buttonDownSeen[message.code] = 1;
        if (g_windowManager) {
            if (down)
                g_windowManager->SetCapture();
            else
                g_windowManager->ReleaseCapture();
        }
        RequestRender();
        return 0;
    }
    case Type::MouseWheel:
        // 120 units make one notch, and integer division drops the rest: 240 adds 2, 60 adds 0.
        m_wheel += message.code / 120;
        RequestRender();
        return 0;
    default:
        return -1;
    }
}

void InputManager::Advance()
{
    AdvanceAt(GetHighResTime());
}

void InputManager::AdvanceAt(double now)
{
    // The pending arrays are copied out and then cleared, so each event is published in exactly
    // one frame.
    memcpy(g_keysPressed, m_keyDownEvents, sizeof(g_keysPressed));
    memcpy(g_keysReleased, m_keyUpEvents, sizeof(g_keysReleased));
    memcpy(m_pressModifiers, m_keyDownModifiers, sizeof(m_pressModifiers));
    memset(m_keyDownEvents, 0, sizeof(m_keyDownEvents));
    memset(m_keyDownModifiers, 0, sizeof(m_keyDownModifiers));
    memset(m_keyUpEvents, 0, sizeof(m_keyUpEvents));

    // The whole buffer is copied, but only the first m_frameCharCount bytes are meaningful.
    memcpy(m_frameChars, m_typedChars, sizeof(m_frameChars));
    m_frameCharCount = m_typedCount;
    m_typedCount = 0;

    m_keysReleasedCount = CountSet(g_keysReleased);
    m_keysPressedCount = CountSet(g_keysPressed);

    PublishButtons(now);

    // Deltas are taken from the previous frame's position, so after KillFocus sets -1 the next
    // delta includes the jump to or from -1.
    m_dx = m_mouseX - m_previousX;
    m_dy = m_mouseY - m_previousY;
    m_wheelDelta = m_wheel - m_previousWheel;
    m_previousX = m_mouseX;
    m_previousY = m_mouseY;
    m_previousWheel = m_wheel;
}

void InputManager::PublishButtons(double now)
{
    // A press and release between two frames (a touchpad tap) still shows as a
    // click in this frame and a release in the next.
    for (int button = 0; button < 3; ++button) {
        // Example: a press and release between frames leaves held 0 but seen 1, so down is 1 and
        // this frame clicks; in the next frame down is 0 and released fires.
        unsigned char down = m_buttonHeld[button] || m_buttonDownSeen[button];
        m_buttonClicked[button] = down && !m_previousHeld[button];
        m_buttonReleased[button] = !down && m_previousHeld[button];
        m_previousHeld[button] = down;
        m_buttonDownSeen[button] = 0;
    }
    m_leftPressedRaw = m_buttonClicked[MouseLeft];
    m_doubleClick = 0;
    m_tripleClick = 0;

    if (m_leftPressedRaw) {
        // Example: clicks at 1.00 s and 1.20 s make the second quick, so it becomes a double-click
        // instead of a click. A third at 1.40 s raises m_quickClicks to 3 and sets m_tripleClick.
        // The -1000 start keeps the very first click from counting as quick.
        bool quick = now - m_lastLeftClickTime < kDoubleClickTime;
        m_quickClicks = quick ? m_quickClicks + 1 : 1;
        if (quick) {
            m_buttonClicked[MouseLeft] = 0;
            m_doubleClick = 1;
            m_tripleClick = m_quickClicks == 3;
        }
        m_repeatLevel = 0;
        m_lastLeftClickTime = now;
    }

    // A held left button ticks 0.6 s after the press, then every 0.15 s.
    m_repeatTick = 0;
    if (m_buttonHeld[MouseLeft]) {
        // Example: held 0.65 s after the press gives step 4, which is above 3 and above level 0,
        // so it ticks; the next tick comes when step reaches 5, at about 0.75 s.
        int step = static_cast<int>((now - m_lastLeftClickTime) * 6.6666665);
        if (step > 3 && step > m_repeatLevel) {
            m_repeatLevel = step;
            m_repeatTick = 1;
        }
    }

    // The button-up of a press on the frame never reaches the client area.
    if (m_nonClientPress) {
        m_nonClientPress = 0;
        memset(m_buttonHeld, 0, sizeof(m_buttonHeld));
    }
}

void InputManager::PumpMessages()
{
    if (g_windowManager)
        g_windowManager->PumpMessages();
}

bool InputManager::ConsumeChar(char ch)
{
    for (int i = 0; i < m_frameCharCount; ++i) {
        if (m_frameChars[i] == ch) {
            // Swap-removal avoids shifting, but changes the order of the remaining characters.
            m_frameChars[i] = m_frameChars[--m_frameCharCount];
            return true;
        }
    }
    return false;
}

namespace {

struct NamedKey {
    int code;
    const char* name;
};

const NamedKey kKeyNames[] = {
    {8, "Backspace"}, {9, "Tab"},        {13, "Enter"},     {16, "Shift"},       {17, "Ctrl"},
    {18, "Alt"},      {19, "Pause"},     {20, "Capslock"},  {27, "Esc"},         {32, "Space"},
    {33, "PgUp"},     {34, "PgDn"},      {35, "End"},       {36, "Home"},        {37, "Left"},
    {38, "Up"},       {39, "Right"},     {40, "Down"},      {45, "Insert"},      {46, "Del"},
    {106, "*"},       {107, "Keypad +"}, {109, "Keypad -"}, {110, "Keypad Del"}, {111, "Keypad Slash"},
    {144, "NumLock"}, {145, "ScrLock"},  {186, ":"},        {187, "="},          {188, ","},
    {189, "-"},       {190, "."},        {191, "/"},        {192, "\""},         {219, "["},
    {220, "\\"},      {221, "]"},        {223, "~"},
};

}  // namespace

// Built names live in one static buffer that the next call overwrites, so a caller must copy the
// result before calling again.
const char* InputManager::KeyName(int code)
{
    static char built[32];
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
        snprintf(built, sizeof(built), "%c", code);
        return built;
    }
    // Keypad digits 96-105 become "Keypad 0" to "Keypad 9", and 112-123 become F1 to F12.
    if (code >= 96 && code <= 105) {
        snprintf(built, sizeof(built), "Keypad %d", code - 96);
        return built;
    }
    if (code >= 112 && code <= 123) {
        snprintf(built, sizeof(built), "F%d", code - 111);
        return built;
    }
    for (const NamedKey& key : kKeyNames)
        if (key.code == code)
            return key.name;
    // Codes without a name round-trip through KeyCode as unnamedN, e.g. 200 gives "unnamed200".
    snprintf(built, sizeof(built), "unnamed%d", code);
    return built;
}

int InputManager::KeyCode(const char* name)
{
    // Tries every code, comparing case-insensitively; the first match wins, so a name shared by
    // two codes maps to the lower one.
    for (int code = 0; code < 256; ++code)
        if (EqualsNoCase(KeyName(code), name))
            return code;
    if (StartsWithNoCase(name, "unnamed"))
        return atoi(name + 7);
    return -1;
}
