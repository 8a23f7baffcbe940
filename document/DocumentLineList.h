#pragma once
// The lines of a document, in blocks of up to kBlockLines entries of 8 bytes.
// A line not edited since it was loaded borrows its bytes from the loaded text
// (an offset from its block's base and a length); an edited line owns a
// DocumentLine. Looking up a line next to the last one looked up, or in the same
// block, takes constant time; any other line a binary search over the blocks.
#include "document/DocumentLine.h"

#include <cstdint>
#include <vector>

// A line's bytes, NUL-terminated after `length` (they may hold NULs before).
struct LineText {
    const char* text;
    int length;

    const char* Text() const { return text; }
};

class DocumentLineList {
public:
    static constexpr int kBlockLines = 1024;

    DocumentLineList() = default;
    ~DocumentLineList() { Clear(); }
    DocumentLineList(const DocumentLineList&) = delete;
    DocumentLineList& operator=(const DocumentLineList&) = delete;

    int Size() const { return m_count; }
    LineText Text(int y);
    int Length(int y) { return Text(y).length; }
    bool IsBorrowed(int y);
    // Line y owns a mapped block of its own (DocumentLine::IsLarge).
    bool HasLargeStorage(int y);

    // The line's own storage, made from its borrowed bytes on first use (a
    // long line takes them over instead of copying them).
    DocumentLine* Own(int y);
    // Puts back an owned line that DocumentLine::Reserve or InsertBytes moved.
    void SetOwned(int y, DocumentLine* line);
    // Takes ownership of the line and makes it line y (0 … Size()).
    void Insert(int y, DocumentLine* line);
    void Append(DocumentLine* line) { Insert(m_count, line); }
    // Room for `lines` more lines appended to an empty list, in blocks taken
    // from one large allocation (one page fault per large page instead of per
    // block page when millions of lines are loaded).
    void Reserve(int lines);
    // A line whose bytes stay where they are, followed by a NUL, until Clear.
    // Inline for the common case: loading calls it once a line.
    void AppendBorrowed(char* text, int length)
    {
        Block* block = m_blocks.empty() ? nullptr : m_blocks.back();
        if (!block || block->count == kBlockLines || !block->base || text < block->base ||
            static_cast<uint64_t>(text - block->base) > kMaxBorrowedOffset) {
            AppendBorrowedInNewBlock(text, length);
            return;
        }
        block->entries[block->count++] = BorrowedEntry(static_cast<uint64_t>(text - block->base), length);
        ++m_count;
        Changed(static_cast<int>(m_blocks.size()) - 1);
    }
    // Shortens line y by its last byte (a CR of a CR LF break).
    void DropLastByte(int y);
    // Removes line y, destroying it when it is owned.
    void Remove(int y);
    // Removes every line; borrowed bytes stay the caller's.
    void Clear();

    int BlockCount() const { return static_cast<int>(m_blocks.size()); }
    // Steps the last lookup needed: 0 in the cached block or the next one, else the search's.
    int LastLookupSteps() const { return m_lastLookupSteps; }

private:
    struct Block {
        char* base;
        int count;
        bool reserved;  // part of m_reserved, not a heap block of its own
        uint64_t entries[kBlockLines];
    };

    // Offsets from a block's base take 31 bits of an entry.
    static constexpr uint64_t kMaxBorrowedOffset = (uint64_t(1) << 31) - 1;

    static bool Borrowed(uint64_t entry) { return (entry & 1) != 0; }
    static uint64_t BorrowedEntry(uint64_t offset, int length)
    {
        return (static_cast<uint64_t>(length) << 32) | (offset << 1) | 1;
    }
    static LineText EntryText(const Block* block, uint64_t entry);

    // Block of line y and its first line; *index receives y's slot in it.
    Block* Locate(int y, int* index);
    int FindBlock(int y);
    void MakeStartsValid(int upTo);
    // The count of this block changed: the starts of the blocks after it are stale.
    void Changed(int block)
    {
        if (m_validStarts > block)
            m_validStarts = block;
    }
    void AppendBorrowedInNewBlock(char* text, int length);
    Block* NewBlock(int at);
    void RemoveBlock(int at);
    void SplitBlock(int at);

    std::vector<Block*> m_blocks;
    // Blocks made by Reserve and not yet used, and their one allocation.
    char* m_reserved = nullptr;
    int m_reservedUsed = 0;
    int m_reservedBlocks = 0;
    // First line of each block: right for blocks 0 … m_validStarts.
    std::vector<int> m_starts;
    int m_validStarts = -1;
    int m_count = 0;
    int m_cachedBlock = 0;
    int m_lastLookupSteps = 0;
};
