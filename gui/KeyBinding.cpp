/*
 * Builds, parses and prints key bindings. Make copies the strings into a new binding.
 * ParseKeyChord reads modifier prefixes and a key name into the code and the modifier bits, and
 * FormatShortcut prints them back. FreeStrings releases the copies and sets them to null, so a
 * second call frees nothing more.
 */
#include "gui/KeyBinding.h"

#include "core/StringHelpers.h"
#include "platform/InputManager.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct ModifierPrefix {
    const char* text;
    unsigned char modifier;
};

const ModifierPrefix kPrefixes[] = {
    {"Ctrl+", KeyBinding::ModCtrl},
    {"Shift+", KeyBinding::ModShift},
    {"Alt+", KeyBinding::ModAlt},
};

// The code of a key name: "Tab", "F" and a number, or an InputManager name; -1 unknown.
int KeyCodeOfName(const char* name)
{
    if (EqualsNoCase(name, "Tab"))
        return 9;
    // Function keys: "F5" gives 5 + 111 = 116. The digits are read with atoi, so "F1x" reads as
    // F1.
    if ((name[0] == 'F' || name[0] == 'f') && isdigit(static_cast<unsigned char>(name[1])))
        return atoi(name + 1) + 111;
    return InputManager::KeyCode(name);
}

}  // namespace

KeyBinding KeyBinding::Make(int key, int modifiers, int flags, const char* objectName, const char* command,
                            const char* args)
{
    KeyBinding binding;
    binding.m_key = static_cast<unsigned char>(key);
    binding.m_modifiers = static_cast<unsigned char>(modifiers);
    binding.m_flags = static_cast<unsigned char>(flags);
    binding.m_objectName = NewStr(objectName);
    binding.m_command = NewStr(command);
    binding.m_args = args ? NewStr(args) : nullptr;
    return binding;
}

bool KeyBinding::ParseKeyChord(const char* chord)
{
    bool foundPrefix = true;
    // Repeats until a pass finds no prefix, so prefixes may come in any order, and a repeated
    // prefix just sets its bit again.
    while (foundPrefix) {
        foundPrefix = false;
        for (const ModifierPrefix& prefix : kPrefixes) {
            if (StartsWithNoCase(chord, prefix.text)) {
                m_modifiers |= prefix.modifier;
                chord += strlen(prefix.text);
                foundPrefix = true;
            }
        }
    }
    // The key name ends at white space (a quoted token may carry some).
    char name[64];
    int length = 0;
    // Stops at 63 characters to leave room for the terminator; a longer name is cut short before
    // it is looked up.
    while (chord[length] && !isspace(static_cast<unsigned char>(chord[length])) && length < 63) {
        name[length] = chord[length];
        ++length;
    }
    name[length] = 0;
    int code = length > 0 ? KeyCodeOfName(name) : -1;
    // Code 0 means "no key", and the key arrays hold 256 entries.
    if (code < 1 || code > 255)
        return false;
    m_key = static_cast<unsigned char>(code);
    return true;
}

void KeyBinding::FormatShortcut(char* out, int size) const
{
    // Alt comes before Ctrl before Shift whatever order the parsed text used, so "Shift+Ctrl+S"
    // prints as "Ctrl+Shift+" followed by the key's name.
    snprintf(out, size, "%s%s%s%s", (m_modifiers & ModAlt) ? "Alt+" : "",
             (m_modifiers & ModCtrl) ? "Ctrl+" : "", (m_modifiers & ModShift) ? "Shift+" : "",
             InputManager::KeyName(m_key));
}

void KeyBinding::FreeStrings()
{
    free(m_objectName);
    free(m_command);
    free(m_args);
    m_objectName = m_command = m_args = nullptr;
}
