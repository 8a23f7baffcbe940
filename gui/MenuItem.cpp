#include "gui/MenuItem.h"

#include "core/StringHelpers.h"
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
    if (!m_checkSetting || !g_localSettings)
        return false;
    char name[128];
    snprintf(name, sizeof(name), "%s", m_checkSetting);
    int fallback = 0;
    if (char* equals = strchr(name, '=')) {
        *equals = 0;
        fallback = atoi(equals + 1);
    }
    return g_localSettings->GetInt(name, fallback) != 0;
}

char MenuItem::HotkeyLetter() const
{
    if (!m_label || m_hotkeyIndex < 0 || m_hotkeyIndex >= static_cast<int>(strlen(m_label)))
        return 0;
    return m_label[m_hotkeyIndex];
}
