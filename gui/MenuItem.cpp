#include "gui/MenuItem.h"

#include "core/StringHelpers.h"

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
}

char MenuItem::HotkeyLetter() const
{
    if (!m_label || m_hotkeyIndex < 0 || m_hotkeyIndex >= static_cast<int>(strlen(m_label)))
        return 0;
    return m_label[m_hotkeyIndex];
}
