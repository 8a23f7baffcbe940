#include "gui/KeyboardShortcutManager.h"

#include "core/CommandReceiver.h"
#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "gui/GuiManager.h"
#include "gui/HandEditedFile.h"
#include "platform/ResourceManager.h"
#include "gui/KeyCodes.h"
#include "platform/FileHelpers.h"
#include "platform/HomeDirectory.h"
#include "platform/InputManager.h"
#include "platform/Paths.h"
#include "platform/TextReader.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

KeyboardShortcutManager* g_keyboardShortcutManager = nullptr;

namespace {

const char* const kInvalidKey = "Keyboard shortcut - invalid key spec";
const char* const kInvalidObject = "Keyboard shortcut - invalid object spec";
const char* const kInvalidCommand = "Keyboard shortcut - invalid command spec";
const char* const kInvalidFlags = "Keyboard shortcut - invalid flags spec";
const char* const kUnknownFlag = "Keyboard shortcut - unrecognised flag";
const char* const kTooManyArgs = "Keyboard shortcut - too many arguments";

const char kDeleteChar = 127;

// A part the whole line lacks.
void ReportMissing(const char* what, TextReader& reader)
{
    FatalAssert(false, "%s\nIn file '%s'\nAt line line %d", what, reader.GetFilename(),
                reader.GetLineNumber());
}

bool StartsWithSpace(const char* text)
{
    return isspace(static_cast<unsigned char>(text[0])) != 0;
}

// "object=" value: an opening quote is skipped and a closing one removed, so a
// name may hold spaces. An empty name is reported and not stored.
void ReadObjectName(KeyBinding& binding, char* value, TextReader& reader)
{
    if (*value == '"')
        ++value;
    int length = static_cast<int>(strlen(value));
    if (length > 0 && value[length - 1] == '"')
        value[--length] = 0;
    if (length == 0 || StartsWithSpace(value))
        ReportLineFault(kInvalidObject, reader);
    if (length > 0)
        ReplaceHeapString(&binding.m_objectName, value);
}

void ReadCommand(KeyBinding& binding, const char* value, TextReader& reader)
{
    if (!*value || StartsWithSpace(value))
        ReportLineFault(kInvalidCommand, reader);
    if (*value)
        ReplaceHeapString(&binding.m_command, value);
}

void ReadFlag(KeyBinding& binding, const char* value, TextReader& reader)
{
    if (StartsWithSpace(value))
        ReportLineFault(kInvalidFlags, reader);
    else if (EqualsNoCase(value, "global"))
        binding.m_flags |= KeyBinding::FlagGlobal;
    else if (EqualsNoCase(value, "upEvent"))
        binding.m_flags |= KeyBinding::FlagUpEvent;
    else if (EqualsNoCase(value, "passThrough"))
        binding.m_flags |= KeyBinding::FlagPassThrough;
    else
        ReportLineFault(kUnknownFlag, reader);
}

void ReadKeyChord(KeyBinding& binding, const char* value, TextReader& reader)
{
    KeyBinding parsed;
    if (!parsed.ParseKeyChord(value)) {
        ReportLineFault(kInvalidKey, reader);
        return;
    }
    binding.m_key = parsed.m_key;
    binding.m_modifiers = parsed.m_modifiers;
}

void ReadArgument(KeyBinding& binding, const char* token, TextReader& reader)
{
    if (binding.m_args)
        ReportLineFault(kTooManyArgs, reader);
    ReplaceHeapString(&binding.m_args, token);
}

bool IsModifierKey(int key)
{
    return key == KeyShift || key == KeyCtrl || key == KeyAlt;
}

// A modifier counts while it is held, and for a pressed key when it was held
// as that key went down. A whole chord such as Ctrl+S can go down and up
// faster than a frame (a slow frame, or keys sent by a program): the frame then
// sees S with Ctrl already up, but S went down with Ctrl held. A modifier let
// go before a key went down does not count for that key, even in one frame.
bool ModifierDown(int key)
{
    return g_keysHeld[key];
}

static_assert(int{KeyBinding::ModShift} == int{InputManager::ModifierShift} &&
              int{KeyBinding::ModAlt} == int{InputManager::ModifierAlt} &&
              int{KeyBinding::ModCtrl} == int{InputManager::ModifierCtrl});

int HeldModifiers(const KeyBinding& binding)
{
    int held = (ModifierDown(KeyShift) ? KeyBinding::ModShift : 0) |
               (ModifierDown(KeyAlt) ? KeyBinding::ModAlt : 0) |
               (ModifierDown(KeyCtrl) ? KeyBinding::ModCtrl : 0);
    if (g_inputManager && !(binding.m_flags & KeyBinding::FlagUpEvent))
        held |= g_inputManager->m_pressModifiers[binding.m_key];
    return held;
}

// Removes the character that the key itself types from this frame's
// characters. The code of a function key, of the keypad or of a punctuation
// key is also the code of some other character ('t' for F5, '.' for Delete, a
// UTF-8 byte for "/"), which must not be lost; Delete types 127.
void ConsumeTypedCharacter(int key)
{
    if (!g_inputManager)
        return;
    bool control = key == KeyBackspace || key == KeyTab || key == KeyEnter || key == KeySpace;
    bool digit = key >= '0' && key <= '9';
    bool letter = key >= 'A' && key <= 'Z';
    if (key == KeyDelete)
        g_inputManager->ConsumeChar(kDeleteChar);
    else if (control || digit)
        g_inputManager->ConsumeChar(static_cast<char>(key));
    else if (letter && !g_inputManager->ConsumeChar(static_cast<char>(key)))
        g_inputManager->ConsumeChar(static_cast<char>(key - 'A' + 'a'));
}

// Hides the binding's key from every later binding and from the widgets.
void ConsumeKey(const KeyBinding& binding)
{
    if (binding.m_flags & KeyBinding::FlagUpEvent)
        g_keysReleased[binding.m_key] = 0;
    else
        g_keysPressed[binding.m_key] = 0;
    ConsumeTypedCharacter(binding.m_key);
}

GuiWindow* FocusedWidget()
{
    return g_guiManager ? g_guiManager->m_focus : nullptr;
}

}  // namespace

bool BindingMatches(const KeyBinding& binding)
{
    const unsigned char* keys = (binding.m_flags & KeyBinding::FlagUpEvent) ? g_keysReleased : g_keysPressed;
    if (binding.m_key == 0 || !keys[binding.m_key])
        return false;
    return IsModifierKey(binding.m_key) || binding.m_modifiers == HeldModifiers(binding);
}

KeyboardShortcutManager::KeyboardShortcutManager(const char* standardFile, const char* homeDirectory)
{
    LoadFile(ProgramFilePath(standardFile).c_str());
    m_userKeysPath = JoinPath(homeDirectory ? homeDirectory : GetHomeDirectory(), kUserFileName);
    if (FileExists(m_userKeysPath))
        LoadFile(m_userKeysPath);
    else
        CreateUserConfigFile(m_userKeysPath, kUserFileHeader);
    SetKeyBindings(&m_table);
}

KeyboardShortcutManager::~KeyboardShortcutManager()
{
    if (GetKeyBindings() == &m_table)
        SetKeyBindings(nullptr);
    while (m_bindings.Size() > 0) {
        KeyBinding* binding = m_bindings.GetData(0);
        m_bindings.RemoveData(0);
        binding->FreeStrings();
        delete binding;
    }
    free(m_userKeysPath);
}

void KeyboardShortcutManager::LoadFile(const char* path)
{
    ReadHandEditedFile(path, [this](TextReader& reader) { ReadBindingLine(reader); });
}

void KeyboardShortcutManager::ReadBindingLine(TextReader& reader)
{
    KeyBinding binding;
    while (char* token = reader.NextToken()) {
        if (StartsWithNoCase(token, "key="))
            ReadKeyChord(binding, token + 4, reader);
        else if (StartsWithNoCase(token, "object="))
            ReadObjectName(binding, token + 7, reader);
        else if (StartsWithNoCase(token, "command="))
            ReadCommand(binding, token + 8, reader);
        else if (StartsWithNoCase(token, "flags="))
            ReadFlag(binding, token + 6, reader);
        else
            ReadArgument(binding, token, reader);
    }
    if (binding.m_key == 0)
        ReportMissing(kInvalidKey, reader);
    if (!binding.m_objectName)
        ReportMissing(kInvalidObject, reader);
    if (!binding.m_command)
        ReportMissing(kInvalidCommand, reader);
    if (binding.m_key != 0 && binding.m_objectName && binding.m_command)
        AddBinding(binding);
    else
        binding.FreeStrings();
}

void KeyboardShortcutManager::AddBinding(const KeyBinding& binding)
{
    m_bindings.PutDataAtEnd(new KeyBinding(binding));
}

KeyBinding* KeyboardShortcutManager::FindBinding(const char* objectName, const char* command,
                                                 const char* args)
{
    for (int i = 0; i < m_bindings.Size(); ++i) {
        KeyBinding* binding = m_bindings.GetData(i);
        if (!EqualsNoCase(binding->m_command, command) || !EqualsNoCase(binding->m_objectName, objectName))
            continue;
        if (args && (!binding->m_args || !EqualsNoCase(binding->m_args, args)))
            continue;
        return binding;
    }
    return nullptr;
}

void KeyboardShortcutManager::Dispatch()
{
    DispatchToFocus();
    DispatchToOthers();
}

// Bindings that are not global and name the focused widget or a widget inside
// it go straight to that widget and, unless they pass through, take the key.
void KeyboardShortcutManager::DispatchToFocus()
{
    for (int i = 0; i < m_bindings.Size(); ++i) {
        KeyBinding* binding = m_bindings.GetData(i);
        GuiWindow* focus = FocusedWidget();
        if (!focus || (binding->m_flags & KeyBinding::FlagGlobal) || !BindingMatches(*binding))
            continue;
        GuiWindow* target = EqualsNoCase(focus->m_windowName, binding->m_objectName)
                                ? focus
                                : focus->FindByName(binding->m_objectName);
        if (!target)
            continue;
        if (!(binding->m_flags & KeyBinding::FlagPassThrough))
            ConsumeKey(*binding);
        FreeResult(target->HandleCommand(binding->m_objectName, binding->m_command, binding->m_args));
    }
}

// Every binding whose key is still there and that is global or names another
// receiver goes through the command system; any flag makes it reach receivers
// that do not hold the focus.
void KeyboardShortcutManager::DispatchToOthers()
{
    for (int i = 0; i < m_bindings.Size(); ++i) {
        KeyBinding* binding = m_bindings.GetData(i);
        if (!BindingMatches(*binding))
            continue;
        GuiWindow* focus = FocusedWidget();
        bool global = (binding->m_flags & KeyBinding::FlagGlobal) != 0;
        if (!global && focus && EqualsNoCase(focus->m_windowName, binding->m_objectName))
            continue;
        FreeResult(SendCommand("KeyboardShortcutManager", binding->m_objectName, binding->m_command,
                               binding->m_args, binding->m_flags != 0));
    }
}

void ShortcutBindingTable::AddBinding(int key, int modifiers, int flags, const char* objectName,
                                      const char* command, const char* args)
{
    if (key > 0 && key < 256)
        m_manager.AddBinding(KeyBinding::Make(key, modifiers, flags, objectName, command, args));
}

int ShortcutBindingTable::FindBinding(const char* objectName, const char* command)
{
    KeyBinding* binding = m_manager.FindBinding(objectName, command, nullptr);
    return binding ? binding->m_key : -1;
}
