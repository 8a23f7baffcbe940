#include "document/DocumentColumnCache.h"

#include "core/Utf8Text.h"

#include <algorithm>

namespace {

// A character's length decides where the next one starts, and it depends on
// up to three bytes after its lead: a mark this close before a change may no
// longer start a character.
const int kLongestSequence = 4;

inline int CharBytes(const char* text, int length, int at)
{
    return static_cast<unsigned char>(text[at]) < 0x80 ? 1 : Utf8CharLength(text, length, at);
}

inline int NextColumn(char ch, int column, int tabSize)
{
    return ch == '\t' ? (column / tabSize + 1) * tabSize : column + 1;
}

}

DocumentColumnCache::Slot& DocumentColumnCache::SlotFor(int y, int tabSize)
{
    ++m_uses;
    for (Slot& slot : m_slots) {
        if (slot.line == y && slot.tabSize == tabSize) {
            slot.lastUse = m_uses;
            return slot;
        }
    }
    Slot& slot = m_slots[0].lastUse <= m_slots[1].lastUse ? m_slots[0] : m_slots[1];
    slot.line = y;
    slot.tabSize = tabSize;
    slot.lastUse = m_uses;
    slot.marks.assign(1, Mark{0, 0});
    slot.last = Mark{0, 0};
    return slot;
}

// Walks character by character from `from` until index x is reached (column < 0)
// or, for ColumnToIndex, until the character holding `column`; a new mark goes
// in wherever the walk is kMarkSpacing past the mark before it.
DocumentColumnCache::Mark DocumentColumnCache::Walk(Slot& slot, Mark from, const char* text, int length,
                                                    int tabSize, int x, int column)
{
    std::vector<Mark>& marks = slot.marks;
    size_t next = std::upper_bound(marks.begin(), marks.end(), from.index,
                                   [](int index, const Mark& mark) { return index < mark.index; }) -
                  marks.begin();
    int gapStart = marks[next - 1].index;
    int i = from.index;
    int reached = from.column;
    long long steps = 0;
    while (i < length) {
        if (next < marks.size() && marks[next].index == i) {
            gapStart = i;
            ++next;
        } else if (i - gapStart >= kMarkSpacing) {
            marks.insert(marks.begin() + next, Mark{i, reached});
            gapStart = i;
            ++next;
        }
        if (column < 0 ? i >= x : reached == column)
            break;
        int after = NextColumn(text[i], reached, tabSize);
        if (column >= 0 && text[i] == '\t' && column < after)
            break;
        reached = after;
        i += CharBytes(text, length, i);
        ++steps;
    }
    m_lastSteps = steps;
    m_totalSteps += steps;
    return Mark{i, reached};
}

int DocumentColumnCache::VisualColumn(int y, const char* text, int length, int tabSize, int x)
{
    if (x > length)
        x = length;
    if (x < 0)
        x = 0;
    Slot& slot = SlotFor(y, tabSize);
    if (slot.last.index == x && x > 0) {
        m_lastSteps = 0;  // asked again: nothing to walk
        return slot.last.column;
    }
    auto after = std::upper_bound(slot.marks.begin(), slot.marks.end(), x,
                                  [](int index, const Mark& mark) { return index < mark.index; });
    Mark from = after[-1];
    if (slot.last.index <= x && slot.last.index > from.index)
        from = slot.last;
    Mark end = Walk(slot, from, text, length, tabSize, x, -1);
    if (end.index == x)
        slot.last = end;
    return end.column;
}

int DocumentColumnCache::ColumnToIndex(int y, const char* text, int length, int tabSize, int column)
{
    if (column < 0)
        column = 0;
    Slot& slot = SlotFor(y, tabSize);
    auto after = std::upper_bound(slot.marks.begin(), slot.marks.end(), column,
                                  [](int wanted, const Mark& mark) { return wanted < mark.column; });
    Mark from = after[-1];
    if (slot.last.column <= column && slot.last.index > from.index)
        from = slot.last;
    return Walk(slot, from, text, length, tabSize, -1, column).index;
}

void DocumentColumnCache::EditedAt(int x, int y)
{
    for (Slot& slot : m_slots) {
        if (slot.line != y)
            continue;
        int keepUpTo = x - kLongestSequence;
        while (slot.marks.size() > 1 && slot.marks.back().index > keepUpTo)
            slot.marks.pop_back();
        if (slot.last.index > keepUpTo)
            slot.last = Mark{0, 0};
    }
}

void DocumentColumnCache::LinesMovedFrom(int y)
{
    for (Slot& slot : m_slots)
        if (slot.line >= y)
            Forget(slot);
}

void DocumentColumnCache::Clear()
{
    for (Slot& slot : m_slots)
        Forget(slot);
}
