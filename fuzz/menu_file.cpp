// Menu files (data/config_menus.txt and the user's menu file): any bytes load
// into menus beside the standard key bindings, and every menu opens and draws.
#include "FuzzSupport.h"

#include "core/CommandReceiver.h"
#include "gui/GuiManager.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/MenuBar.h"

#include <string>

namespace {

// The root of a small tree: the menu bar and nothing else.
class FuzzRoot : public GuiWindow {
public:
    FuzzRoot() : GuiWindow("Root", nullptr, 1000, 700) { m_canTakeFocus = false; }
    GuiWindow* FindByName(const char* name) override
    {
        if (m_bar)
            if (GuiWindow* found = m_bar->FindByName(name))
                return found;
        return GuiWindow::FindByName(name);
    }
    void Advance() override {}
    void Render() override {}
    MenuBar* m_bar = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpGui();
    // Kept for the whole run: destroyed at exit they would outlive the fonts.
    GuiManager* gui = new GuiManager;
    gui->m_mainContainer = new FuzzRoot;
    std::string keys = std::string(FuzzDataDirectory()) + "/config_keys.txt";
    std::string home = FuzzScratch() + "/home";
    g_keyboardShortcutManager = new KeyboardShortcutManager(keys.c_str(), home.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = WriteFuzzFile("menus.txt", data, size);
    std::string home = FuzzScratch() + "/home";
    FuzzRoot* root = static_cast<FuzzRoot*>(g_guiManager->m_mainContainer);
    {
        MenuBar bar(root, home.c_str());
        root->m_bar = &bar;
        bar.LoadMenus(path.c_str());
        bar.SetRect(0, 0, 1000, 20);
        for (int i = 0; i < bar.GetMenuCount(); ++i) {
            Menu* menu = bar.GetMenu(i);
            FreeResult(bar.HandleCommand("fuzz", menu->GetTitle(), nullptr));
            bar.Render();
            for (int item = 0; item < menu->GetItemCount(); ++item)
                menu->FindItemByHotkey(static_cast<char>('a' + item % 26));
            bar.Close();
        }
        bar.Render();
        root->m_bar = nullptr;
    }
    g_guiManager->m_focus = nullptr;
    return 0;
}
