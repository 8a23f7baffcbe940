#pragma once
// One key binding: a key pressed (or released) with an exact set of modifier
// keys, and the command it sends to a named receiver.

struct KeyBinding {
    enum Modifier : unsigned char { ModShift = 1, ModAlt = 2, ModCtrl = 4 };
    enum Flag : unsigned char { FlagGlobal = 1, FlagUpEvent = 2, FlagPassThrough = 4 };

    // A binding with copies of the three strings (args may be null), for
    // AddBinding, which takes the strings over.
    static KeyBinding Make(int key, int modifiers, int flags, const char* objectName, const char* command,
                           const char* args = nullptr);

    // Reads "Ctrl+Shift+Alt+" prefixes (any order, any case) and a key name into
    // m_key and m_modifiers; false when the key name is not known.
    bool ParseKeyChord(const char* chord);
    // "Alt+", "Ctrl+", "Shift+" as set, in that order, then the key's name.
    void FormatShortcut(char* out, int size) const;
    // Frees the three strings.
    void FreeStrings();

    unsigned char m_key = 0;
    unsigned char m_modifiers = 0;
    unsigned char m_flags = 0;
    char* m_objectName = nullptr;
    char* m_command = nullptr;
    char* m_args = nullptr;
};
