#pragma once
// The text of one open file as a list of lines, with the cursor, the selection,
// the undo history and the per-document editing settings. Every change to the
// text goes through Insert and Delete, which record what they did for undo.
//
// Positions are (x, y): y the line index, x a byte index into the line from 0 up
// to and including its length. Characters are UTF-8 sequences; cursor moves and
// columns step over whole sequences, and a byte that starts no valid sequence
// counts as one character.
#include "core/LinkedList.h"
#include "document/DocumentColumnCache.h"
#include "document/DocumentLineList.h"
#include "document/UndoRecord.h"
#include "platform/FileDetails.h"

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>
#include <climits>
#include <cstdio>

class DocView;
class DocumentLoadJob;
class HighlighterLanguage;

enum class LineEnding {
    Unix = 0,  // LF
    Dos = 1,   // CR LF
};

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Lines: bytes without line breaks, possibly with NULs inside; each is followed by a NUL.
    int GetLineCount() { return m_lines.Size(); }
    const char* GetLine(int y) { return m_lines.Text(y).text; }
    int GetLineLength(int y) { return m_lines.Text(y).length; }

    // Primitives with and without undo recording.
    void Insert(int x, int y, char ch);
    void Delete(int x, int y);
    void InsertNoUndo(int x, int y, char ch);
    char DeleteNoUndo(int x, int y);

    void BeginUndoGroup();
    void EndUndoGroup();
    // Undo and redo one step; *x and *y receive the resulting position, left
    // unchanged when the step only changed the line ending.
    bool Undo(int* x, int* y);
    bool Redo(int* x, int* y);
    bool IsModified() const;

    char CharAt(int x, int y);
    void ClampPosition(int* x, int* y);

    void SetCursor(int x, int y, bool select);
    bool CursorLeft(bool select);
    bool CursorRight(bool select);
    void CursorWordLeft(bool select);
    void CursorWordRight(bool select);
    void CursorUp(bool select);
    void CursorDown(bool select);
    void CursorHome(bool select);
    void CursorEnd(bool select);
    void CursorTop(bool select);
    void CursorBottom(bool select);
    void SelectAll();
    // The selection's fixed end, kept on an existing line; the view sets it
    // where a mouse press lands.
    void SetAnchor(int x, int y)
    {
        m_anchorX = x;
        m_anchorY = y < GetLineCount() ? y : GetLineCount() - 1;
    }
    // A selection from (x, y) to the cursor, or none.
    void BeginSelection(int x, int y)
    {
        SetAnchor(x, y);
        m_selecting = true;
    }
    void EndSelection() { m_selecting = false; }
    bool IsSelecting() const { return m_selecting; }
    void SetColumnMode(bool on) { m_columnMode = on; }
    // Up and Down start again from the cursor's own column.
    void ForgetStickyColumn() { m_stickyColumn = -1; }

    // Both walk from the nearest remembered column of the line (DocumentColumnCache),
    // so that asking again about a long line costs a bounded walk.
    int VisualColumn(int x, int y);
    // *startColumn (optional) receives the first column of the character found.
    int ColumnToIndex(int column, int y, int* startColumn = nullptr);
    // Display columns of the whole line, remembered until the line changes.
    int DisplayLength(int y);
    // Characters before index x of line y (x itself for ASCII text).
    int CharacterColumn(int x, int y);
    // Byte index of character number `column` of line y, or its length when shorter.
    int IndexOfCharacter(int column, int y);

    // Normalised corners; in column mode x1 and x2 are the block's left and right
    // character columns (IndexOfCharacter turns them into indices on each line).
    bool GetSelection(int* x1, int* y1, int* x2, int* y2);
    int GetSelectionLength();
    char* GetSelectionBlock();
    // Heap copy of the range, lines concatenated without separator; *length
    // (optional) receives its byte count. Empty for an invalid range.
    char* GetText(int x1, int y1, int x2, int y2, int* length = nullptr);

    int WordStart(int x, int y);
    int WordEnd(int x, int y);
    // Heap copy of the word at the position; empty when not on a word character.
    char* GetWordAt(int x, int y);

    // One match of a compiled pattern in one line; ovector as for pcre_exec
    // (pairs of ints, ovectorSize a multiple of 3). The result is the match's
    // count of pairs, 0 when the ovector is too small, -1 when nothing matched,
    // and the matcher's error code (below -1, such as PCRE2_ERROR_MATCHLIMIT)
    // when it gave up; FindInDocument then stops at that line.
    int FindInLine(pcre2_code* pattern, int line, int start, bool backwards, int* ovector, int ovectorSize);
    int FindInDocument(pcre2_code* pattern, int x, int y, bool backwards, int* ovector, int ovectorSize,
                       int* lineFound);
    // Looks at most `maxLines` lines and `maxBytes` bytes away from (x, y).
    bool FindMatchingBrace(int x, int y, int maxLines, int* foundX, int* foundY, int maxBytes = INT_MAX);

    // Files.
    bool Load(const char* path);
    // Load's work after the bytes are read: the job is run to its end first,
    // and its bytes become the text when it read the whole file.
    bool FinishLoad(DocumentLoadJob* job);
    // Replaces the text with these bytes, split into lines as Load splits a
    // file's, keeping the path and what is known of the file on disk. The undo
    // history starts again from this text, which counts as unsaved.
    void RestoreText(const char* bytes, size_t length);
    bool Write();
    bool Save();
    void SetPath(const char* path);
    // Cheap enough for every frame: what the file update watcher saw, with one
    // stat of the file where the watcher has not caught up yet. A deleted file
    // counts as changed.
    bool HasChangedOnDisk();
    // Before the file is overwritten or reloaded: a fresh stat, and the file's
    // bytes where its times cannot tell (a rewrite within their resolution, or
    // one that kept the old time, as cp -p and rsync -t do).
    bool ChangedOnDiskNow();
    // The document came from (or was written to) a file that is gone now.
    bool IsDeletedOnDisk();
    void ConvertLineEnding(LineEnding mode);
    void ReadTabSize();
    bool GetTabsAsSpaces();
    bool SetHighlighter(const char* name);
    const char* GetPath() const { return m_fileDetails.GetFullPath(); }

    // Editing commands.
    void HandleTyping();
    void HandleTypedText(const char* text, int length);
    void InsertText(const char* text);
    void DeleteSelection();
    void Copy();
    void Cut();
    void Paste();
    void Replace(const char* text);
    void IndentBlock();
    void UnindentBlock();
    void ToggleComment();
    void GotoLine(const char* text);
    // The next bookmark after the cursor line, or with `backwards` the one before
    // it; past the last (or first) one the search wraps round.
    void GotoBookmark(bool backwards = false);
    void Print();
    // Line and word commands, each one undo step.
    void DeleteWordLeft();
    void DeleteWordRight();
    void DeleteLines();
    void DuplicateLinesOrSelection();
    void SelectLines();
    void MoveLines(int direction);
    void JoinLines();
    // A column selection edited on every one of its lines: typed text,
    // Backspace and Delete. False when there is no column selection.
    bool TypeInColumns(const char* bytes, int count);
    bool BackspaceInColumns();
    bool DeleteInColumns();
    // Looks at the leading blanks of the first lines and, when they tell,
    // uses tabs or spaces and the indent width they show (unless the setting
    // "DetectIndentation" is 0).
    void DetectIndentationFromText();
    // Null for an unknown command, the shared "nothing", or a heap string for the caller.
    char* HandleCommand(const char* command, const char* args);
    // The line and word commands above by name; null for another name.
    char* HandleLineCommand(const char* command);
    // The "Undo" and "Redo" commands: the step, then the cursor to its position.
    void UndoOrRedoCommand(bool redo);

    DocumentLineList m_lines;
    // The bytes of the file last loaded (or text restored), which unedited lines borrow.
    char* m_loadedText = nullptr;
    // Why the last Load failed, for the message that reports it; empty after a good one.
    const char* LoadError() const { return m_loadError; }
    // Files (or restored texts) longer than this are refused; tests lower it.
    size_t m_maxLoadBytes = kMaxLoadBytes;
    static constexpr size_t kMaxLoadBytes = size_t(1) << 30;
    // Grows with every change of the text (the crash journal looks for new ones).
    uint64_t m_changeCount = 0;
    bool m_declinedSave = false;
    FileDetails m_fileDetails;
    LineEnding m_lineEnding = LineEnding::Unix;
    // The file as last read or written: its stamp, when that was taken, and the
    // hash of its bytes (unknown for files too large to hash).
    FileStamp m_diskStamp;
    int64_t m_stampSeconds = 0;
    int64_t m_stampNanoseconds = 0;
    uint64_t m_diskHash = 0;
    bool m_diskHashKnown = false;
    // The errno of the last failed Write (0 after a good one).
    int m_saveError = 0;
    bool m_forceNewUndoRecord = true;
    bool m_inUndoGroup = false;
    LinkedList<UndoRecord*> m_undoRecords;
    int m_undoPos = -1;
    int m_savedUndoPos = -1;
    DocView* m_view = nullptr;
    int m_stickyColumn = -1;
    int m_cursorX = 0;
    int m_cursorY = 0;
    bool m_overwrite = false;
    bool m_columnMode = false;
    bool m_selecting = false;
    int m_anchorX = 0;
    int m_anchorY = 0;
    int m_tabSize = 4;
    // What the file's own indentation showed: -1 nothing, 0 tabs, 1 spaces.
    int m_detectedTabsAsSpaces = -1;
    HighlighterLanguage* m_language = nullptr;

private:
    char m_loadError[160] = "";
    DocumentColumnCache m_columnCache;
    int64_t m_lastBraceSteps = 0;

public:
    // Characters the last VisualColumn or ColumnToIndex stepped over (for tests).
    long long LastColumnSteps() const { return m_columnCache.LastSteps(); }
    long long TotalColumnSteps() const { return m_columnCache.TotalSteps(); }
    // Bytes the last FindMatchingBrace looked at at most (for tests).
    int64_t LastBraceSteps() const { return m_lastBraceSteps; }

private:
    LineText Line(int y) { return m_lines.Text(y); }
    // GetSelection with the column-mode block corners turned into byte indices.
    bool GetSelectionStream(int* x1, int* y1, int* x2, int* y2);
    void DestroyLines();
    // Inserts the byte into the line without splitting it, whatever it is.
    void InsertByteNoUndo(int x, int y, char ch);
    // Splits borrowed line y at x into two lines of their own.
    void SplitBorrowedLine(int y, int x);
    UndoRecord* NewUndoRecord(UndoKind kind);
    // The record at m_undoPos when it is the last one and may be continued.
    UndoRecord* ContinuableRecord(UndoKind kind);
    void UndoRecordText(UndoRecord* record, int* x, int* y);
    void RedoRecordText(UndoRecord* record, int* x, int* y);
    // Bytes of the character at (x, y); 0 at the end of the line.
    int CharLengthAt(int x, int y);
    bool IsSpaceAt(int x, int y);
    // Takes the size; one outside 1 … 20 is reported and 4 is used instead.
    void UseTabSize(int size);
    // Makes the text's lines borrow from it; the document takes the block over.
    // lineFeeds, when known, is the count of line feeds in the text.
    void TakeLoadedText(char* text, size_t length, size_t lineFeeds = 0);
    void RememberDiskState(const FileStamp& stamp, uint64_t hash, bool hashKnown);
    void ChooseLanguage(const char* path);
    void ShowSaveError();
    // Inserts the character with undo and moves the cursor after it.
    void InsertAtCursor(char ch);
    // Deletes the character (whole UTF-8 sequence) at the cursor with undo.
    void DeleteCharAtCursor();
    void BackspaceAtCursor();
    void InsertTextInColumns(const char* text);
    // Deletes the bytes from (x1, y1) up to (x2, y2), line breaks included.
    void DeleteRange(int x1, int y1, int x2, int y2);
    // Inserts the bytes at (x, y), an LF breaking the line; answers the end position.
    void InsertBytes(int* x, int* y, const char* bytes, int length);
    // The first and last line touched by the selection, or the cursor's line.
    void SelectedLineRange(int* first, int* last);
    // Pads line y with spaces up to `column` characters.
    void PadLineTo(int y, int column);
    void ShiftLine(int* x, int* y, int direction);
    void ApplyColumnEdit(int column, int firstLine, int lastLine, bool anchorAtTop);
    void DeleteSelectedBlock(int x1, int y1, int x2, int y2);
    // Last line of the selected line range: y2, or y2 - 1 when x2 is 0.
    static int LastSelectedLine(int x2, int y2) { return x2 == 0 ? y2 - 1 : y2; }
    void AutoIndentNewLine();
    void TypeTab();
    void TypeCharacter(const char* bytes, int count);
    char* HandleCursorCommand(const char* rest, bool select);
    char* HandleGetCommand(const char* rest);
    char* HandleSetCommand(const char* rest, const char* args, bool select);
};

// An integer of the LocalSettings file, or the default while there is none (tests).
int LocalSettingInt(const char* key, int defaultValue);
