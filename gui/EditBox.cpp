/*
 * Keeps the text in one heap buffer with its byte length, a cursor and an anchor; the selection is
 * the span between them, empty when they are equal. Every edit goes through Replace, which builds
 * a new buffer, and the caller then sets the cursor and anchor. The owner calls AdvanceBox each
 * frame: typing applies only while the owner is focused, and mouse handling only while the pointer
 * is inside the box. After a frame with typed characters the text is written to the widget
 * history.
 */
#include "gui/EditBox.h"

#include "gui/UiScale.h"
#include "core/Clock.h"
#include "platform/ConfigFile.h"
#include "core/StringHelpers.h"
#include "core/Utf8Text.h"
#include "gui/GuiManager.h"
#include "gui/TextCaret.h"
#include "gui/ToolkitDrawing.h"
#include "platform/Clipboard.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsWhite(char ch)
{
    return ch == ' ' || ch == '\t';
}

// The key is the owner's name directly followed by the box's name, in a malloc'd buffer that the
// destructor frees; with no owner it is the name alone, e.g. owner "Find" and name "Text" give
// "FindText".
char* HistoryKey(GuiWindow* owner, const char* name)
{
    const char* ownerName = owner ? owner->m_windowName : "";
    size_t size = strlen(ownerName) + strlen(name) + 1;
    char* key = static_cast<char*>(malloc(size));
    snprintf(key, size, "%s%s", ownerName, name);
    return key;
}

}  // namespace

EditBox::EditBox(const char* name, GuiWindow* owner)
    : GuiWindow(name, owner, 20, 20), m_historyKey(HistoryKey(owner, name))
{
    // Without a widget history the box starts empty; the cursor and anchor both go to the end, so
    // nothing is selected.
    const char* remembered = g_widgetHistory ? g_widgetHistory->GetString(m_historyKey, "") : "";
    m_text = NewStr(remembered);
    m_length = static_cast<int>(strlen(m_text));
    m_cursor = m_anchor = m_length;
}

EditBox::~EditBox()
{
    free(m_text);
    free(m_historyKey);
}

// Requires 0 <= start <= end <= m_length and leaves the cursor to the caller. Example: "abcd" with
// Replace(1, 3, "X", 1) gets newLength 4 - 2 + 1 = 3 and becomes "aXd".
void EditBox::Replace(int start, int end, const char* insert, int insertLength)
{
    int newLength = m_length - (end - start) + insertLength;
    char* text = static_cast<char*>(malloc(newLength + 1));
    memcpy(text, m_text, start);
    memcpy(text + start, insert, insertLength);
    memcpy(text + start + insertLength, m_text + end, m_length - end);
    text[newLength] = 0;
    free(m_text);
    m_text = text;
    m_length = newLength;
}

void EditBox::SetText(const char* text)
{
    free(m_text);
    // Null counts as empty; selecting all afterwards means the next typed character replaces the
    // whole text.
    m_text = NewStr(text ? text : "");
    m_length = static_cast<int>(strlen(m_text));
    SelectAll();
}

void EditBox::SelectAll()
{
    m_anchor = 0;
    m_cursor = m_length;
}

void EditBox::SetCursor(int position, bool extend)
{
    m_cursor = position < 0 ? 0 : position > m_length ? m_length : position;
    if (!extend)
        m_anchor = m_cursor;
    g_textCaret.Restart(GetHighResTime());
}

void EditBox::DeleteSelection()
{
    if (!HasSelection())
        return;
    int start = SelectionStart();
    Replace(start, SelectionEnd(), "", 0);
    m_cursor = m_anchor = start;
}

int EditBox::NextCharStart(int index) const
{
    return index >= m_length ? m_length : index + Utf8CharLength(m_text, m_length, index);
}

int EditBox::PreviousCharStart(int index) const
{
    return Utf8PreviousCharStart(m_text, m_length, index);
}

void EditBox::AdvanceBox()
{
    if (m_owner && m_owner->IsFocused())
        TypeCharacters();
    InputManager& input = *g_inputManager;
    if (ContainsPoint(input.m_mouseX, input.m_mouseY))
        HandleMouse();
    // The double-click hold ends once the left button is up, even when the pointer has left the
    // box and HandleMouse did not run.
    if (m_holdAfterDoubleClick)
        m_holdAfterDoubleClick = input.IsLeftHeld();
}

void EditBox::TypeCharacters()
{
    InputManager& input = *g_inputManager;
    // Enter may lead the owner to change this frame's characters; work on a copy.
    char typed[InputManager::kMaxChars];
    int count = input.m_frameCharCount;
    memcpy(typed, input.m_frameChars, count);
    for (int i = 0; i < count; ++i)
        TypeCharacter(typed[i]);
    if (count > 0 && g_widgetHistory)
        g_widgetHistory->SetString(m_historyKey, m_text);
}

void EditBox::TypeCharacter(char ch)
{
    switch (ch) {
    // Backspace removes the selection if there is one, else the whole UTF-8 sequence before the
    // cursor.
    case 8:
        if (HasSelection()) {
            DeleteSelection();
        } else if (m_cursor > 0) {
            int previous = PreviousCharStart(m_cursor);
            Replace(previous, m_cursor, "", 0);
            m_cursor = m_anchor = previous;
        }
        return;
    case 13:
        // Enter; the owner's reply is freed unread. Tab (9) and 127 are ignored below.
        FreeResult(
            SendCommand("EditBox", m_owner ? m_owner->m_windowName : "", "EditBoxReturn", nullptr, true));
        return;
    case 9:
    case 127:
        return;
    default:
        // Any other byte replaces the selection; a multi-byte character arrives as several bytes,
        // one per call.
        DeleteSelection();
        Replace(m_cursor, m_cursor, &ch, 1);
        m_cursor = m_anchor = m_cursor + 1;
    }
}

void EditBox::HandleMouse()
{
    InputManager& input = *g_inputManager;
    if (g_guiManager)
        g_guiManager->m_cursorShape.SetShape(CursorIBeam);
    if (m_holdAfterDoubleClick) {
        m_holdAfterDoubleClick = input.IsLeftHeld();
        return;
    }
    // The click places the cursor, WordStart moves it back to the word's start, and WordEnd,
    // scanned from there, extends the selection to the word's end; the hold flag then stops a drag
    // from replacing that selection.
    if (input.m_doubleClick) {
        SetCursor(CharIndexAtX(input.m_mouseX), false);
        SetCursor(WordStart(), false);
        SetCursor(WordEnd(), true);
        m_holdAfterDoubleClick = true;
    } else if (input.m_buttonClicked[MouseLeft]) {
        SetCursor(CharIndexAtX(input.m_mouseX), false);
    } else if (input.IsLeftHeld()) {
        SetCursor(CharIndexAtX(input.m_mouseX), true);
    }
}

// The first character boundary whose text before it is wider than the mouse's
// offset from the text (drawn 4 pixels in, with 4 more of slack).
int EditBox::CharIndexAtX(int x)
{
    if (!g_propFont)
        return m_length;
    // Example with m_left 0, Scaled(8) as 8 and prefix widths 0, 7, 14: x = 20 gives 12, first
    // below the width 14 at i = 2, so 2 is returned; past the text, m_length.
    for (int i = 0; i <= m_length; i = NextCharStart(i)) {
        if (x - m_left - Scaled(8) < g_propFont->GetTextWidth(m_text, i))
            return i;
        if (i == m_length)
            break;
    }
    return m_length;
}

// Returns the index after the first position, scanning back, that IsWordBoundary reports against
// the character before the cursor; 0 at the text's start.
int EditBox::WordStart()
{
    if (m_cursor == 0)
        return 0;
    char reference = CharAt(m_cursor - 1);
    int position = m_cursor - 2;
    while (position >= 0 && !IsWordBoundary(reference, m_text, position))
        --position;
    return position + 1;
}

int EditBox::WordEnd()
{
    char reference = CharAt(m_cursor + 1);
    int position = m_cursor;
    while (position < m_length && !IsWordBoundary(reference, m_text, position))
        ++position;
    return position;
}

void EditBox::WordLeft(bool extend)
{
    if (m_cursor == 0)
        return;
    // Steps back at least once and on until a boundary against the character first left of the
    // cursor; unless that character was blank, blanks directly to the left are passed too. Each
    // step goes through SetCursor, so extend holds throughout.
    char reference = CharAt(m_cursor - 1);
    do {
        SetCursor(PreviousCharStart(m_cursor), extend);
    } while (m_cursor > 0 && !IsWordBoundary(reference, m_text, m_cursor - 1));
    if (!IsWhite(reference))
        while (m_cursor > 0 && IsWhite(CharAt(m_cursor - 1)))
            SetCursor(m_cursor - 1, extend);
}

void EditBox::WordRight(bool extend)
{
    if (m_cursor >= m_length)
        return;
    char reference = CharAt(m_cursor + 1);
    do {
        SetCursor(NextCharStart(m_cursor), extend);
    } while (m_cursor < m_length && !IsWordBoundary(reference, m_text, m_cursor - 1));
    if (!IsWhite(reference))
        while (m_cursor + 1 < m_length && IsWhite(CharAt(m_cursor + 1)))
            SetCursor(m_cursor + 1, extend);
}

// movement is the command without its "cursor" prefix, compared without case; an unknown word
// moves nothing and returns false.
bool EditBox::MoveCursor(const char* movement, bool extend)
{
    if (EqualsNoCase(movement, "left"))
        SetCursor(PreviousCharStart(m_cursor), extend);
    else if (EqualsNoCase(movement, "right"))
        SetCursor(NextCharStart(m_cursor), extend);
    else if (EqualsNoCase(movement, "wordleft"))
        WordLeft(extend);
    else if (EqualsNoCase(movement, "wordright"))
        WordRight(extend);
    else if (EqualsNoCase(movement, "home"))
        SetCursor(0, extend);
    else if (EqualsNoCase(movement, "end"))
        SetCursor(m_length, extend);
    else
        return false;
    return true;
}

void EditBox::Copy()
{
    if (!HasSelection())
        return;
    int length = SelectionEnd() - SelectionStart();
    char* selected = NewStrN(m_text + SelectionStart(), length);
    SetClipboardText(selected, length + 1);
    free(selected);
}

void EditBox::Paste()
{
    // The selection is deleted even when the clipboard is empty; pasted text goes in as is and the
    // cursor ends after it.
    DeleteSelection();
    const char* clipboard = GetClipboardText();
    if (!clipboard)
        return;
    int length = static_cast<int>(strlen(clipboard));
    Replace(m_cursor, m_cursor, clipboard, length);
    m_cursor = m_anchor = m_cursor + length;
}

void EditBox::Delete()
{
    if (HasSelection()) {
        DeleteSelection();
    } else if (m_cursor < m_length) {
        Replace(m_cursor, NextCharStart(m_cursor), "", 0);
        m_anchor = m_cursor;
    }
}

char* EditBox::HandleCommand(const char*, const char* command, const char* args)
{
    if (!command)
        return nullptr;
    // E.g. "cursorWordLeft" with select true extends the selection one word left. An unknown
    // movement returns null; any other command, known or not, returns g_nothing.
    if (StartsWithNoCase(command, "cursor"))
        return MoveCursor(command + 6, GetBoolArg(args, "select", false)) ? g_nothing : nullptr;
    if (EqualsNoCase(command, "cut")) {
        Copy();
        DeleteSelection();
    } else if (EqualsNoCase(command, "copy")) {
        Copy();
    } else if (EqualsNoCase(command, "paste")) {
        Paste();
    } else if (EqualsNoCase(command, "delete")) {
        Delete();
    } else if (EqualsNoCase(command, "selectAll")) {
        SelectAll();
    }
    return g_nothing;
}

void EditBox::RenderBox(bool active)
{
    // Active only while the owner is focused and the program's window has input focus; otherwise
    // the text is drawn in frame shade 2 with no selection or caret.
    active = active && m_owner && m_owner->IsFocused() && g_inputManager && g_inputManager->m_hasFocus;
    GuiManager& gui = *g_guiManager;
    if (g_propFont) {
        int fontHeight = g_propFont->GetHeight();
        SetClipRect(m_left, m_top, m_width, m_height);
        if (active && HasSelection()) {
            // Selection and caret start 3 scaled pixels in, one left of the text drawn at 4, plus
            // the width of the text before the boundary.
            int x1 = m_left + Scaled(3) + g_propFont->GetTextWidth(m_text, SelectionStart());
            int x2 = m_left + Scaled(3) + g_propFont->GetTextWidth(m_text, SelectionEnd());
            DrawRectFilled(x1, m_top + Scaled(3), x2 - x1 + Scaled(1), fontHeight - Scaled(1),
                           gui.m_selectionBlockColour);
        }
        SetTextColour(active ? gui.m_textColourNormal : gui.m_frameShade2);
        g_propFont->DrawText(m_left + Scaled(4), m_top + Scaled(2), m_text, m_length);
        if (active)
            g_textCaret.Draw(m_left + Scaled(3) + g_propFont->GetTextWidth(m_text, m_cursor),
                             m_top + Scaled(2), Scaled(2), fontHeight, gui.m_textColourNormal,
                             TextCaret::Style::Bar);
    }
    const Colour& edge = active ? gui.m_frameShade1 : gui.m_frameShade3;
    int t = Scaled(1);
    DrawRectFilled(m_left, m_top + t, t, m_height - 2 * t, edge);
    DrawRectFilled(m_left, m_top + m_height - t, m_width, t, edge);
}
