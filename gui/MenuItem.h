#pragma once
// One entry of a drop-down or context menu: a label with an underlined letter,
// the command it sends to a named receiver, and the key shown beside it. An
// item without a command is a separator.

class MenuItem {
public:
    // An empty item (a separator until a command is set); hotkey at index 0.
    MenuItem() = default;
    // An item with copies of the strings (objectName, command and args may be null).
    MenuItem(const char* label, const char* objectName, const char* command, int hotkeyIndex,
             const char* args = nullptr);
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    // Drawn with its label and chosen by the keyboard and the mouse.
    bool HasCommand() const { return m_command != nullptr; }
    // Takes a full row in the menu (a separator takes half of one).
    bool HasFullRow() const { return m_objectName && m_command; }
    // The letter that chooses the item, or 0 when it has none.
    char HotkeyLetter() const;
    // "check=" of a menu file: "Name" or "Name=default" shows a check mark while
    // that integer setting is not 0, "Name=default=value" while it equals value,
    // and "visible" while the item's object, a widget, is shown.
    bool IsChecked() const;
    static constexpr const char* kCheckVisible = "visible";

    // Every string is the item's own heap copy.
    char* m_label = nullptr;
    char* m_objectName = nullptr;
    char* m_command = nullptr;
    int m_hotkeyIndex = 0;
    char* m_shortcutText = nullptr;
    char* m_args = nullptr;
    int m_y = 0;
    // "Name" or "Name=default" of the setting behind a check mark; null for none.
    char* m_checkSetting = nullptr;
};
