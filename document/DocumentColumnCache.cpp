#include "document/DocumentColumnCache.h"

#include "core/Utf8Text.h"

#include <algorithm>

namespace {

// A character's length decides where the next one starts, and it depends on
// up to three bytes after its lead: a mark this close before a change may no
// longer start a character.
const int kLongestSequence = 4;
// Past this many bytes after a change, the character starts of the text are
// those they were before it (a walk that enters unchanged bytes in the middle
// of a character meets the old starts again within a sequence's length).
const int kResynchronised = 8;

inline int CharBytes(const char* text, int length, int at)
{
    return static_cast<unsigned char>(text[at]) < 0x80 ? 1 : Utf8CharLength(text, length, at);
}

inline int NextColumn(char ch, int column, int tabSize)
{
    return ch == '\t' ? (column / tabSize + 1) * tabSize : column + 1;
}

}

DocumentColumnCache::Slot* DocumentColumnCache::FindSlot(int y)
{
    if (m_slots[m_hint].line == y)
        return &m_slots[m_hint];
    for (int i = 0; i < kSlots; ++i) {
        if (m_slots[i].line == y) {
            m_hint = i;
            return &m_slots[i];
        }
    }
    return nullptr;
}

DocumentColumnCache::Slot& DocumentColumnCache::SlotFor(int y, int tabSize)
{
    ++m_uses;
    Slot* oldest = &m_slots[0];
    for (Slot& slot : m_slots) {
        if (slot.line == y && slot.tabSize == tabSize) {
            slot.lastUse = m_uses;
            return slot;
        }
        if (slot.lastUse < oldest->lastUse)
            oldest = &slot;
    }
    Slot& slot = *oldest;
    slot.line = y;
    slot.tabSize = tabSize;
    slot.lastUse = m_uses;
    slot.marks.assign(1, Mark{0, 0, false});
    for (Mark& answer : slot.recent)
        answer = Mark{0, 0, false};
    slot.foundFor = -1;
    slot.endColumn = -1;
    return slot;
}

// Walks character by character from `from` until index x is reached (column < 0)
// or, for ColumnToIndex, until the character holding `column`; a new mark goes
// in wherever the walk is kMarkSpacing past the mark before it. A walk that
// reaches the line's end remembers its display length.
DocumentColumnCache::Mark DocumentColumnCache::Walk(Slot& slot, Mark from, const char* text, int length,
                                                    int tabSize, int x, int column)
{
    std::vector<Mark>& marks = slot.marks;
    size_t next = std::upper_bound(marks.begin(), marks.end(), from.index,
                                   [](int index, const Mark& mark) { return index < mark.index; }) -
                  marks.begin();
    int gapStart = marks[next - 1].index;
    bool tabSeen = from.index != gapStart && from.tabBefore;
    int i = from.index;
    int reached = from.column;
    long long steps = 0;
    while (i < length) {
        if (next < marks.size() && marks[next].index == i) {
            gapStart = i;
            tabSeen = false;
            ++next;
        } else if (i - gapStart >= kMarkSpacing) {
            marks.insert(marks.begin() + next, Mark{i, reached, tabSeen});
            gapStart = i;
            tabSeen = false;
            ++next;
        }
        if (column < 0 ? i >= x : reached == column)
            break;
        char ch = text[i];
        int after = NextColumn(ch, reached, tabSize);
        if (ch == '\t') {
            if (column >= 0 && column < after)
                break;
            tabSeen = true;
        }
        reached = after;
        i += CharBytes(text, length, i);
        ++steps;
    }
    if (i >= length)
        slot.endColumn = reached;
    m_lastSteps = steps;
    m_totalSteps += steps;
    return Mark{i, reached, tabSeen};
}

DocumentColumnCache::Mark DocumentColumnCache::StartFor(const Slot& slot, int x) const
{
    auto after = std::upper_bound(slot.marks.begin(), slot.marks.end(), x,
                                  [](int index, const Mark& mark) { return index < mark.index; });
    Mark from = after[-1];
    for (const Mark& answer : slot.recent)
        if (answer.index <= x && answer.index > from.index)
            from = answer;
    return from;
}

int DocumentColumnCache::VisualColumn(int y, const char* text, int length, int tabSize, int x)
{
    if (x > length)
        x = length;
    if (x < 0)
        x = 0;
    Slot& slot = SlotFor(y, tabSize);
    if (x == length && slot.endColumn >= 0) {
        m_lastSteps = 0;
        return slot.endColumn;
    }
    Mark from = StartFor(slot, x);
    if (from.index == x) {
        m_lastSteps = 0;  // asked again: nothing to walk
        return from.column;
    }
    Mark end = Walk(slot, from, text, length, tabSize, x, -1);
    if (end.index == x) {
        slot.recent[slot.nextRecent] = end;
        slot.nextRecent = (slot.nextRecent + 1) % kRecentAnswers;
    }
    return end.column;
}

int DocumentColumnCache::ColumnToIndex(int y, const char* text, int length, int tabSize, int column,
                                       int* startColumn)
{
    if (column < 0)
        column = 0;
    Slot& slot = SlotFor(y, tabSize);
    Mark end;
    if (slot.endColumn >= 0 && column >= slot.endColumn) {
        m_lastSteps = 0;
        end = Mark{length, slot.endColumn, false};
    } else if (slot.foundFor == column) {
        m_lastSteps = 0;  // asked again: nothing to walk
        end = slot.found;
    } else {
        auto after = std::upper_bound(slot.marks.begin(), slot.marks.end(), column,
                                      [](int wanted, const Mark& mark) { return wanted < mark.column; });
        Mark from = after[-1];
        for (const Mark& answer : slot.recent)
            if (answer.column <= column && answer.index > from.index)
                from = answer;
        if (slot.foundFor >= 0 && slot.found.column <= column && slot.found.index > from.index)
            from = slot.found;
        end = Walk(slot, from, text, length, tabSize, -1, column);
        slot.found = end;
        slot.foundFor = column;
    }
    if (startColumn)
        *startColumn = end.column;
    return end.index;
}

// Marks before the change stay; those far enough after it move by the bytes
// the change added and by the cells it added up to the next tab, and after a
// tab by what that tab's new stop makes of it. Walks go only from the last
// mark kept to the first mark moved, across the first gap with a tab whose
// stop moves, and over the line's last gap: each at most about a mark spacing.
void DocumentColumnCache::EditedAt(int y, int x, int removed, int inserted, const char* text, int length)
{
    Slot* found = FindSlot(y);
    if (!found)
        return;
    Slot& slot = *found;
    int tabSize = slot.tabSize;
    std::vector<Mark>& marks = slot.marks;
    auto byIndex = [](const Mark& mark, int index) { return mark.index < index; };
    size_t firstMoved =
        std::lower_bound(marks.begin(), marks.end(), x + removed + kResynchronised, byIndex) - marks.begin();
    std::vector<Mark> moved(marks.begin() + firstMoved, marks.end());
    size_t kept =
        std::lower_bound(marks.begin(), marks.end(), x - kLongestSequence + 1, byIndex) - marks.begin();
    marks.resize(kept > 0 ? kept : 1);
    for (Mark& answer : slot.recent)
        if (answer.index > x - kLongestSequence)
            answer = Mark{0, 0, false};
    slot.foundFor = -1;
    bool endKnown = slot.endColumn >= 0;
    slot.endColumn = -1;

    long long steps = 0;
    int delta = inserted - removed;
    int shift = 0;
    bool shiftKnown = false;
    bool complete = true;
    for (const Mark& old : moved) {
        Mark mark{old.index + delta, old.column + shift, old.tabBefore};
        if (!shiftKnown || (shift % tabSize != 0 && old.tabBefore)) {
            Mark reached = Walk(slot, marks.back(), text, length, tabSize, mark.index, -1);
            steps += m_lastSteps;
            if (reached.index != mark.index) {
                complete = false;  // cannot happen for text walked before; forget the rest
                break;
            }
            shift = reached.column - old.column;
            shiftKnown = true;
            mark = reached;
        }
        if (marks.back().index == mark.index)
            marks.back() = mark;
        else
            marks.push_back(mark);
    }
    if (endKnown && complete) {
        Walk(slot, marks.back(), text, length, tabSize, length, -1);
        steps += m_lastSteps;
    }
    m_lastSteps = steps;
}

void DocumentColumnCache::LinesShifted(int y, int delta)
{
    for (Slot& slot : m_slots) {
        if (slot.line < y)
            continue;
        if (delta < 0 && slot.line == y)
            Forget(slot);
        else
            slot.line += delta;
    }
}

void DocumentColumnCache::Clear()
{
    for (Slot& slot : m_slots)
        Forget(slot);
}
