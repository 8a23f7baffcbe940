/*
 * Lays out, drives and draws one drop-down menu. AddItem looks up the shortcut manager's binding
 * for the item's command, fills in the right-hand shortcut text and widens m_shortcutWidth.
 * SetRect then stacks the items as full rows or half-row separators and sizes the window from the
 * widest label plus that column. While the menu is open, the menu bar calls Advance each frame,
 * which moves m_highlight by arrow keys, pointer and hotkey letters and sends the chosen item's
 * command through ChooseItem. It also calls Render, which draws the frame, the highlight bar and
 * each item at the m_y offsets SetRect stored.
 */
#include "gui/Menu.h"

#include "app/MainLoop.h"
#include "core/StringHelpers.h"
#include "gui/GuiManager.h"
#include "gui/KeyCodes.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/MenuBar.h"
#include "gui/UiScale.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The bar is looked up by widget name on every call and cast; the result is null when there is no
// GUI manager or the widget of that name is not a MenuBar.
MenuBar* FindMenuBar()
{
    return g_guiManager ? dynamic_cast<MenuBar*>(g_guiManager->FindByName("MenuBar")) : nullptr;
}

}  // namespace

// Without g_propFont the height is 13, so layout still yields sizes before any font exists.
int MenuFontHeight()
{
    return g_propFont ? g_propFont->GetHeight() : 13;
}

// Without a font, each byte counts 7 pixels, so 3 bytes give 21.
int MenuTextWidth(const char* text, int length)
{
    return g_propFont ? g_propFont->GetTextWidth(text, length) : length * 7;
}

// The title is a heap copy, freed in the destructor.
Menu::Menu(const char* name, GuiWindow* owner) : GuiWindow(name, owner, 20, 20), m_title(NewStr(name)) {}

// A widget that goes away with its context menu still shown must not leave
// the menu bar holding it.
Menu::~Menu()
{
    if (MenuBar* bar = FindMenuBar())
        bar->ForgetWidget(this);
    // The menu owns its items from AddItem on, so they are deleted here before the title copy is
    // freed.
    m_items.EmptyAndDelete();
    free(m_title);
}

void Menu::AddItem(MenuItem* item)
{
    // The shortcut text is set before the item is stored, so m_shortcutWidth already covers it
    // when SetRect lays the menu out.
    SetShortcutText(item);
    m_items.PutDataAtEnd(item);
}

// The key of the binding that sends the same command, as "Alt+Ctrl+Shift+Key".
void Menu::SetShortcutText(MenuItem* item)
{
    // Separators have no full row and get no shortcut, and nothing is looked up before the
    // shortcut manager exists.
    if (!item->HasFullRow() || !g_keyboardShortcutManager)
        return;
    KeyBinding* binding =
        g_keyboardShortcutManager->FindBinding(item->m_objectName, item->m_command, item->m_args);
    if (!binding)
        return;
    // Any earlier shortcut text on the item is freed before the new copy replaces it.
    char text[64];
    binding->FormatShortcut(text, sizeof(text));
    free(item->m_shortcutText);
    item->m_shortcutText = NewStr(text);
    // The column only grows, so it holds the widest shortcut added so far: texts 40 and 55 pixels
    // wide leave 55.
    int width = MenuTextWidth(text, INT_MAX);
    if (width > m_shortcutWidth)
        m_shortcutWidth = width;
}

// x becomes m_titleLeft, the column items are drawn from, and each item's m_y is its offset below
// the menu top.
void Menu::SetRect(int x, int y, int, int)
{
    m_titleLeft = x;
    int rowHeight = MenuFontHeight() + Scaled(4);
    // A separator takes half a row, halved as at 96 dpi on a whole scale.
    int whole = IsUiScaleWhole() ? static_cast<int>(GetUiScale()) : 1;
    // Dividing by the whole scale first rounds the half row down to a multiple of it: at scale 2 a
    // 26-pixel row gives 26/2/2*2 = 12, while at a fractional scale a 17-pixel row gives 8.
    int halfRow = rowHeight / whole / 2 * whole;
    int rowY = 0;
    int lastY = 0;
    int widestLabel = 0;
    for (int i = 0; i < m_items.Size(); ++i) {
        MenuItem* item = m_items.GetData(i);
        // lastY keeps the top of the last item, so the height covers that row plus one font height
        // and a margin, whatever kind of item it is.
        item->m_y = lastY = rowY;
        rowY += item->HasFullRow() ? rowHeight : halfRow;
        int width = MenuTextWidth(item->m_label, INT_MAX);
        if (width > widestLabel)
            widestLabel = width;
    }
    // The width is the widest label plus the widest shortcut plus Scaled(30); the passed width and
    // height play no part.
    GuiWindow::SetRect(x, y, widestLabel + m_shortcutWidth + Scaled(30),
                       lastY + MenuFontHeight() + Scaled(9));
}

bool Menu::MouseInside() const
{
    if (!g_inputManager)
        return false;
    int x = g_inputManager->m_mouseX;
    int y = g_inputManager->m_mouseY;
    return x >= m_titleLeft && x < m_titleLeft + m_width && y >= m_top && y < m_top + m_height;
}

// Items without a command never match, and the first row whose band holds the pointer wins.
int Menu::ItemUnderMouse()
{
    if (!g_inputManager)
        return -1;
    int y = g_inputManager->m_mouseY;
    int fh = MenuFontHeight();
    for (int i = 0; i < m_items.Size(); ++i) {
        MenuItem* item = m_items.GetData(i);
        if (item->HasCommand() && y >= m_top + item->m_y + Scaled(7) &&
            y < m_top + item->m_y + fh + Scaled(11))
            return i;
    }
    return -1;
}

MenuItem* Menu::FindItemByHotkey(char ch)
{
    // Both letters go through unsigned char before tolower, so bytes above 127 are valid
    // arguments, and items whose hotkey letter is 0 are skipped.
    int wanted = tolower(static_cast<unsigned char>(ch));
    for (int i = 0; i < m_items.Size(); ++i) {
        MenuItem* item = m_items.GetData(i);
        char letter = item->HotkeyLetter();
        if (letter && tolower(static_cast<unsigned char>(letter)) == wanted)
            return item;
    }
    return nullptr;
}

void Menu::MoveHighlight(int step)
{
    int count = m_items.Size();
    // At least one item must have a command, or the do-while below would never stop.
    bool anyCommand = false;
    for (int i = 0; i < count && !anyCommand; ++i)
        anyCommand = m_items.GetData(i)->HasCommand();
    if (!anyCommand)
        return;
    int index = m_highlight;
    do {
        // Adding count keeps the index non-negative: from 0 with step -1 in 5 items, (0 - 1 + 5) %
        // 5 = 4, the last item.
        index = (index + step + count) % count;
    } while (!m_items.GetData(index)->HasCommand());
    m_highlight = index;
}

void Menu::ChooseItem(MenuItem* item)
{
    if (!item || !item->m_objectName)
        return;
    // The menus are closed and the context menu is dropped before the command is sent. A menu the
    // command opens is therefore not reset afterwards.
    if (MenuBar* bar = FindMenuBar()) {
        bar->Close();
        bar->m_contextMenu = nullptr;
    }
    // The command's result is not used here, only freed.
    FreeResult(SendCommand("MenuItem", item->m_objectName, item->m_command, item->m_args, true));
}

void Menu::Advance()
{
    if (!g_inputManager)
        return;
    InputManager& input = *g_inputManager;
    // Widgets underneath neither change the cursor nor take the mouse.
    if (!MouseOwner())
        SetMouseOwner(this);
    if (g_keysPressed[KeyUp])
        MoveHighlight(-1);
    else if (g_keysPressed[KeyDown])
        MoveHighlight(1);
    // When the pointer moves outside the menu, the highlight is cleared. When it moves inside, a
    // row with a command becomes highlighted, and a redraw is requested only if the highlight
    // changed.
    if ((input.m_dx || input.m_dy) && !MouseInside()) {
        m_highlight = -1;
    } else if (input.m_dx || input.m_dy) {
        int under = ItemUnderMouse();
        if (under >= 0 && under != m_highlight) {
            m_highlight = under;
            RequestRender();
        }
    }
    // The release chooses what lies under the pointer: when the pointer moved
    // in the frame of the press, which a context menu does not advance, the
    // highlight may still show an item the pointer has left.
    if (input.m_buttonReleased[MouseLeft])
        m_highlight = MouseInside() ? ItemUnderMouse() : -1;
    // A typed character that is an item's hotkey chooses that item at once and ends the frame,
    // ahead of Enter or a release.
    for (int i = 0; i < input.m_frameCharCount; ++i) {
        if (MenuItem* item = FindItemByHotkey(input.m_frameChars[i])) {
            ChooseItem(item);
            return;
        }
    }
    if (m_highlight >= 0 && (g_keysPressed[KeyEnter] || input.m_buttonReleased[MouseLeft])) {
        // The mouse is given back before the command runs.
        SetMouseOwner(nullptr);
        ChooseItem(m_items.GetData(m_highlight));
    }
}

void Menu::Render()
{
    if (!g_guiManager || !g_propFont)
        return;
    GuiManager& gui = *g_guiManager;
    int left = m_titleLeft;
    int top = m_top;
    int width = m_width;
    int height = m_height;
    int t = Scaled(1);
    // The edge is Scaled(1) pixels thick, drawn as one shrinking outline per pixel around a body
    // that starts Scaled(8) left of the item column.
    for (int i = 0; i < t; ++i)
        DrawBevelRect(left - Scaled(8) + i, top + i, width + 2 * t - 2 * i, height + 2 * t - 2 * i,
                      gui.m_frameShade1, gui.m_frameShade3);
    DrawRectFilled(left - Scaled(8) + t, top + t, width, height, gui.m_frameColour);
    if (g_inputManager) {
        int x = g_inputManager->m_mouseX;
        int y = g_inputManager->m_mouseY;
        // The arrow cursor is set only while the pointer is over the drawn frame.
        if (x > left - Scaled(8) && x < left - Scaled(8) + width + t && y > top && y < top + height + t)
            gui.m_cursorShape.SetShape(CursorArrow);
    }
    if (MenuItem* highlighted = m_items.GetData(m_highlight))
        DrawRectFilled(left - Scaled(6), top + Scaled(4) + highlighted->m_y, width - Scaled(3),
                       MenuFontHeight() + Scaled(4), gui.m_frameShade1);
    for (int i = 0; i < m_items.Size(); ++i)
        RenderItem(m_items.GetData(i), left, width);
}

// A tick two pixels thick in the margin left of the label: down two steps
// from (x, y), then up four.
void Menu::DrawCheckMark(int x, int y, const Colour& colour)
{
    for (int i = 0; i < 3; ++i)
        DrawRectFilled(x + Scaled(i), y + Scaled(i), Scaled(i + 1) - Scaled(i), Scaled(2), colour);
    for (int i = 1; i <= 5; ++i)
        DrawRectFilled(x + Scaled(2 + i), y + Scaled(2 - i), Scaled(3 + i) - Scaled(2 + i), Scaled(2),
                       colour);
}

// A label with its underlined letter and its shortcut, or an etched line.
void Menu::RenderItem(MenuItem* item, int left, int width)
{
    GuiManager& gui = *g_guiManager;
    int rowTop = m_top + Scaled(4) + item->m_y;
    // Separators are two one-pixel lines, the darker shade above the lighter one.
    if (!item->HasCommand()) {
        int t = Scaled(1);
        DrawRectFilled(left - t, rowTop + Scaled(3), width - Scaled(10), t, gui.m_frameShade3);
        DrawRectFilled(left - t, rowTop + Scaled(4), width - Scaled(10), t, gui.m_frameShade1);
        return;
    }
    SetTextColour(gui.m_textColourFrame);
    if (item->IsChecked())
        DrawCheckMark(left - Scaled(6), rowTop + MenuFontHeight() / 2, gui.m_textColourFrame);
    g_propFont->DrawText(left + Scaled(2), rowTop, item->m_label, INT_MAX);
    if (item->HotkeyLetter()) {
        // The underline's x is the width of the bytes before m_hotkeyIndex, and its length is the
        // width of that one byte.
        int before = MenuTextWidth(item->m_label, item->m_hotkeyIndex);
        int letter = MenuTextWidth(item->m_label + item->m_hotkeyIndex, 1);
        DrawRectFilled(left + Scaled(2) + before, rowTop + MenuFontHeight(), letter, Scaled(1),
                       gui.m_textColourFrame);
    }
    if (item->m_shortcutText)
        g_propFont->DrawTextRightF(left + width - Scaled(15), rowTop, "%s", item->m_shortcutText);
}
