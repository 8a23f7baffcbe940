#pragma once
// A drop-down list of menu items: one title of the menu bar, or a context menu
// that another widget builds in code and asks the menu bar to show. The menu
// bar advances and draws it while it is open.
#include "core/LinkedList.h"
#include "gui/GuiWindow.h"
#include "gui/MenuItem.h"

class Colour;

class Menu : public GuiWindow {
public:
    // 20 x 20 and empty; the title is a copy of the name.
    Menu(const char* name, GuiWindow* owner);
    ~Menu() override;

    // Fills in the item's shortcut text from its key binding and appends it;
    // the menu owns the item from then on.
    void AddItem(MenuItem* item);
    // Places the list with its item column at x and its top at y, and lays the
    // items out; the width and height arguments are ignored.
    void SetRect(int x, int y, int ignoredWidth, int ignoredHeight) override;
    // Keyboard and mouse handling while the menu is open.
    void Advance() override;
    void Render() override;

    // The first item chosen by that letter, ignoring case; null none.
    MenuItem* FindItemByHotkey(char ch);
    bool MouseInside() const;
    // The first item with a command whose row is under the mouse; -1 none.
    int ItemUnderMouse();
    // Moves the highlight by step (+1 or -1) to the next item with a command,
    // wrapping; a menu without such an item keeps its highlight.
    void MoveHighlight(int step);
    // Sends the item's command (closing the menus first); nothing without an object name.
    static void ChooseItem(MenuItem* item);

    int GetItemCount() { return m_items.Size(); }
    MenuItem* GetItem(int index) { return m_items.GetData(index); }
    const char* GetTitle() const { return m_title; }

    int m_titleLeft = 0;
    int m_titleRight = 0;
    char* m_title;
    LinkedList<MenuItem*> m_items;
    int m_shortcutWidth = 0;
    int m_highlight = -1;

private:
    void SetShortcutText(MenuItem* item);
    void RenderItem(MenuItem* item, int left, int width);
    void DrawCheckMark(int x, int y, const Colour& colour);
};

// The height of the proportional font, or a stand-in while there is none.
int MenuFontHeight();
// The width of the first `length` bytes of the text in the proportional font.
int MenuTextWidth(const char* text, int length);
