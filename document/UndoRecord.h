#pragma once
// One run of like edits on one line, replayed by Document::Undo and Redo.

enum class UndoKind {
    Insert = 0,
    Delete = 1,
    LineEnding = 2,
};

// Characters that can be added at either end in amortised constant time.
class DoubleEndedText {
public:
    DoubleEndedText() = default;
    ~DoubleEndedText();
    DoubleEndedText(const DoubleEndedText&) = delete;
    DoubleEndedText& operator=(const DoubleEndedText&) = delete;

    void PushFront(char ch);
    void PushBack(char ch);
    int Length() const { return m_end - m_start; }
    char At(int i) const { return m_buffer[m_start + i]; }

private:
    // Grows the buffer so that `front` bytes are free before the text and `back` after it.
    void Reserve(int front, int back);

    char* m_buffer = nullptr;
    int m_start = 0;
    int m_end = 0;
    int m_capacity = 0;
};

// A line break removed by a Delete record is stored in its text as LF, which
// never occurs inside a line; every other byte, CR included, is a character.
class UndoRecord {
public:
    explicit UndoRecord(UndoKind kind) : m_kind(kind) {}

    UndoKind m_kind;
    DoubleEndedText m_text;
    // Insert: column of the last character inserted; Delete: leftmost column of
    // the run; LineEnding: the mode before the change.
    int m_x = 0;
    // Line of the run; LineEnding: the mode after the change.
    int m_y = 0;
    // This record is the first (oldest) record of one undo step.
    bool m_groupStart = false;
};
