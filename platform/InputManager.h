#pragma once
// Keyboard and mouse state, published once a frame. The window procedure feeds
// window messages in as they arrive; Advance, at the start of each frame, turns
// what was collected into this frame's state, which widgets poll while they advance.
#include "platform/WindowMessage.h"

// Indexed by virtual key code: held while down (updated as messages arrive);
// pressed and released in this frame (published by Advance).
extern unsigned char g_keysHeld[256];
extern unsigned char g_keysPressed[256];
extern unsigned char g_keysReleased[256];

class InputManager {
public:
    using MouseMoveHook = void (*)(int x, int y);
    static constexpr int kMaxChars = 128;
    static constexpr double kDoubleClickTime = 0.25;
    // Bits of m_pressModifiers, the same as those of a key binding's modifiers.
    enum ModifierBits : unsigned char { ModifierShift = 1, ModifierAlt = 2, ModifierCtrl = 4 };

    InputManager();

    // 0 when the message was consumed, -1 when it goes on to default handling.
    int HandleMessage(const WindowMessage& message);
    // Publishes the input collected since the previous frame.
    void Advance();
    // The same at an explicit time in seconds of GetHighResTime.
    void AdvanceAt(double now);
    // Dispatches every waiting window message through the window procedure.
    void PumpMessages();
    // Removes the first `ch` of this frame's characters (the last takes its place).
    bool ConsumeChar(char ch);

    static const char* KeyName(int code);
    static int KeyCode(const char* name);

    bool IsLeftHeld() const { return m_buttonHeld[MouseLeft] != 0; }

    MouseMoveHook m_mouseMoveHook = nullptr;
    unsigned char m_hasFocus = 1;
    unsigned char m_closeRequest = 0;
    // Indexed by MouseButton.
    unsigned char m_buttonHeld[3] = {};
    unsigned char m_buttonClicked[3] = {};
    unsigned char m_buttonReleased[3] = {};
    unsigned char m_doubleClick = 0;
    // The third left click of a quick run (a double-click, then one more click
    // within the double-click time): set together with m_doubleClick.
    unsigned char m_tripleClick = 0;
    unsigned char m_repeatTick = 0;
    int m_mouseX = 0;
    int m_mouseY = 0;
    // Accumulated wheel notches, positive away from the user.
    int m_wheel = 0;
    int m_dx = 0;
    int m_dy = 0;
    int m_wheelDelta = 0;
    char m_frameChars[kMaxChars] = {};
    int m_frameCharCount = 0;
    int m_keysReleasedCount = 0;
    int m_keysPressedCount = 0;
    // For each key of this frame's pressed array, the modifier keys that were
    // held when it went down: a chord typed faster than a frame keeps them
    // although they are up again when the frame sees the key.
    unsigned char m_pressModifiers[256] = {};

private:
    bool KeyInRange(int code, const char* messageName);
    void AddChar(int ch);
    void RecordKeyDown(int code);
    void PublishButtons(double now);

    unsigned char m_previousHeld[3] = {};
    // A button went down since the previous frame, even if it is up again.
    unsigned char m_buttonDownSeen[3] = {};
    unsigned char m_nonClientPress = 0;
    double m_lastLeftClickTime = -1000.0;
    // Left clicks in the current quick run, each within the double-click time of the one before.
    int m_quickClicks = 0;
    int m_repeatLevel = 0;
    unsigned char m_leftPressedRaw = 0;
    int m_previousX = 0;
    int m_previousY = 0;
    int m_previousWheel = 0;
    unsigned char m_keyDownEvents[256] = {};
    unsigned char m_keyUpEvents[256] = {};
    unsigned char m_keyDownModifiers[256] = {};
    char m_typedChars[kMaxChars] = {};
    int m_typedCount = 0;
};

extern InputManager* g_inputManager;
