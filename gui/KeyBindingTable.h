#pragma once
// The toolkit's way to the keyboard shortcuts: widgets add their Alt+letter
// bindings here and ask which key is bound to a command. Until the shortcut
// manager installs itself, a stand-in keeps nothing and finds nothing.

class KeyBindingTable {
public:
    enum Modifier { ModShift = 1, ModAlt = 2, ModCtrl = 4 };

    virtual ~KeyBindingTable() = default;
    virtual void AddBinding(int key, int modifiers, int flags, const char* objectName, const char* command,
                            const char* args) = 0;
    // The key code bound to the object's command, or -1 when there is none.
    virtual int FindBinding(const char* objectName, const char* command) = 0;
};

// Never null.
KeyBindingTable* GetKeyBindings();
// Installs the shortcut manager (null: back to the stand-in).
void SetKeyBindings(KeyBindingTable* table);

// The key of a label's character for an Alt binding: a letter gives its upper-case key.
int KeyOfLabelCharacter(char ch);
