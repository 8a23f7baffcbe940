// The named commands that key bindings, menus and scripts send to the current document.
#include "document/Document.h"

#include "core/CommandReceiver.h"
#include "core/StringHelpers.h"
#include "document/DocumentServices.h"

namespace {

struct CursorCommand {
    const char* rest;
    void (*move)(Document* document, bool select);
};

const CursorCommand kCursorCommands[] = {
    {"Up", [](Document* d, bool s) { d->CursorUp(s); }},
    {"Down", [](Document* d, bool s) { d->CursorDown(s); }},
    {"Left", [](Document* d, bool s) { d->CursorLeft(s); }},
    {"Right", [](Document* d, bool s) { d->CursorRight(s); }},
    {"WordLeft", [](Document* d, bool s) { d->CursorWordLeft(s); }},
    {"WordRight", [](Document* d, bool s) { d->CursorWordRight(s); }},
    {"Home", [](Document* d, bool s) { d->CursorHome(s); }},
    {"End", [](Document* d, bool s) { d->CursorEnd(s); }},
    {"Top",
     [](Document* d, bool s) {
         // Clearing the sticky column makes the next Up or Down measure its column from the new
         // cursor position rather than reuse the column remembered from earlier vertical moves.
         d->m_stickyColumn = -1;
         d->SetCursor(0, 0, s);
     }},
    {"Bottom", [](Document* d, bool s) { d->CursorBottom(s); }},
};

// Matched against the whole command name; the action gets the argument string, which HandleCommand
// has already turned from null into an empty string.
struct EditCommand {
    const char* name;
    void (*action)(Document* document, const char* args);
};

const EditCommand kEditCommands[] = {
    {"IndentBlock", [](Document* d, const char*) { d->IndentBlock(); }},
    {"UnindentBlock", [](Document* d, const char*) { d->UnindentBlock(); }},
    {"Cut", [](Document* d, const char*) { d->Cut(); }},
    {"Copy", [](Document* d, const char*) { d->Copy(); }},
    {"Delete",
     [](Document* d, const char*) {
         // DeleteInColumns returns false when column mode is off or nothing is selected;
         // DeleteSelection then handles the stream case, or deletes the character at the cursor
         // when there is no selection.
         if (!d->DeleteInColumns())
             d->DeleteSelection();
     }},
    {"Replace", [](Document* d, const char* args) { d->Replace(args); }},
    {"ToggleColumnMode", [](Document* d, const char*) { d->m_columnMode = !d->m_columnMode; }},
    {"Insert", [](Document* d, const char* args) { d->InsertText(args); }},
    {"Paste", [](Document* d, const char*) { d->Paste(); }},
    {"Redo", [](Document* d, const char*) { d->UndoOrRedoCommand(true); }},
    {"Save", [](Document* d, const char*) { d->Save(); }},
    {"SelectAll", [](Document* d, const char*) { d->SelectAll(); }},
    {"Undo", [](Document* d, const char*) { d->UndoOrRedoCommand(false); }},
    {"ToggleBookmark",
     [](Document* d, const char*) { GetDocumentServices()->ToggleBookmark(d->GetPath(), d->m_cursorY); }},
    {"GotoBookmark",
     [](Document* d, const char* args) { d->GotoBookmark(GetBoolArg(args, "backwards", false)); }},
    {"GotoLine", [](Document* d, const char* args) { d->GotoLine(args); }},
    {"ToggleComment", [](Document* d, const char*) { d->ToggleComment(); }},
    {"ToggleOverwrite", [](Document* d, const char*) { d->m_overwrite = !d->m_overwrite; }},
    {"ConvertToDos", [](Document* d, const char*) { d->ConvertLineEnding(LineEnding::Dos); }},
    {"ConvertToUnix", [](Document* d, const char*) { d->ConvertLineEnding(LineEnding::Unix); }},
    {"Print", [](Document* d, const char*) { d->Print(); }},
};

}

// Commands beginning with "Cursor", "Get" and "Set" are tested in that order,
// so any command beginning with "Get" or "Set" counts as handled.
char* Document::HandleCommand(const char* command, const char* args)
{
    // Null arguments become an empty string so GetBoolArg and every action can read them without
    // checking.
    if (!args)
        args = "";
    // The select flag is parsed for every command, but only the cursor and Set commands use it.
    bool select = GetBoolArg(args, "select", false);
    // The offset 6 is the length of "Cursor", so "CursorWordLeft" looks up "WordLeft"; an unknown
    // cursor name returns nullptr, not g_nothing.
    if (StartsWithNoCase(command, "Cursor"))
        return HandleCursorCommand(command + 6, select);
    if (StartsWithNoCase(command, "Get"))
        return HandleGetCommand(command + 3);
    if (StartsWithNoCase(command, "Set"))
        return HandleSetCommand(command + 3, args, select);
    // Edit commands compare the whole name without regard to case, and a match returns g_nothing.
    for (const EditCommand& edit : kEditCommands) {
        if (EqualsNoCase(command, edit.name)) {
            edit.action(this, args);
            return g_nothing;
        }
    }
    // Anything that is not a cursor, Get, Set or edit command goes on to HandleLineCommand, whose
    // result is returned unchanged.
    return HandleLineCommand(command);
}

char* Document::HandleCursorCommand(const char* rest, bool select)
{
    // The table is searched in order and the first entry whose name equals the rest, ignoring
    // case, runs.
    for (const CursorCommand& cursor : kCursorCommands) {
        if (EqualsNoCase(rest, cursor.rest)) {
            cursor.move(this, select);
            return g_nothing;
        }
    }
    return nullptr;
}

// Known names return a newly built string (or, for SelectionBlock, a malloc'd block that is null
// without a selection); an unknown name returns g_nothing.
char* Document::HandleGetCommand(const char* rest)
{
    if (EqualsNoCase(rest, "Filename"))
        return NewStr(GetPath());
    if (EqualsNoCase(rest, "SelectionBlock"))
        return GetSelectionBlock();
    if (EqualsNoCase(rest, "CursorX"))
        return IntToNewStr(m_cursorX);
    if (EqualsNoCase(rest, "CursorY"))
        return IntToNewStr(m_cursorY);
    if (EqualsNoCase(rest, "TabsAsSpaces"))
        return NewStr(GetTabsAsSpaces() ? "1" : "0");
    if (EqualsNoCase(rest, "TabSize"))
        return IntToNewStr(m_tabSize);
    return g_nothing;
}

char* Document::HandleSetCommand(const char* rest, const char* args, bool select)
{
    // Unknown Set names do nothing and still return g_nothing, like the known ones.
    if (EqualsNoCase(rest, "Highlighter"))
        SetHighlighter(args);
    else if (EqualsNoCase(rest, "CursorPos"))
        SetCursor(GetIntArg(args, "x", 0), GetIntArg(args, "y", 0), select);
    return g_nothing;
}

// Undo and Redo move the cursor to where the step took effect; a step that only
// changed the line ending leaves it where it is.
void Document::UndoOrRedoCommand(bool redo)
{
    // Undo and Redo start from the current cursor and overwrite x and y with where the step
    // applied; when they return false the cursor is left alone.
    int x = m_cursorX;
    int y = m_cursorY;
    if (!(redo ? Redo(&x, &y) : Undo(&x, &y)))
        return;
    // SetCursor with select false clamps the place into the text and drops any selection.
    SetCursor(x, y, false);
    GetDocumentServices()->SetScrollMargin(m_view, 0.1f);
}
