/*
 * Builds, frees and queries menu items. The constructor takes its own copy of each string and uses
 * an empty label when none is given. The destructor frees every string the item holds, including
 * the shortcut text and check setting that other code sets. IsChecked splits the check setting
 * into a setting name, a fallback and an optional wanted value before reading the local settings;
 * the "visible" case looks up a widget instead.
 */
#include "gui/MenuItem.h"

#include "core/StringHelpers.h"
#include "gui/GuiManager.h"
#include "platform/ConfigFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
char* CopyOrNull(const char* text)
{
    return text ? NewStr(text) : nullptr;
}
}  // namespace

MenuItem::MenuItem(const char* label, const char* objectName, const char* command, int hotkeyIndex,
                   const char* args)
    : m_label(NewStr(label ? label : "")),
      m_objectName(CopyOrNull(objectName)),
      m_command(CopyOrNull(command)),
      m_hotkeyIndex(hotkeyIndex),
      m_args(CopyOrNull(args))
{
}

MenuItem::~MenuItem()
{
    free(m_label);
    free(m_objectName);
    free(m_command);
    free(m_shortcutText);
    free(m_args);
    free(m_checkSetting);
}

bool MenuItem::IsChecked() const
{
    if (!m_checkSetting)
        return false;
    if (EqualsNoCase(m_checkSetting, kCheckVisible)) {
        // The "visible" case needs both the GUI manager and an object name; when no widget is
        // found, the mark is off.
        GuiWindow* widget = g_guiManager && m_objectName ? g_guiManager->FindByName(m_objectName) : nullptr;
        return widget && !widget->IsHidden();
    }
    if (!g_localSettings)
        return false;
    char name[128];
    // The setting is copied so the '=' can be cut in place; text beyond 127 characters is dropped.
    snprintf(name, sizeof(name), "%s", m_checkSetting);
    int fallback = 0;
    const char* wanted = nullptr;
    // Example: "Grid=1=2" reads "Grid" with fallback 1 and checks while it equals 2, while
    // "Grid=1" checks while it is not 0.
    if (char* equals = strchr(name, '=')) {
        *equals = 0;
        fallback = atoi(equals + 1);
        if (char* second = strchr(equals + 1, '='))
            wanted = second + 1;
    }
    int value = g_localSettings->GetInt(name, fallback);
    return wanted ? value == atoi(wanted) : value != 0;
}

char MenuItem::HotkeyLetter() const
{
    // A negative index or one at or past the label's end means the item has no hotkey.
    if (!m_label || m_hotkeyIndex < 0 || m_hotkeyIndex >= static_cast<int>(strlen(m_label)))
        return 0;
    return m_label[m_hotkeyIndex];
}
