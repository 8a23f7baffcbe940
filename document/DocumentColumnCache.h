#pragma once
// Display columns on long lines without walking them from their start at every
// question: for the last two lines asked about it keeps the column of a
// character start every kMarkSpacing bytes (found on the way by earlier
// questions) and the last answer, and walks on from the nearest of them. An edit
// forgets what lies after the place it changed.
#include <vector>

class DocumentColumnCache {
public:
    static constexpr int kMarkSpacing = 65536;

    // The display column of byte index x (clamped into the line) of line y.
    int VisualColumn(int y, const char* text, int length, int tabSize, int x);
    // The byte index of the character at display column `column` of line y: the
    // tab that covers it, or the line's length when the line is shorter.
    int ColumnToIndex(int y, const char* text, int length, int tabSize, int column);

    // Bytes of line y changed from index x on (inserted, removed, or the line split or joined there).
    void EditedAt(int x, int y);
    // Lines were inserted or removed at or after line y: what is known of them is gone.
    void LinesMovedFrom(int y);
    void Clear();

    // Characters stepped over by the last question, and by all so far, for tests.
    long long LastSteps() const { return m_lastSteps; }
    long long TotalSteps() const { return m_totalSteps; }

private:
    struct Mark {
        int index;
        int column;
    };
    struct Slot {
        int line = -1;
        int tabSize = 0;
        unsigned lastUse = 0;
        std::vector<Mark> marks;  // marks[k] at the first character start at or after k * kMarkSpacing
        Mark last = {0, 0};       // the last answer
    };

    Slot& SlotFor(int y, int tabSize);
    // The walk from `from` up to index `x`, or up to `column`, adding marks as it passes them.
    Mark Walk(Slot& slot, Mark from, const char* text, int length, int tabSize, int x, int column);
    static void Forget(Slot& slot) { slot.line = -1; }

    Slot m_slots[2];
    unsigned m_uses = 0;
    long long m_lastSteps = 0;
    long long m_totalSteps = 0;
};
