/*
 * Builds and runs the menu bar. LoadMenus feeds each line of the standard and user menu files to
 * ReadMenuLine, which creates a menu on its first mention through AddMenu and appends items. It
 * then adds the recent files to File and places every title and drop-down. Each frame, Advance
 * tracks Alt in m_altState and selects a title by hover or by a lone Alt. AdvanceSelection then
 * opens, switches or closes menus and forwards input to the open Menu, and AdvanceContextMenu
 * drives a menu shown through OpenContextMenu. TakeFocus and Close pair around m_previousFocus,
 * which ForgetWidget clears when a widget goes away.
 */
#include "gui/MenuBar.h"

#include "core/FatalAssert.h"
#include "app/MainLoop.h"
#include "core/StringHelpers.h"
#include "gui/GuiManager.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/ToolkitDrawing.h"
#include "gui/UiScale.h"
#include "gui/HandEditedFile.h"
#include "platform/ResourceManager.h"
#include "gui/KeyCodes.h"
#include "platform/BackBuffer.h"
#include "platform/Drawing.h"
#include "platform/FileHelpers.h"
#include "platform/Font.h"
#include "platform/HomeDirectory.h"
#include "platform/InputManager.h"
#include "platform/Paths.h"
#include "platform/Profiler.h"
#include "platform/TextReader.h"
#include "platform/Utf8.h"
#include "platform/WindowManager.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

LinkedList<char*>* g_recentFilesForMenu = nullptr;

namespace {

const char* const kKeyBeforeLabel = "MenuItem key must be defined after label";
const char* const kKeyOutsideLabel = "MenuItem key character must be a valid index into the label";
const char* const kTooManyArgs = "Bad menu definition - too many arguments";

// Titles take the mouse above this y.
const int kTitleRowBottom = 18;

// A text that starts and ends with a double quote loses both.
const char* Unquoted(char* text)
{
    // Quotes are stripped in place: the closing quote becomes 0 and the result skips the opening
    // one, so "\"Edit\"" yields Edit inside the same buffer. A lone quote is left as it is.
    int length = static_cast<int>(strlen(text));
    if (length >= 2 && text[0] == '"' && text[length - 1] == '"') {
        text[length - 1] = 0;
        return text + 1;
    }
    return text;
}

void SetLabel(MenuItem* item, char* value)
{
    // A label of separator, in any case, becomes an empty label.
    ReplaceHeapString(&item->m_label, EqualsNoCase(value, "separator") ? "" : Unquoted(value));
}

void ReadHotkey(MenuItem* item, const char* value, TextReader& reader)
{
    // The index is checked against the label's length, so the label must already be known.
    if (!item->m_label) {
        ReportLineFault(kKeyBeforeLabel, reader);
        return;
    }
    // atoi gives 0, the first character, for a non-number. For label "Open" the range is -1..3, so
    // key=4 is reported and reset to -1, the value meaning no letter.
    item->m_hotkeyIndex = atoi(value);
    if (item->m_hotkeyIndex < -1 || item->m_hotkeyIndex >= static_cast<int>(strlen(item->m_label))) {
        ReportLineFault(kKeyOutsideLabel, reader);
        item->m_hotkeyIndex = -1;
    }
}

// A second item chosen by the same letter loses its letter; an explicit index
// (above 0) shows that the file meant it, so the clash is also written out.
void DropClashingHotkey(Menu* menu, MenuItem* item)
{
    char letter = item->HotkeyLetter();
    // Only items already in the menu are searched, so the first item to claim a letter keeps it; a
    // clash at the default index 0 is dropped silently.
    MenuItem* older = letter ? menu->FindItemByHotkey(letter) : nullptr;
    if (!older)
        return;
    if (item->m_hotkeyIndex > 0)
        DebugOut("Two %s menu items found with same hotkey: %s and %s use %c\n", menu->GetTitle(),
                 item->m_label, older->m_label, letter);
    item->m_hotkeyIndex = -1;
}

int FirstCharacterLength(const char* text)
{
    uint32_t codePoint;
    // The underline covers one whole UTF-8 character; a decode result of 0 or less counts as one
    // byte.
    int length = DecodeUtf8(text, static_cast<int>(strlen(text)), &codePoint);
    return length > 0 ? length : 1;
}

}  // namespace

MenuBar::MenuBar(GuiWindow* owner, const char* homeDirectory)
    : GuiWindow("MenuBar", owner, 20, MenuFontHeight() + Scaled(1)),
      m_userMenusPath(JoinPath(homeDirectory ? homeDirectory : GetHomeDirectory(), kUserFileName))
{
    m_canStretch = false;
    m_canTakeFocus = false;
}

MenuBar::~MenuBar()
{
    m_menus.EmptyAndDelete();
    free(m_userMenusPath);
}

void MenuBar::LoadMenus(const char* standardFile)
{
    // The height is recomputed from the font that exists now.
    m_height = MenuFontHeight() + Scaled(1);
    LoadMenuFile(ProgramFilePath(standardFile).c_str());
    // The user file is read after the standard one, so its lines add to menus the standard file
    // made. A missing user file is created with the header and not read.
    if (FileExists(m_userMenusPath))
        LoadMenuFile(m_userMenusPath);
    else
        CreateUserConfigFile(m_userMenusPath, kUserFileHeader);
    // Recent files come after both files so they end the File menu. Titles are laid out last, once
    // every menu and item exists.
    AddRecentFiles();
    LayOutTitles();
}

void MenuBar::LoadMenuFile(const char* path)
{
    ReadHandEditedFile(path, [this](TextReader& reader) { ReadMenuLine(reader); });
}

// One item, or only a menu when the line has no label.
void MenuBar::ReadMenuLine(TextReader& reader)
{
    // Tokens are matched by prefix, ignoring case, and any other token becomes the argument. A
    // second argument is reported but still replaces the first. An empty menu= title selects
    // nothing, and a known title reuses its menu, so a line with a menu but no label only creates
    // that menu.
    MenuItem* item = new MenuItem();
    Menu* menu = nullptr;
    while (char* token = reader.NextToken()) {
        if (StartsWithNoCase(token, "menu=")) {
            const char* title = Unquoted(token + 5);
            if (*title && !(menu = FindMenu(title))) {
                menu = new Menu(title, this);
                AddMenu(menu);
            }
        } else if (StartsWithNoCase(token, "label=")) {
            SetLabel(item, token + 6);
        } else if (StartsWithNoCase(token, "key=")) {
            ReadHotkey(item, token + 4, reader);
        } else if (StartsWithNoCase(token, "object=")) {
            ReplaceHeapString(&item->m_objectName, token + 7);
        } else if (StartsWithNoCase(token, "command=")) {
            ReplaceHeapString(&item->m_command, token + 8);
        } else if (StartsWithNoCase(token, "check=")) {
            ReplaceHeapString(&item->m_checkSetting, token + 6);
        } else {
            if (item->m_args)
                ReportLineFault(kTooManyArgs, reader);
            ReplaceHeapString(&item->m_args, token);
        }
    }
    if (item->m_label && !menu)
        FatalAssert(false, "MenuItem specified without stating to which menu it belongs on line");
    // Until AddItem, the line owns the item, so an item lacking a label or a menu is deleted here.
    if (!item->m_label || !menu) {
        delete item;
        return;
    }
    // Clashes are checked before AddItem, or FindItemByHotkey would find the new item itself.
    DropClashingHotkey(menu, item);
    menu->AddItem(item);
}

void MenuBar::AddRecentFiles()
{
    Menu* fileMenu = FindMenu("File");
    if (!fileMenu)
        return;
    // An item with an empty label and no object opens the recent block, even when no file is
    // listed.
    fileMenu->AddItem(new MenuItem("", nullptr, nullptr, 0));
    for (int i = 0; g_recentFilesForMenu && i < g_recentFilesForMenu->Size(); ++i) {
        const char* path = g_recentFilesForMenu->GetData(i);
        const char* slash = strrchr(path, '/');
        // The label is the part after the last '/', and the full path is the argument of
        // DocViewManager's Open: docs/notes.txt shows notes.txt.
        fileMenu->AddItem(new MenuItem(slash ? slash + 1 : path, "DocViewManager", "Open", 0, path));
    }
}

void MenuBar::LayOutTitles()
{
    // Titles start at Scaled(10), each one Scaled(18) after the previous title's text, and each
    // drop-down sits one font height plus Scaled(7) below the bar top. At scale 1, titles 30 and
    // 40 wide span 10..40 and 58..98.
    int x = Scaled(10);
    for (int i = 0; i < m_menus.Size(); ++i) {
        Menu* menu = m_menus.GetData(i);
        menu->m_titleRight = x + MenuTextWidth(menu->m_title, INT_MAX);
        menu->SetRect(x, m_top + MenuFontHeight() + Scaled(7), -1, -1);
        x = menu->m_titleRight + Scaled(18);
    }
}

void MenuBar::AddMenu(Menu* menu)
{
    // The title's first byte becomes a global Alt binding whose command is the title, which
    // HandleCommand turns into OpenMenu; an empty title binds nothing.
    unsigned char first = static_cast<unsigned char>(menu->m_title[0]);
    if (g_keyboardShortcutManager && first)
        g_keyboardShortcutManager->AddBinding(
            KeyBinding::Make(first, KeyBinding::ModAlt, KeyBinding::FlagGlobal, "MenuBar", menu->m_title));
    m_menus.PutDataAtEnd(menu);
}

Menu* MenuBar::FindMenu(const char* title)
{
    for (int i = 0; i < m_menus.Size(); ++i) {
        Menu* menu = m_menus.GetData(i);
        if (EqualsNoCase(menu->m_title, title))
            return menu;
    }
    return nullptr;
}

void MenuBar::OpenContextMenu(Menu* menu)
{
    m_contextMenu = menu;
    // The context menu opens with its first item highlighted, and the bar takes the focus so the
    // keys reach it.
    menu->m_highlight = 0;
    TakeFocus();
    RequestRender();
}

void MenuBar::Close()
{
    if (g_guiManager) {
        // The focus is handed back only while the bar still holds it, so a focus that has moved
        // elsewhere is kept. The mouse is released only if the bar or one of its menus owns it.
        if (g_guiManager->m_focus == this)
            g_guiManager->m_focus = m_previousFocus;
        // Held only while the bar has the focus, so that it never outlives its widget for long.
        m_previousFocus = nullptr;
        GuiWindow* owner = MouseOwner();
        if (owner && (owner == this || owner == m_contextMenu || owner == m_selectedMenu))
            SetMouseOwner(nullptr);
    }
    // m_contextMenu stays set here, so each caller that ends the context menu clears it itself.
    m_menuOpen = false;
    m_selectedMenu = nullptr;
}

bool MenuBar::IsMouseOverMenu()
{
    return (m_selectedMenu && m_menuOpen && m_selectedMenu->MouseInside()) ||
           (m_contextMenu && m_contextMenu->MouseInside());
}

void MenuBar::ForgetWidget(GuiWindow* widget)
{
    if (m_previousFocus == widget)
        m_previousFocus = nullptr;
    if (m_contextMenu != widget)
        return;
    m_contextMenu = nullptr;
    // The bar held the focus for that menu alone: give it back.
    if (!m_selectedMenu)
        Close();
}

char* MenuBar::HandleCommand(const char*, const char* command, const char*)
{
    if (!command)
        return nullptr;
    if (EqualsNoCase(command, "LooseFocus")) {
        Close();
        m_contextMenu = nullptr;
        return nullptr;
    }
    // A title opens its menu with the first item highlighted; this is the command of the Alt
    // bindings AddMenu makes.
    if (Menu* menu = FindMenu(command)) {
        OpenMenu(menu, 0);
        TakeFocus();
        return g_nothing;
    }
    return nullptr;
}

void MenuBar::TakeFocus()
{
    // Nothing happens while the bar already has the focus, so m_previousFocus is never set to the
    // bar itself.
    if (!g_guiManager || g_guiManager->m_focus == this)
        return;
    m_previousFocus = g_guiManager->m_focus;
    g_guiManager->m_focus = this;
}

void MenuBar::OpenMenu(Menu* menu, int highlight)
{
    m_selectedMenu = menu;
    m_menuOpen = true;
    menu->m_highlight = highlight;
    RequestRender();
}

Menu* MenuBar::TitleUnderMouse()
{
    int x = g_inputManager->m_mouseX;
    int y = g_inputManager->m_mouseY;
    // Each title catches Scaled(9) beyond either end of its text, so at scale 1 the 18-pixel gap
    // LayOutTitles leaves is split evenly between neighbours with no dead zone.
    if (y < 0 || y >= Scaled(kTitleRowBottom))
        return nullptr;
    for (int i = 0; i < m_menus.Size(); ++i) {
        Menu* menu = m_menus.GetData(i);
        if (x >= menu->m_titleLeft - Scaled(9) && x < menu->m_titleRight + Scaled(9))
            return menu;
    }
    return nullptr;
}

Menu* MenuBar::NeighbourMenu(Menu* menu, int step)
{
    int count = m_menus.Size();
    for (int i = 0; i < count; ++i) {
        if (m_menus.GetData(i) == menu)
            return m_menus.GetData((i + step + count) % count);
    }
    return menu;
}

Menu* MenuBar::MenuOfFirstLetter(char ch)
{
    for (int i = 0; i < m_menus.Size(); ++i) {
        Menu* menu = m_menus.GetData(i);
        // Only each title's first byte is compared, ignoring case, and the first match wins.
        if (tolower(static_cast<unsigned char>(menu->m_title[0])) == tolower(static_cast<unsigned char>(ch)))
            return menu;
    }
    return nullptr;
}

void MenuBar::Advance()
{
    if (!g_inputManager)
        return;
    TrackAlt();
    // With no title selected, releasing a lone Alt takes the focus and selects the first title
    // closed, while hovering selects a title without the focus. When AdvanceSelection closes the
    // menus, the context menu is skipped this frame.
    if (!m_selectedMenu) {
        if (g_keysReleased[KeyAlt] && m_altState == 1 && m_menus.Size() > 0) {
            TakeFocus();
            m_selectedMenu = m_menus.GetData(0);
            m_menuOpen = false;
        } else if (Menu* hovered = TitleUnderMouse()) {
            m_selectedMenu = hovered;
            m_menuOpen = false;
            RequestRender();
        }
    } else if (!AdvanceSelection()) {
        return;
    }
    AdvanceContextMenu();
}

// Alt pressed alone is 1, Alt with another key 2. A press and release that fall
// into one frame count as well. Shift, Ctrl or losing the window's focus close
// the menus.
void MenuBar::TrackAlt()
{
    InputManager& input = *g_inputManager;
    if (g_keysHeld[KeyAlt] || g_keysPressed[KeyAlt]) {
        if (g_keysPressed[KeyAlt])
            m_altState = 1;
        // Any press beyond Alt's own counts as another key: Alt and F going down in one frame give
        // a count of 2, so the state becomes 2.
        if (input.m_keysPressedCount > (g_keysPressed[KeyAlt] ? 1 : 0))
            m_altState = 2;
    } else if (g_keysHeld[KeyShift] || g_keysHeld[KeyCtrl] || !input.m_hasFocus) {
        // The context menu goes too: shown without the focus it would take the
        // keys that the focused widget acts on.
        Close();
        m_contextMenu = nullptr;
    }
}

bool MenuBar::AdvanceSelection()
{
    InputManager& input = *g_inputManager;
    Menu* hovered = TitleUnderMouse();
    bool moved = input.m_dx || input.m_dy;
    if (hovered && hovered != m_selectedMenu)
        RequestRender();
    // With the focus, Left and Right move to the neighbouring title, and the pointer changes the
    // title only when it moves, so a resting mouse does not undo the arrows. Without the focus,
    // the selection follows the hover and is dropped when nothing is hovered or open.
    if (HasFocus()) {
        for (int step : {-1, 1}) {
            if (g_keysPressed[step < 0 ? KeyLeft : KeyRight]) {
                m_selectedMenu = NeighbourMenu(m_selectedMenu, step);
                m_selectedMenu->m_highlight = 0;
            }
        }
        if (hovered && moved)
            m_selectedMenu = hovered;
    } else if (hovered) {
        m_selectedMenu = hovered;
    } else if (!m_menuOpen) {
        m_selectedMenu = nullptr;
        return true;
    }
    bool loneAltReleased = g_keysReleased[KeyAlt] && m_altState == 1;
    bool clicked = input.m_buttonClicked[MouseLeft];
    bool insideOpenMenu = m_menuOpen && m_selectedMenu->MouseInside();
    // The menus close on a lone Alt with the focus, on a click away from the titles and the open
    // menu, or on a click on the open menu's own title.
    if ((HasFocus() && loneAltReleased) ||
        (clicked && ((!hovered && !insideOpenMenu) || (m_menuOpen && hovered == m_selectedMenu)))) {
        Close();
        m_contextMenu = nullptr;
        return false;
    }
    // A lone Alt without the focus takes it and goes back to the first title.
    if (loneAltReleased) {
        TakeFocus();
        m_selectedMenu = m_menus.GetData(0);
    }
    if (!m_menuOpen)
        AdvanceClosedMenu(hovered);
    else
        m_selectedMenu->Advance();
    return true;
}

// A title is highlighted and its menu closed: a click on a title opens it; with
// the focus, a title's first letter, Up, Down or Enter open one. Keys and
// letters count only while the bar has the focus, so that typing into a
// document with the mouse resting on the bar opens nothing.
void MenuBar::AdvanceClosedMenu(Menu* hovered)
{
    InputManager& input = *g_inputManager;
    if (input.m_buttonClicked[MouseLeft] && hovered) {
        // A click opens the menu with nothing highlighted.
        OpenMenu(m_selectedMenu, -1);
        TakeFocus();
        return;
    }
    if (!HasFocus())
        return;
    for (int i = 0; i < input.m_frameCharCount; ++i) {
        if (Menu* menu = MenuOfFirstLetter(input.m_frameChars[i])) {
            OpenMenu(menu, 0);
            return;
        }
    }
    if (g_keysPressed[KeyUp] || g_keysPressed[KeyDown] || g_keysPressed[KeyEnter])
        OpenMenu(m_selectedMenu, 0);
}

void MenuBar::AdvanceContextMenu()
{
    if (!m_contextMenu)
        return;
    InputManager& input = *g_inputManager;
    // A click outside the context menu closes it. A click inside is not forwarded, so the menu
    // skips the press frame and acts on the release.
    if (input.m_buttonClicked[MouseLeft] || input.m_buttonClicked[MouseRight]) {
        if (!m_contextMenu->MouseInside()) {
            Close();
            m_contextMenu = nullptr;
        }
        return;
    }
    m_contextMenu->Advance();
}

// The main window's client area; without a window, the back buffer drawn into.
int MenuBar::ClientWidth() const
{
    return g_windowManager ? g_windowManager->m_width : g_backBuffer ? g_backBuffer->Width() : 0;
}

int MenuBar::ClientHeight() const
{
    return g_windowManager ? g_windowManager->m_height : g_backBuffer ? g_backBuffer->Height() : 0;
}

void MenuBar::Render()
{
    ProfileSection section("MenuBar");
    if (!g_guiManager || !g_propFont)
        return;
    GuiManager& gui = *g_guiManager;
    // The clip covers the whole client area, so the drop-downs can draw below the bar's own
    // rectangle.
    SetClipRect(0, 0, ClientWidth(), ClientHeight());
    if (g_inputManager && g_inputManager->m_mouseY < m_height)
        gui.m_cursorShape.SetShape(CursorArrow);
    DrawRectFilled(m_left, m_top, m_width, m_height, gui.m_frameColour);
    if (m_selectedMenu)
        DrawRectFilled(m_selectedMenu->m_titleLeft - Scaled(8), Scaled(2),
                       m_selectedMenu->m_titleRight - m_selectedMenu->m_titleLeft + Scaled(16),
                       m_height + Scaled(3), gui.m_selectionBlockColour);
    for (int i = 0; i < m_menus.Size(); ++i) {
        Menu* menu = m_menus.GetData(i);
        SetTextColour(menu == m_selectedMenu ? gui.m_textColourNormal : gui.m_textColourFrame);
        g_propFont->DrawText(menu->m_titleLeft, Scaled(3), menu->m_title, INT_MAX);
        // The underline marks the title's first character, whose first byte AddMenu binds with
        // Alt.
        int underline = MenuTextWidth(menu->m_title, FirstCharacterLength(menu->m_title));
        DrawRectFilled(menu->m_titleLeft, MenuFontHeight() + Scaled(2), underline, Scaled(1),
                       gui.m_textColourFrame);
    }
    // The drop-down and then the context menu are drawn after the titles, so the context menu ends
    // up on top.
    if (m_selectedMenu && m_menuOpen)
        m_selectedMenu->Render();
    if (m_contextMenu)
        m_contextMenu->Render();
    SetTextColour(gui.m_textColourFrame);
    g_propFont->DrawTextF(ClientWidth() - Scaled(41), m_top, "FPS: %d", g_frameRateCounter.GetFrameRate());
}
