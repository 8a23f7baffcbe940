// Typing and the editing commands of a Document, built from Insert and Delete.
#include "document/Document.h"
#include "document/UndoGroupScope.h"

#include "core/GrowableArray.h"
#include "document/DocumentServices.h"
#include "document/HighlighterLanguage.h"
#include "core/Utf8Text.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Control bytes that can appear in typed text and are handled apart from ordinary characters.
const char kBackspace = 8;
const char kTab = 9;
const char kCarriageReturn = 13;
const char kDel = 127;

bool IsBlank(char ch)
{
    return isspace(static_cast<unsigned char>(ch)) != 0;
}

}

void Document::InsertAtCursor(char ch)
{
    Insert(m_cursorX, m_cursorY, ch);
    m_stickyColumn = -1;
    // A line-break byte moves the cursor to column 0 of the following line; any other byte moves
    // it one byte right.
    if (ch == '\n' || ch == '\r')
        SetCursor(0, m_cursorY + 1, false);
    else
        SetCursor(m_cursorX + 1, m_cursorY, false);
}

void Document::DeleteCharAtCursor()
{
    int count = CharLengthAt(m_cursorX, m_cursorY);
    // A zero length, as at the end of a line, still deletes one position; otherwise each byte of
    // the UTF-8 character is deleted at the same index as the later ones move down.
    if (count == 0)
        count = 1;
    for (int i = 0; i < count; ++i)
        Delete(m_cursorX, m_cursorY);
}

// Removes the character before the cursor. Its bytes go from the last to the
// first, so that a run of backspaces stays one undo record.
void Document::BackspaceAtCursor()
{
    // Backspace at the very start of the text does nothing.
    if (!CursorLeft(false))
        return;
    int count = CharLengthAt(m_cursorX, m_cursorY);
    if (count == 0)
        count = 1;
    for (int i = count - 1; i >= 0; --i)
        Delete(m_cursorX + i, m_cursorY);
}

void Document::HandleTyping()
{
    int length = 0;
    const char* text = GetDocumentServices()->GetTypedText(&length);
    HandleTypedText(text, length);
}

void Document::HandleTypedText(const char* text, int length)
{
    // Control bytes advance by one byte and other characters by their whole UTF-8 length; a DEL
    // byte is skipped without effect.
    for (int i = 0; i < length;) {
        char ch = text[i];
        int count = 1;
        if (ch == kBackspace) {
            // Backspace tries the column block first, then a stream selection, and only then the
            // character before the cursor.
            bool done = BackspaceInColumns();
            if (!done && m_selecting)
                DeleteSelection();
            else if (!done)
                BackspaceAtCursor();
        } else if (ch == kTab) {
            // Tab with a selection inserts nothing here.
            if (!m_selecting)
                TypeTab();
        } else if (ch == kCarriageReturn) {
            AutoIndentNewLine();
        } else if (ch != kDel) {
            count = Utf8CharLength(text, length, i);
            TypeCharacter(text + i, count);
        }
        i += count;
    }
}

void Document::TypeTab()
{
    if (!GetTabsAsSpaces()) {
        InsertAtCursor('\t');
        return;
    }
    // Always inserts at least one space, then fills to the next multiple of the tab size in
    // characters: with tab size 4, column 5 gets 3 spaces and column 4 gets 4.
    do {
        InsertAtCursor(' ');
    } while (CharacterColumn(m_cursorX, m_cursorY) % m_tabSize != 0);
}

void Document::TypeCharacter(const char* bytes, int count)
{
    // In column mode TypeInColumns does the whole edit; otherwise a selection is replaced by the
    // typed character.
    if (TypeInColumns(bytes, count))
        return;
    if (m_selecting)
        DeleteSelection();
    // Overwrite deletes the character under the cursor and inserts the new one in one undo group;
    // at a line end nothing is deleted.
    if (m_overwrite) {
        BeginUndoGroup();
        if (m_cursorX < GetLineLength(m_cursorY))
            DeleteCharAtCursor();
    }
    for (int i = 0; i < count; ++i)
        InsertAtCursor(bytes[i]);
    if (m_overwrite)
        EndUndoGroup();
}

// Enter: the new line gets the indentation width of the old one, written
// with tabs where whole tab widths fit (unless tabs become spaces).
void Document::AutoIndentNewLine()
{
    if (m_selecting)
        DeleteSelection();
    const char* line = GetLine(m_cursorY);
    int width = 0;
    // Spaces count 1 and tabs a full tab size each, whatever their place, so " \t" with tab size 4
    // gives a width of 5.
    for (int i = 0; line[i] == ' ' || line[i] == '\t'; ++i)
        width += line[i] == ' ' ? 1 : m_tabSize;

    Insert(m_cursorX, m_cursorY, kCarriageReturn);
    CursorRight(false);
    // CursorRight puts the cursor at the start of the new line; blanks carried over from after the
    // old cursor are removed before the new indentation goes in.
    while (IsBlank(CharAt(0, m_cursorY)))
        Delete(0, m_cursorY);
    bool spaces = GetTabsAsSpaces();
    // Whole tab widths become tabs unless tabs become spaces, the remainder spaces: width 9 with
    // tab size 4 gives two tabs and a space. Each insertion at column 0 is followed by CursorRight
    // so the cursor stays after the indentation.
    while (width > 0) {
        if (spaces || width < m_tabSize) {
            Insert(0, m_cursorY, ' ');
            width -= 1;
        } else {
            Insert(0, m_cursorY, '\t');
            width -= m_tabSize;
        }
        CursorRight(false);
    }
}

void Document::InsertText(const char* text)
{
    // The whole text is one undo step, and a CR followed by LF is inserted as the LF alone.
    UndoGroupScope group(this);
    if (m_columnMode) {
        InsertTextInColumns(text);
        return;
    }
    for (const char* at = text; *at; ++at) {
        if (at[0] == '\r' && at[1] == '\n')
            continue;
        InsertAtCursor(*at);
    }
}

// Each line of the text goes into the next row at the cursor's column; short
// rows are padded with spaces up to that column.
void Document::InsertTextInColumns(const char* text)
{
    // The cursor's character column is the column every later row starts at.
    int startColumn = CharacterColumn(m_cursorX, m_cursorY);
    int x = m_cursorX;
    for (const char* at = text; *at; ++at) {
        if (at[0] == '\r' && at[1] == '\n')
            continue;
        if (*at != '\n' && *at != '\r') {
            Insert(x++, m_cursorY, *at);
            continue;
        }
        // A line break moves to the next row instead of being inserted into the text.
        SetCursor(0, m_cursorY + 1, false);
        int y = m_cursorY;
        for (int missing = startColumn - CharacterColumn(GetLineLength(y), y); missing > 0; --missing)
            Insert(GetLineLength(y), y, ' ');
        x = IndexOfCharacter(startColumn, y);
        SetCursor(x, y, false);
    }
}

void Document::DeleteSelection()
{
    int x1, y1, x2, y2;
    // Without a selection, or with an empty one, the character at the cursor is deleted instead.
    if (!GetSelectionStream(&x1, &y1, &x2, &y2) || (x1 == x2 && y1 == y2)) {
        DeleteCharAtCursor();
        return;
    }
    {
        UndoGroupScope group(this);
        if (m_columnMode) {
            // Column mode needs the character columns, not the byte indices GetSelectionStream
            // gave, so the selection is read again; afterwards x1 becomes the byte index of the
            // left column.
            GetSelection(&x1, &y1, &x2, &y2);
            DeleteSelectedBlock(x1, y1, x2, y2);
            x1 = IndexOfCharacter(x1, y1);
        } else {
            // Each Delete at the start removes the byte or line break that has moved into it,
            // GetSelectionLength times.
            for (int count = GetSelectionLength(); count > 0; --count)
                Delete(x1, y1);
        }
    }
    // The selection flag is cleared first so SetCursor does not treat the move as selecting.
    m_selecting = false;
    SetCursor(x1, y1, false);
}

void Document::DeleteSelectedBlock(int left, int y1, int right, int y2)
{
    for (int y = y1; y <= y2; ++y) {
        // left and right are character columns, turned into byte indices separately on each line
        // because characters differ in byte length.
        int start = IndexOfCharacter(left, y);
        for (int count = IndexOfCharacter(right, y) - start; count > 0; --count)
            Delete(start, y);
    }
}

void Document::Copy()
{
    int x1, y1, x2, y2;
    if (!GetSelection(&x1, &y1, &x2, &y2))
        return;
    GrowableArray<char> buffer;
    for (int y = y1; y <= y2; ++y) {
        int start, end, padding = 0;
        if (m_columnMode) {
            start = IndexOfCharacter(x1, y);
            end = IndexOfCharacter(x2, y);
            int characters = CharacterColumn(GetLineLength(y), y);
            // Short rows are padded so every copied row is x2 - x1 wide: for columns 2 to 6, a
            // 4-character row gets 2 spaces and a 1-character row gets 4.
            padding = characters < x2 ? x2 - (characters > x1 ? characters : x1) : 0;
        } else {
            start = y == y1 ? x1 : 0;
            end = y == y2 ? x2 : GetLineLength(y);
        }
        const char* line = GetLine(y);
        for (int i = start; i < end; ++i)
            buffer.Push(line[i]);
        for (; padding > 0; --padding)
            buffer.Push(' ');
        if (y != y2)
            buffer.Push('\n');  // the Linux clipboard's line end, whatever the document's
    }
    // The terminating NUL is pushed and is included in the size handed to the clipboard.
    buffer.Push(0);
    GetDocumentServices()->SetClipboardText(buffer.Items(), buffer.Size());
}

void Document::Cut()
{
    // Cut without a selection does nothing, so it never deletes the character at the cursor.
    if (!m_selecting)
        return;
    Copy();
    DeleteSelection();
}

void Document::Paste()
{
    // The clipboard text is read before the selection is removed.
    const char* text = GetDocumentServices()->GetClipboardText();
    if (m_selecting)
        DeleteSelection();
    if (text)
        InsertText(text);
}

void Document::Replace(const char* text)
{
    // Removing the selection and inserting the text fall into one undo step; InsertText opens its
    // own group inside this one.
    UndoGroupScope group(this);
    int x1, y1, x2, y2;
    if (GetSelectionStream(&x1, &y1, &x2, &y2)) {
        for (int count = GetSelectionLength(); count > 0; --count)
            Delete(x1, y1);
        m_selecting = false;
        SetCursor(x1, y1, false);
    }
    InsertText(text);
}

void Document::IndentBlock()
{
    int x1, y1, x2, y2;
    if (!GetSelection(&x1, &y1, &x2, &y2))
        return;
    int lastLineOfText = GetLineCount() - 1;
    int last = LastSelectedLine(x2, y2);
    m_cursorX = 0;
    // The selection is widened to whole lines: the anchor goes to the start of the first line and
    // the cursor to the start of the line after the last, unless the selection ended at column 0
    // or on the last line of text.
    m_cursorY = x2 != 0 && y2 != lastLineOfText ? y2 + 1 : y2;
    m_anchorX = 0;
    m_anchorY = y1;
    m_selecting = true;

    // Tabs as spaces indent by a tab size of spaces, otherwise by one tab; empty lines are left
    // unindented.
    int spaces = GetTabsAsSpaces() ? m_tabSize : 0;
    {
        UndoGroupScope group(this);
        for (int y = y1; y <= last; ++y) {
            if (GetLineLength(y) == 0)
                continue;
            if (spaces == 0)
                Insert(0, y, '\t');
            for (int i = 0; i < spaces; ++i)
                Insert(i, y, ' ');
        }
    }
    // On the last line of text there is no following line, so the cursor goes to the end of that
    // line.
    if (x2 != 0 && y2 == lastLineOfText)
        m_cursorX = GetLineLength(y2);
}

void Document::UnindentBlock()
{
    int x1, y1, x2, y2;
    if (!GetSelectionStream(&x1, &y1, &x2, &y2))
        return;
    m_anchorX = x1;
    m_anchorY = y1;
    m_cursorX = x2;
    m_cursorY = y2;
    {
        UndoGroupScope group(this);
        for (int y = y1; y <= LastSelectedLine(x2, y2); ++y) {
            // Each line loses one leading tab, or else up to a tab size of leading spaces.
            if (CharAt(0, y) == '\t') {
                Delete(0, y);
                continue;
            }
            for (int i = 0; i < m_tabSize && CharAt(0, y) == ' '; ++i)
                Delete(0, y);
        }
    }
    m_anchorX = 0;
    if (m_cursorX != 0)
        m_cursorX = GetLineLength(m_cursorY);
}

void Document::ToggleComment()
{
    const SyntaxToken* comment = m_language ? m_language->m_lineComment : nullptr;
    int x1, y1, x2, y2;
    if (!comment || comment->m_length <= 0 || !GetSelection(&x1, &y1, &x2, &y2))
        return;
    const char* token = comment->m_text;
    int tokenLength = comment->m_length;
    int last = LastSelectedLine(x2, y2);
    if (last < y1)
        return;
    auto commented = [&](int y) {
        return GetLineLength(y) >= tokenLength && memcmp(GetLine(y), token, tokenLength) == 0;
    };
    // The first selected line decides: if it starts with the comment token every commented line
    // loses it, otherwise every line gets the token and a space.
    bool remove = commented(y1);
    for (int y = y1; y <= last; ++y) {
        if (!remove) {
            for (int i = 0; i < tokenLength; ++i)
                Insert(i, y, token[i]);
            Insert(tokenLength, y, ' ');
        } else if (commented(y)) {
            for (int i = 0; i < tokenLength; ++i)
                Delete(0, y);
            if (CharAt(0, y) == ' ')
                Delete(0, y);
        }
    }
    // Removing the token shortens lines, so cursor and anchor are clamped back into the text.
    ClampPosition(&m_cursorX, &m_cursorY);
    ClampPosition(&m_anchorX, &m_anchorY);
}

void Document::GotoLine(const char* text)
{
    DocumentServices* services = GetDocumentServices();
    // An empty argument opens a prompt that sends GotoLine back with the typed text.
    if (!text || !*text) {
        services->PromptCommandLine("Goto line:", "CurrentDoc", "GotoLine");
        return;
    }
    char message[300];
    if (isdigit(static_cast<unsigned char>(text[0]))) {
        long long parsed = strtoll(text, nullptr, 10);
        // A number beyond either end goes to the first or the last line.
        int line = parsed > GetLineCount() ? GetLineCount() : static_cast<int>(parsed);
        if (line < 1)
            line = 1;
        SetCursor(0, line - 1, false);
        services->SetScrollMargin(m_view, 0.3f);
    } else {
        snprintf(message, sizeof(message), "'%s' not a valid line number", text);
        services->ShowError(message);
    }
    services->FocusCurrentDocView();
}

// The last bookmark of the path in firstLine … lastLine - 1, or -1.
static int FindLastBookmark(DocumentServices* services, const char* path, int firstLine, int lastLine)
{
    int last = -1;
    // The search starts again after each bookmark found, so the last one in the range is kept; a
    // negative result ends the loop.
    for (int line = services->FindBookmark(path, firstLine, lastLine); line >= 0;
         line = services->FindBookmark(path, line + 1, lastLine))
        last = line;
    return last;
}

void Document::GotoBookmark(bool backwards)
{
    DocumentServices* services = GetDocumentServices();
    int line;
    if (backwards) {
        // Going back takes the nearest bookmark above the cursor, then wraps to the last one from
        // the cursor's line down.
        line = FindLastBookmark(services, GetPath(), 0, m_cursorY);
        if (line < 0)
            line = FindLastBookmark(services, GetPath(), m_cursorY, GetLineCount());
    } else {
        // Going forward takes the first bookmark below the cursor, then wraps to the first one
        // from the top down to the cursor's line.
        line = services->FindBookmark(GetPath(), m_cursorY + 1, GetLineCount());
        if (line < 0)
            line = services->FindBookmark(GetPath(), 0, m_cursorY + 1);
    }
    if (line < 0)
        return;
    // SetCursor clamps column 1 to 0 when the bookmarked line is empty.
    SetCursor(1, line, false);
    services->SetScrollMargin(m_view, 0.1f);
}

void Document::Print()
{
    DocumentServices* services = GetDocumentServices();
    // StartPrintJob returns an error text to show, or null when printing may go ahead, after which
    // each line is sent in order.
    if (const char* error = services->StartPrintJob(GetPath(), m_tabSize)) {
        char message[300];
        snprintf(message, sizeof(message), "Print error: %s", error);
        services->ShowError(message);
        return;
    }
    for (int y = 0; y < m_lines.Size(); ++y)
        services->PrintText(Line(y).text, Line(y).length);
    if (services->EndPrintJob())
        services->ShowMessage("Print job sent");
}
