// Key files (data/config_keys.txt and the user's key file): any bytes load, and
// every binding kept has a key, an object and a command.
#include "FuzzSupport.h"

#include "gui/KeyBinding.h"
#include "gui/KeyboardShortcutManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = WriteFuzzFile("keys.txt", data, size);
    std::string home = FuzzScratch() + "/home";
    KeyboardShortcutManager keys(path.c_str(), home.c_str());
    for (int i = 0; i < keys.GetBindingCount(); ++i) {
        KeyBinding* binding = keys.GetBinding(i);
        if (binding->m_key == 0 || !binding->m_objectName || !binding->m_command)
            FuzzFailure("an incomplete binding was kept");
        if (keys.FindBinding(binding->m_objectName, binding->m_command, binding->m_args) == nullptr)
            FuzzFailure("a kept binding cannot be found");
    }
    g_keyboardShortcutManager = nullptr;
    return 0;
}
