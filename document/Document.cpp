/*
 * Holds the text as lines and edits it one byte at a time, keeping an undo history of merged
 * records. Insert and Delete put their byte in an UndoRecord, continuing the newest record while
 * typing or deleting runs on, then call the NoUndo primitives. Those primitives change the lines,
 * keep the column cache in step and notify the change listener. Undo and Redo replay records
 * through the same primitives, one group at a time, and where the saved position sits in the
 * history decides IsModified.
 */
#include "document/Document.h"

#include "core/FatalAssert.h"
#include "document/DocumentChangeListener.h"
#include "document/LineListener.h"
#include "platform/FileUpdateWatcher.h"

#include <cstdlib>

Document::Document()
{
    // The empty document is one empty line, so (0, 0) is a valid position.
    m_lines.Append(DocumentLine::Create("", 0, 0));
    ReadTabSize();
}

Document::~Document()
{
    // The watch is ended only for a document whose path has a directory part.
    if (m_fileDetails.GetDirectory()[0])
        g_fileUpdateWatcher.EndWatch(m_fileDetails.GetFullPath());
    DestroyLines();
    m_undoRecords.EmptyAndDelete();
    NotifyDocumentDestroyed(this);
}

void Document::DestroyLines()
{
    ++m_changeCount;
    NotifyDocumentChanged(this);
    // Lines may borrow bytes from m_loadedText, so they are cleared before that block is freed.
    m_lines.Clear();
    m_columnCache.Clear();
    free(m_loadedText);
    m_loadedText = nullptr;
}

UndoRecord* Document::NewUndoRecord(UndoKind kind)
{
    // The saved state lies in the redo part about to be dropped and can no longer be reached; -2
    // keeps IsModified true until a save sets it again. Example: saved at 3, undone to 1, then a
    // new edit.
    if (m_savedUndoPos > m_undoPos)
        m_savedUndoPos = -2;
    // A new edit drops every record that could still be redone.
    while (m_undoPos + 1 < m_undoRecords.Size()) {
        int last = m_undoRecords.Size() - 1;
        delete m_undoRecords.GetData(last);
        m_undoRecords.RemoveData(last);
    }
    UndoRecord* record = new UndoRecord(kind);
    // Inside a group only the first record starts it; Undo and Redo stop at group starts.
    record->m_groupStart = m_forceNewUndoRecord || !m_inUndoGroup;
    m_undoRecords.PutDataAtEnd(record);
    m_undoPos = m_undoRecords.Size() - 1;
    return record;
}

UndoRecord* Document::ContinuableRecord(UndoKind kind)
{
    // Only the newest record, with nothing to redo after it, may grow, and a forced break from
    // BeginUndoGroup or EndUndoGroup refuses it.
    if (m_undoPos < 0 || m_undoPos != m_undoRecords.Size() - 1 || m_forceNewUndoRecord)
        return nullptr;
    UndoRecord* record = m_undoRecords.GetData(m_undoPos);
    return record->m_kind == kind ? record : nullptr;
}

void Document::Insert(int x, int y, char ch)
{
    FatalAssert(y >= 0 && y < m_lines.Size(), "Document::Insert called with invalid 'y' argument");
    FatalAssert(x >= 0, "Document::Insert specified column < 0");
    if (y < 0 || y >= m_lines.Size() || x < 0)
        return;
    if (!FatalAssert(x <= Line(y).length, "Document::Insert specified column beyond end of line"))
        return;

    UndoRecord* record = ContinuableRecord(UndoKind::Insert);
    // Typing continues the record while each byte lands right after the previous one: 'a' at (5,
    // 2) then 'b' at (6, 2) gives text "ab" with m_x 6. A byte elsewhere, or on another line as
    // after a line break, starts a new record.
    if (!record || record->m_x != x - 1 || record->m_y != y) {
        record = NewUndoRecord(UndoKind::Insert);
        m_forceNewUndoRecord = false;
    }
    record->m_text.PushBack(ch);
    // m_x keeps the index of the last byte inserted; undoing deletes backwards from it.
    record->m_x = x;
    record->m_y = y;
    InsertNoUndo(x, y, ch);
}

void Document::InsertNoUndo(int x, int y, char ch)
{
    ++m_changeCount;
    NotifyDocumentChanged(this);
    // Either break byte splits the line, and neither is kept in the line's text.
    if (ch == '\n' || ch == '\r') {
        LineText text = Line(y);
        int restLength = text.length - x;
        // A line still borrowing loaded bytes is split into lines of its own instead of being
        // changed in place.
        if (m_lines.IsBorrowed(y)) {
            SplitBorrowedLine(y, x);
        } else {
            m_lines.Insert(y + 1, DocumentLine::Create(text.text + x, restLength, restLength));
            m_lines.Own(y)->RemoveBytes(x, restLength);
        }
        // Lines from y + 1 move down one in the cache before line y is told it lost everything
        // after x.
        m_columnCache.LinesShifted(y + 1, 1);
        m_columnCache.EditedAt(y, x, restLength, 0, Line(y).text, x);
        NotifyLineInserted(GetPath(), y);
        return;
    }
    InsertByteNoUndo(x, y, ch);
}

// Both parts of a borrowed line get their own storage: the shorter part is
// copied first, then the longer one takes its loaded bytes over when it is
// long (DocumentLine::TakeOver), or is copied too.
void Document::SplitBorrowedLine(int y, int x)
{
    LineText text = Line(y);
    char* bytes = const_cast<char*>(text.text);
    int restLength = text.length - x;
    DocumentLine* head = nullptr;
    DocumentLine* rest = nullptr;
    if (x < restLength) {
        head = DocumentLine::Create(bytes, x, x);
        rest = DocumentLine::TakeOver(bytes + x, restLength, restLength);
    } else {
        // The rest is copied before the head takes the bytes over, because the head's terminating
        // NUL is written at bytes[x], the rest's first byte.
        rest = DocumentLine::Create(bytes + x, restLength, restLength);
        head = DocumentLine::TakeOver(bytes, x, x);
        if (head)
            head->Text()[x] = 0;
    }
    // TakeOver may give null; that part is then copied instead.
    if (!head)
        head = DocumentLine::Create(bytes, x, x);
    if (!rest)
        rest = DocumentLine::Create(bytes + x, restLength, restLength);
    m_lines.Insert(y + 1, rest);
    m_lines.SetOwned(y, head);
}

void Document::InsertByteNoUndo(int x, int y, char ch)
{
    ++m_changeCount;
    NotifyDocumentChanged(this);
    // The list stores whatever InsertBytes returns in place of the owned line.
    m_lines.SetOwned(y, DocumentLine::InsertBytes(m_lines.Own(y), x, &ch, 1));
    LineText text = Line(y);
    m_columnCache.EditedAt(y, x, 0, 1, text.text, text.length);
}

char Document::DeleteNoUndo(int x, int y)
{
    ++m_changeCount;
    NotifyDocumentChanged(this);
    FatalAssert(x >= 0, "Document::DeleteNoUndo called with negative idx");
    if (x < 0 || y < 0 || y >= m_lines.Size())
        return 0;
    int length = Line(y).length;
    // At the line's end the next line is joined on; past the end, or on the last line, nothing is
    // deleted and 0 is returned.
    if (x >= length) {
        if (x > length || y + 1 >= m_lines.Size())
            return 0;
        LineText next = Line(y + 1);
        m_lines.SetOwned(y, DocumentLine::InsertBytes(m_lines.Own(y), length, next.text, next.length));
        m_lines.Remove(y + 1);
        m_columnCache.LinesShifted(y + 1, -1);
        LineText joined = Line(y);
        m_columnCache.EditedAt(y, length, 0, joined.length - length, joined.text, joined.length);
        NotifyLineRemoved(GetPath(), y);
        // '\r' tells the caller a line break was removed; Delete records it as LF.
        return '\r';
    }
    DocumentLine* line = m_lines.Own(y);
    char ch = line->Text()[x];
    line->RemoveBytes(x, 1);
    m_columnCache.EditedAt(y, x, 1, 0, line->Text(), line->length);
    return ch;
}

void Document::Delete(int x, int y)
{
    FatalAssert(x >= -1, "Document::Delete specified column < -1");
    bool lineExists = y >= 0 && y < m_lines.Size();
    FatalAssert(!lineExists || x <= Line(y).length, "Document::Delete specified column beyond end of line");
    if (x < -1 || !lineExists || x > Line(y).length)
        return;
    // Nothing to delete at the end of the text. A NUL byte inside a line is a
    // character like any other, so the deleted byte itself cannot tell.
    if (x == Line(y).length && y + 1 == m_lines.Size())
        return;
    // A joined line break is recorded as LF, which never occurs inside a line,
    // so that a CR byte kept inside a line is put back as a byte, not a break.
    bool join = x == Line(y).length;
    char ch = DeleteNoUndo(x, y);
    if (x < 0)
        return;
    if (join)
        ch = '\n';

    UndoRecord* record = ContinuableRecord(UndoKind::Delete);
    // Deleting continues the record on the same line at the same x (repeated forward deletes) or
    // one before it (repeated backspaces).
    if (!record || record->m_y != y || (record->m_x != x && record->m_x != x + 1)) {
        record = NewUndoRecord(UndoKind::Delete);
        m_forceNewUndoRecord = false;
    }
    // Bytes are kept so that inserting them in order at the final m_x rebuilds the text: removing
    // 'a' then 'b' at 3 stores "ba", and undo inserts 'b' then 'a' at 3, giving "ab".
    if (x == record->m_x)
        record->m_text.PushFront(ch);
    else
        record->m_text.PushBack(ch);
    record->m_x = x;
    record->m_y = y;
}

void Document::BeginUndoGroup()
{
    // The next record starts the group; later records join it until EndUndoGroup.
    m_forceNewUndoRecord = true;
    m_inUndoGroup = true;
}

void Document::EndUndoGroup()
{
    // The next edit starts a fresh record instead of continuing one from the group.
    m_inUndoGroup = false;
    m_forceNewUndoRecord = true;
}

bool Document::Undo(int* x, int* y)
{
    if (m_undoPos < 0)
        return false;
    NotifyDocumentChanged(this);  // also a line ending or the saved state
    for (;;) {
        UndoRecord* record = m_undoRecords.GetData(m_undoPos);
        --m_undoPos;
        // A LineEnding record keeps the old ending in m_x and the new one in m_y.
        if (record->m_kind == UndoKind::LineEnding)
            m_lineEnding = static_cast<LineEnding>(record->m_x);
        else
            UndoRecordText(record, x, y);
        // A step ends with its group-start record or at the oldest record.
        if (record->m_groupStart || m_undoPos < 0)
            return true;
    }
}

void Document::UndoRecordText(UndoRecord* record, int* x, int* y)
{
    int length = record->m_text.Length();
    if (record->m_kind == UndoKind::Delete) {
        for (int i = 0; i < length; ++i) {
            char ch = record->m_text.At(i);
            // '\n' marks a joined line break and splits the line again; any other byte, CR
            // included, goes back inside the line.
            if (ch == '\n')
                InsertNoUndo(record->m_x, record->m_y, ch);
            else
                InsertByteNoUndo(record->m_x, record->m_y, ch);
        }
        *x = record->m_x + length;
        *y = record->m_y;
        return;
    }
    // Deleting from the last inserted byte down to the first leaves m_x at the first, where
    // RedoRecordText counts up from. Example: "ab" at 5 and 6 deletes at 6, then at 5, leaving m_x
    // 5.
    for (int i = 0; i < length; ++i) {
        if (i > 0)
            --record->m_x;
        DeleteNoUndo(record->m_x, record->m_y);
    }
    *x = record->m_x;
    *y = record->m_y;
}

bool Document::Redo(int* x, int* y)
{
    bool first = true;
    NotifyDocumentChanged(this);  // also a line ending or the saved state
    while (m_undoPos < m_undoRecords.Size() - 1) {
        ++m_undoPos;
        UndoRecord* record = m_undoRecords.GetData(m_undoPos);
        // A later group start belongs to the next step, so the position steps back over it.
        if (record->m_groupStart && !first) {
            --m_undoPos;
            return true;
        }
        if (record->m_kind == UndoKind::LineEnding)
            m_lineEnding = static_cast<LineEnding>(record->m_y);
        else
            RedoRecordText(record, x, y);
        first = false;
    }
    // False only when there was nothing to redo.
    return !first;
}

void Document::RedoRecordText(UndoRecord* record, int* x, int* y)
{
    int length = record->m_text.Length();
    // A deleted run is taken from the same index each time.
    if (record->m_kind == UndoKind::Delete) {
        for (int i = 0; i < length; ++i)
            DeleteNoUndo(record->m_x, record->m_y);
        *x = record->m_x;
        *y = record->m_y;
        return;
    }
    for (int i = 0; i < length; ++i) {
        if (i > 0)
            ++record->m_x;
        InsertNoUndo(record->m_x, record->m_y, record->m_text.At(i));
    }
    char last = length ? record->m_text.At(length - 1) : 0;
    // After a redone line break the position is the start of the next line.
    bool lineBreak = last == '\n' || last == '\r';
    *x = lineBreak ? 0 : record->m_x + 1;
    *y = lineBreak ? record->m_y + 1 : record->m_y;
}

bool Document::IsModified() const
{
    // Unmodified only when the history stands where the last save left it; -2 never matches.
    return m_savedUndoPos == -2 || m_savedUndoPos != m_undoPos;
}
