/*
 * Keeps the installed table behind GetKeyBindings and falls back to one that drops every binding
 * and finds none, so callers never test for null.
 */
#include "gui/KeyBindingTable.h"

#include "platform/InputManager.h"

namespace {

class NoKeyBindings : public KeyBindingTable {
public:
    void AddBinding(int, int, int, const char*, const char*, const char*) override {}
    int FindBinding(const char*, const char*) override { return -1; }
};

NoKeyBindings g_noKeyBindings;
KeyBindingTable* g_keyBindings = &g_noKeyBindings;

}  // namespace

KeyBindingTable* GetKeyBindings()
{
    return g_keyBindings;
}

void SetKeyBindings(KeyBindingTable* table)
{
    g_keyBindings = table ? table : &g_noKeyBindings;
}

int KeyOfLabelCharacter(char ch)
{
    // A lower-case letter becomes its capital ('a' - 32 = 'A') before the one-character name is
    // looked up.
    char name[2] = {ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch, 0};
    return InputManager::KeyCode(name);
}
