/*
 * Keeps a document's lines as a list of blocks, each holding up to kBlockLines 64-bit entries. An
 * entry is either a DocumentLine pointer, which the list owns, or a borrowed offset and length
 * into loaded text at the block's base. m_starts holds each block's first line number and is
 * filled in lazily up to m_validStarts, while m_cachedBlock lets FindBlock answer runs of nearby
 * lines without searching. A borrowed line becomes owned only when Own is called before an edit;
 * blocks come from the area set aside by Reserve while it lasts, then from malloc.
 */
#include "document/DocumentLineList.h"

#include "core/FatalAssert.h"
#include "platform/system/SystemLargeBlock.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

LineText DocumentLineList::EntryText(const Block* block, uint64_t entry)
{
    if (!Borrowed(entry)) {
        const DocumentLine* line = reinterpret_cast<const DocumentLine*>(entry);
        return {line->Text(), line->length};
    }
    // As decoded here, a borrowed entry keeps the length in its high 32 bits and the offset from
    // the block's base in bits 1 to 31; for example, length 5 at offset 40 reads base + 40 through
    // base + 44.
    uint64_t offset = (entry & 0xFFFFFFFFu) >> 1;
    return {block->base + offset, static_cast<int>(entry >> 32)};
}

void DocumentLineList::MakeStartsValid(int upTo)
{
    // Starts become valid from block 0 upward, each one the previous start plus the previous
    // block's count: counts 100, 60, 100 give starts 0, 100, 160. Asking for a block that is
    // already valid does nothing.
    if (m_validStarts < 0 && !m_blocks.empty()) {
        m_starts[0] = 0;
        m_validStarts = 0;
    }
    for (int b = m_validStarts + 1; b <= upTo; ++b)
        m_starts[b] = m_starts[b - 1] + m_blocks[b - 1]->count;
    if (upTo > m_validStarts)
        m_validStarts = upTo;
}

int DocumentLineList::FindBlock(int y)
{
    m_lastLookupSteps = 0;
    int last = static_cast<int>(m_blocks.size()) - 1;
    // The cached block and the one after it are tried first, so reading lines in order finds each
    // one without a search.
    for (int b = m_cachedBlock; b <= m_cachedBlock + 1 && b <= last; ++b) {
        MakeStartsValid(b);
        if (y >= m_starts[b] && y < m_starts[b] + m_blocks[b]->count)
            return m_cachedBlock = b;
    }
    MakeStartsValid(last);
    int low = 0;
    int high = last;
    // Searches for the last block whose start is at most y. With starts 0, 100, 160 and y = 120,
    // middle 1 (100 ≤ 120) sets low to 1, then middle 2 (160 > 120) sets high to 1, giving block
    // 1; m_lastLookupSteps counts the rounds.
    while (low < high) {
        ++m_lastLookupSteps;
        int middle = (low + high + 1) / 2;
        if (m_starts[middle] <= y)
            low = middle;
        else
            high = middle - 1;
    }
    return m_cachedBlock = low;
}

DocumentLineList::Block* DocumentLineList::Locate(int y, int* index)
{
    // Going on with a line that is not there would write outside the blocks.
    if (!FatalAssert(y >= 0 && y < m_count, "DocumentLineList: line %d out of range", y))
        abort();
    // FindBlock leaves the block it found in m_cachedBlock, which Insert and Remove read right
    // after Locate.
    int b = FindBlock(y);
    *index = y - m_starts[b];
    return m_blocks[b];
}

LineText DocumentLineList::Text(int y)
{
    if (!FatalAssert(y >= 0 && y < m_count, "DocumentLineList::Text: line %d out of range", y))
        return {"", 0};
    int index;
    Block* block = Locate(y, &index);
    return EntryText(block, block->entries[index]);
}

bool DocumentLineList::IsBorrowed(int y)
{
    // An out-of-range line answers false here instead of stopping.
    if (y < 0 || y >= m_count)
        return false;
    int index;
    Block* block = Locate(y, &index);
    return Borrowed(block->entries[index]);
}

bool DocumentLineList::HasLargeStorage(int y)
{
    if (y < 0 || y >= m_count)
        return false;
    int index;
    Block* block = Locate(y, &index);
    uint64_t entry = block->entries[index];
    return !Borrowed(entry) && reinterpret_cast<const DocumentLine*>(entry)->IsLarge();
}

DocumentLine* DocumentLineList::Own(int y)
{
    int index;
    Block* block = Locate(y, &index);
    uint64_t& entry = block->entries[index];
    if (Borrowed(entry)) {
        // Owned because it is about to change: room for the edit, so that the
        // line does not grow at once. A long line takes its loaded bytes over
        // (no other line reads them) rather than copying them.
        LineText text = EntryText(block, entry);
        // For example, an 80-byte line gets room for 80 + 10 + 16 = 106 bytes.
        int64_t room = static_cast<int64_t>(text.length) + text.length / 8 + 16;
        int capacity = static_cast<int>(room < INT_MAX - 1 ? room : INT_MAX - 1);
        DocumentLine* line = nullptr;
        // When TakeOver returns null the bytes are left as they were, so Create can still copy
        // them.
        if (text.length >= DocumentLine::kLargeCapacity)
            line = DocumentLine::TakeOver(const_cast<char*>(text.text), text.length, capacity);
        if (!line)
            line = DocumentLine::Create(text.text, text.length, capacity);
        // The entry is written through the reference, so from here on the block owns the line.
        entry = reinterpret_cast<uint64_t>(line);
    }
    return reinterpret_cast<DocumentLine*>(entry);
}

void DocumentLineList::SetOwned(int y, DocumentLine* line)
{
    int index;
    Block* block = Locate(y, &index);
    // The old entry is overwritten, not destroyed: the caller passes the line returned by
    // DocumentLine::Reserve or InsertBytes, which already replaced it.
    block->entries[index] = reinterpret_cast<uint64_t>(line);
}

void DocumentLineList::Reserve(int lines)
{
    // Only the first call on an empty list does anything, and only for more lines than one block
    // holds; the block count is lines / kBlockLines rounded up.
    if (!m_blocks.empty() || m_reserved || lines <= kBlockLines)
        return;
    int blocks = (lines + kBlockLines - 1) / kBlockLines;
    m_reserved = SystemAllocateLargeBlock(sizeof(Block) * static_cast<size_t>(blocks));
    m_reservedBlocks = m_reserved ? blocks : 0;
    m_reservedUsed = 0;
    m_blocks.reserve(blocks);
    m_starts.reserve(blocks);
}

DocumentLineList::Block* DocumentLineList::NewBlock(int at)
{
    Block* block;
    // A block taken from the reserved area is marked, so that RemoveBlock and Clear do not free it
    // on its own.
    if (m_reservedUsed < m_reservedBlocks) {
        block = reinterpret_cast<Block*>(m_reserved) + m_reservedUsed++;
        block->reserved = true;
    } else {
        block = static_cast<Block*>(malloc(sizeof(Block)));
        if (!FatalAssert(block != nullptr, "DocumentLineList ran out of memory"))
            abort();
        block->reserved = false;
    }
    block->base = nullptr;
    block->count = 0;
    m_blocks.insert(m_blocks.begin() + at, block);
    m_starts.insert(m_starts.begin() + at, 0);
    Changed(at - 1);
    return block;
}

void DocumentLineList::RemoveBlock(int at)
{
    if (!m_blocks[at]->reserved)
        free(m_blocks[at]);
    m_blocks.erase(m_blocks.begin() + at);
    m_starts.erase(m_starts.begin() + at);
    Changed(at - 1);
    // The cache moves to the block before the removed one, or to 0, so that it names a block that
    // is still there.
    m_cachedBlock = at > 0 ? at - 1 : 0;
}

// Moves the second half of a full block into a new block after it.
void DocumentLineList::SplitBlock(int at)
{
    Block* second = NewBlock(at + 1);
    Block* first = m_blocks[at];
    int keep = first->count / 2;
    // The second half keeps the same base, so the borrowed offsets in the moved entries still
    // point at the right bytes.
    second->base = first->base;
    second->count = first->count - keep;
    memcpy(second->entries, first->entries + keep, sizeof(uint64_t) * second->count);
    first->count = keep;
    Changed(at);
}

void DocumentLineList::Insert(int y, DocumentLine* line)
{
    FatalAssert(y >= 0 && y <= m_count, "DocumentLineList::Insert at %d out of range", y);
    int b;
    int index;
    if (y == m_count) {
        b = static_cast<int>(m_blocks.size()) - 1;
        // An append goes to the last block, or to a new block when there is none or the last is
        // full.
        if (b < 0 || m_blocks[b]->count == kBlockLines)
            NewBlock(++b);
        index = m_blocks[b]->count;
    } else {
        Locate(y, &index);
        b = m_cachedBlock;
        if (m_blocks[b]->count == kBlockLines) {
            SplitBlock(b);
            // After a split the first block keeps count / 2 entries, and an index past that moves
            // to the second block: if 10 entries split 5 and 5, index 7 becomes index 2 in block b
            // + 1, while index 5 stays as the first block's new last entry.
            if (index > m_blocks[b]->count) {
                index -= m_blocks[b]->count;
                ++b;
            }
        }
    }
    Block* block = m_blocks[b];
    memmove(block->entries + index + 1, block->entries + index, sizeof(uint64_t) * (block->count - index));
    block->entries[index] = reinterpret_cast<uint64_t>(line);
    ++block->count;
    ++m_count;
    Changed(b);
    m_cachedBlock = b;
}

void DocumentLineList::AppendBorrowedInNewBlock(char* text, int length)
{
    int b = static_cast<int>(m_blocks.size()) - 1;
    Block* block = b >= 0 ? m_blocks[b] : nullptr;
    // Each call starts a new block unless the last one is empty, so the line sits at offset 0 from
    // its block's base.
    if (!block || block->count > 0)
        block = NewBlock(++b);
    block->base = text;
    block->entries[block->count++] = BorrowedEntry(static_cast<uint64_t>(text - block->base), length);
    ++m_count;
    Changed(b);
}

void DocumentLineList::DropLastByte(int y)
{
    int index;
    Block* block = Locate(y, &index);
    uint64_t& entry = block->entries[index];
    LineText text = EntryText(block, entry);
    if (text.length == 0)
        return;
    if (!Borrowed(entry)) {
        reinterpret_cast<DocumentLine*>(entry)->RemoveBytes(text.length - 1, 1);
        return;
    }
    // A borrowed line is shortened in the loaded text itself: its last byte becomes the NUL, and
    // the entry is encoded again with the same offset and one byte less.
    const_cast<char*>(text.text)[text.length - 1] = 0;
    entry = BorrowedEntry((entry & 0xFFFFFFFFu) >> 1, text.length - 1);
}

void DocumentLineList::Remove(int y)
{
    int index;
    Block* block = Locate(y, &index);
    int b = m_cachedBlock;
    // Only owned lines are destroyed; borrowed bytes stay with whoever holds the loaded text.
    if (!Borrowed(block->entries[index]))
        DocumentLine::Destroy(reinterpret_cast<DocumentLine*>(block->entries[index]));
    --block->count;
    memmove(block->entries + index, block->entries + index + 1, sizeof(uint64_t) * (block->count - index));
    --m_count;
    Changed(b);
    // A block that becomes empty is removed, so Remove never leaves a block with no lines behind.
    if (block->count == 0)
        RemoveBlock(b);
}

void DocumentLineList::Clear()
{
    for (Block* block : m_blocks) {
        for (int i = 0; i < block->count; ++i)
            if (!Borrowed(block->entries[i]))
                DocumentLine::Destroy(reinterpret_cast<DocumentLine*>(block->entries[i]));
        if (!block->reserved)
            free(block);
    }
    m_blocks.clear();
    m_starts.clear();
    // The reserved area is freed last, after every block in it has been dropped; the reset that
    // follows lets Reserve run again.
    free(m_reserved);
    m_reserved = nullptr;
    m_reservedUsed = 0;
    m_reservedBlocks = 0;
    m_validStarts = -1;
    m_count = 0;
    m_cachedBlock = 0;
}
