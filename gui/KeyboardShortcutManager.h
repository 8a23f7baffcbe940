#pragma once
// Turns this frame's key presses into commands. The bindings come from the
// standard key file, then the user's key file in the home directory, then
// widgets that add bindings at run time (menu titles, buttons, toggles).
#include "core/LinkedList.h"
#include "gui/KeyBinding.h"
#include "gui/KeyBindingTable.h"

class TextReader;
class KeyboardShortcutManager;

// The toolkit's view of the manager: buttons and toggles add their Alt+letter
// bindings through it and look up the key of a command.
class ShortcutBindingTable : public KeyBindingTable {
public:
    explicit ShortcutBindingTable(KeyboardShortcutManager& manager) : m_manager(manager) {}
    void AddBinding(int key, int modifiers, int flags, const char* objectName, const char* command,
                    const char* args) override;
    int FindBinding(const char* objectName, const char* command) override;

private:
    KeyboardShortcutManager& m_manager;
};

class KeyboardShortcutManager {
public:
    static constexpr const char* kStandardFile = "data/config_keys.txt";
    static constexpr const char* kUserFileName = "user_keys_config.txt";
    static constexpr const char* kUserFileHeader =
        "# This file can be used to define extra keyboard shortcuts, or to remove\n"
        "# standard ones. For examples of how to define keyboard shortcuts see the\n"
        "# main config_keys.txt file in the Vellix data directory.\n";

    // Loads the standard file, then the user file of the home directory
    // (null: GetHomeDirectory()); a missing user file is created with the
    // header and not read. Installs itself as the toolkit's key bindings.
    explicit KeyboardShortcutManager(const char* standardFile = kStandardFile,
                                     const char* homeDirectory = nullptr);
    ~KeyboardShortcutManager();
    KeyboardShortcutManager(const KeyboardShortcutManager&) = delete;
    KeyboardShortcutManager& operator=(const KeyboardShortcutManager&) = delete;

    // Appends the bindings of one file; faulty lines are reported with the
    // file name and line number.
    void LoadFile(const char* path);
    // Appends a copy of the binding; the list takes over its strings.
    void AddBinding(const KeyBinding& binding);
    // The first binding with that object and command (ignoring case) and, when
    // args is not null, those arguments; null when there is none.
    KeyBinding* FindBinding(const char* objectName, const char* command, const char* args);
    // Sends the commands of the bindings that match this frame's keys: first
    // those aimed at the focused widget or a widget inside it, then the others.
    void Dispatch();

    int GetBindingCount() { return m_bindings.Size(); }
    KeyBinding* GetBinding(int index) { return m_bindings.GetData(index); }

    LinkedList<KeyBinding*> m_bindings;
    char* m_userKeysPath;

private:
    void ReadBindingLine(TextReader& reader);
    void DispatchToFocus();
    void DispatchToOthers();

    ShortcutBindingTable m_table{*this};
};

// Whether the binding's key went down (or up, for upEvent bindings) this frame
// with exactly its modifiers held; a binding on a modifier key ignores the others.
bool BindingMatches(const KeyBinding& binding);

// The one manager, created first by the main function.
extern KeyboardShortcutManager* g_keyboardShortcutManager;
