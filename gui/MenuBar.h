#pragma once
// The strip at the top of the window with the menu titles. Each title opens a
// drop-down menu read from the standard and the user's menu files; the File
// menu also lists the recently opened files. It shows other widgets' context
// menus above everything else, works with the mouse and the keyboard (Alt,
// Alt + a title's first letter, arrows, Enter, an item's underlined letter) and
// shows the frame rate at its right end.
#include "core/LinkedList.h"
#include "gui/GuiWindow.h"
#include "gui/Menu.h"

// The recently opened files listed at the end of the File menu, full paths in
// order. The document manager owns the list and points this at it before the
// widget tree is built; while it is null the File menu lists none.
extern LinkedList<char*>* g_recentFilesForMenu;

class MenuBar : public GuiWindow {
public:
    static constexpr const char* kStandardFile = "data/config_menus.txt";
    static constexpr const char* kUserFileName = "user_menus_config.txt";
    static constexpr const char* kUserFileHeader =
        "# This file can be used to define menu items, or to remove standard ones.\n"
        "# For examples of how to define menu items, see the main config_menus.txt\n"
        "# file in the Vellix data directory.\n";

    // Named "MenuBar", as high as the proportional font + 1; it neither
    // stretches nor takes the focus on clicks (it takes the focus itself). The
    // user's menu file lies in homeDirectory (null: GetHomeDirectory()).
    explicit MenuBar(GuiWindow* owner, const char* homeDirectory = nullptr);
    ~MenuBar() override;

    // Reads the standard file and the user file (created with its header when
    // missing), adds the recent files to the File menu and lays out the titles.
    void LoadMenus(const char* standardFile = kStandardFile);
    // Adds the menus and items of one menu file.
    void LoadMenuFile(const char* path);
    // Appends the menu and binds Alt with its title's first character to it.
    void AddMenu(Menu* menu);
    Menu* FindMenu(const char* title);
    // Shows a context menu placed by its widget, first item highlighted, and takes the focus.
    void OpenContextMenu(Menu* menu);
    // Gives the focus back and closes the selected menu (the caller clears the context menu).
    void Close();
    // Whether the mouse is over the open drop-down or the context menu.
    bool IsMouseOverMenu();
    // Drops every reference to a widget that is being destroyed.
    void ForgetWidget(GuiWindow* widget);

    bool HasFocus() override { return IsFocused(); }
    // "LooseFocus" closes everything; a menu's title opens that menu.
    char* HandleCommand(const char* sender, const char* command, const char* args) override;
    void Advance() override;
    void Render() override;

    int GetMenuCount() { return m_menus.Size(); }
    Menu* GetMenu(int index) { return m_menus.GetData(index); }
    bool IsMenuOpen() const { return m_menuOpen; }

    LinkedList<Menu*> m_menus;
    Menu* m_selectedMenu = nullptr;
    bool m_menuOpen = false;
    GuiWindow* m_previousFocus = nullptr;
    Menu* m_contextMenu = nullptr;
    // 1 when Alt was pressed alone; 2 when another key was pressed while it was held.
    int m_altState = 0;
    char* m_userMenusPath;

private:
    void ReadMenuLine(class TextReader& reader);
    void AddRecentFiles();
    void LayOutTitles();
    void TakeFocus();
    void OpenMenu(Menu* menu, int highlight);
    Menu* TitleUnderMouse();
    Menu* NeighbourMenu(Menu* menu, int step);
    Menu* MenuOfFirstLetter(char ch);
    void TrackAlt();
    // Each answers false when the menus closed and the frame's handling ends.
    bool AdvanceSelection();
    void AdvanceClosedMenu(Menu* hovered);
    void AdvanceContextMenu();
    int ClientWidth() const;
    int ClientHeight() const;
};
