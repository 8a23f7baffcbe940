#pragma once
// The program's own window messages: the system layer translates every event
// of the main window into these, and the WindowManager's window procedure and
// the InputManager act on them.

enum class WindowMessageType {
    None,
    KeyDown,  // code: virtual key code
    KeyUp,
    SysKeyDown,  // a key while Alt is held, and F10
    SysKeyUp,
    Char,  // code: one byte of typed text (UTF-8) or a control character
    SysChar,
    MouseMove,     // x, y: client position
    NcMouseMove,   // the mouse left the client area
    NcButtonDown,  // code: MouseButton pressed on the window frame
    ButtonDown,    // code: MouseButton; x, y: client position
    ButtonUp,
    MouseWheel,  // code: signed wheel units, 120 a notch, positive away from the user
    SetFocus,
    KillFocus,
    Close,
    Move,  // x, y: screen position of the client area
    Size,  // x, y: new client width and height
    Maximised,
    Restored,
    DropFile,  // text: the dropped file's path
    CopyData,  // x: byte count of the message; text: the message; y: the waiting connection + 1, or 0
    Wake,      // another thread has something for the loop (SystemWakeEventLoop)
    Exposed,   // the system lost what the window showed: present it all again
};

enum MouseButton { MouseLeft = 0, MouseMiddle = 1, MouseRight = 2 };

struct WindowMessage {
    WindowMessageType type = WindowMessageType::None;
    int code = 0;
    int x = 0;
    int y = 0;
    // Alt was held when the event happened.
    bool altHeld = false;
    // When the system received the event, in seconds of GetHighResTime (0: unknown).
    double time = 0.0;
    // Valid while the message is handled.
    const char* text = nullptr;
};
