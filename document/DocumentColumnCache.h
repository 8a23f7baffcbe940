#pragma once
// Display columns on long lines without walking them from their start at every
// question: for the lines asked about last it keeps the column of a character
// start every kMarkSpacing bytes (found on the way by earlier questions), the
// last answers and the line's display length, and walks on from the nearest of
// them. An edit keeps what lies before it and moves what lies after it by the
// bytes and cells the edit added or took away, so that typing anywhere on a
// long line costs walks bounded by the mark spacing.
#include <vector>

class DocumentColumnCache {
public:
    static constexpr int kMarkSpacing = 4096;
    // Lines remembered at once: enough for every long line on a screen.
    static constexpr int kSlots = 64;
    static constexpr int kRecentAnswers = 4;

    // The display column of byte index x (clamped into the line) of line y.
    int VisualColumn(int y, const char* text, int length, int tabSize, int x);
    // The byte index of the character at display column `column` of line y: the
    // tab that covers it, or the line's length when the line is shorter.
    // *startColumn (optional) receives the first column of that character.
    int ColumnToIndex(int y, const char* text, int length, int tabSize, int column,
                      int* startColumn = nullptr);
    // The display columns of the whole line y.
    int DisplayLength(int y, const char* text, int length, int tabSize)
    {
        return VisualColumn(y, text, length, tabSize, length);
    }

    // Line y now reads `text`: `removed` bytes at index x were replaced by
    // `inserted` bytes (a split removes the rest of the line, a join inserts the next one).
    void EditedAt(int y, int x, int removed, int inserted, const char* text, int length);
    // A line was inserted before line y (delta 1) or line y was removed (delta -1).
    void LinesShifted(int y, int delta);
    void Clear();

    // Characters stepped over by the last question, and by all so far, for tests.
    long long LastSteps() const { return m_lastSteps; }
    long long TotalSteps() const { return m_totalSteps; }

private:
    struct Mark {
        int index;
        int column;
        bool tabBefore;  // a tab lies between the mark before this one and this one
    };
    struct Slot {
        int line = -1;
        int tabSize = 0;
        unsigned lastUse = 0;
        std::vector<Mark> marks;  // marks[k + 1] at least kMarkSpacing bytes after marks[k]
        // The last answers of VisualColumn (the cursor, a bracket and its partner...), oldest replaced first.
        Mark recent[kRecentAnswers] = {};
        int nextRecent = 0;
        Mark found = {0, 0, false};  // the last answer of ColumnToIndex, for the column `foundFor`
        int foundFor = -1;
        int endColumn = -1;  // the display length, once known
    };

    Slot* FindSlot(int y);
    Slot& SlotFor(int y, int tabSize);
    // The walk from `from` up to index `x`, or up to `column`, adding marks as it passes them.
    Mark Walk(Slot& slot, Mark from, const char* text, int length, int tabSize, int x, int column);
    // The remembered place nearest before index x.
    Mark StartFor(const Slot& slot, int x) const;
    static void Forget(Slot& slot) { slot.line = -1; }

    Slot m_slots[kSlots];
    int m_hint = 0;  // the slot FindSlot found last
    unsigned m_uses = 0;
    long long m_lastSteps = 0;
    long long m_totalSteps = 0;
};
