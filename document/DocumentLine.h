#pragma once
// One line of a document: its length, spare room and bytes, followed by a
// terminating NUL for readers that want C text (the bytes may contain NUL).
//
// A line with room for less than kLargeCapacity bytes is one heap block, its
// bytes right after these fields. A larger one is a mapped block of its own
// that starts with these fields: made from a loaded line, it takes over the
// whole pages of the loaded bytes instead of copying them, and it grows by
// moving pages. Copying a long line into fresh memory costs a page fault per
// page, far more than the copy itself; a new large block (a line split off
// or joined) is backed by large pages and touched in one call.

struct DocumentLine {
    static constexpr int kLargeCapacity = 1 << 20;

    int length;
    int capacity;
    char* bytes;

    char* Text() { return bytes; }
    const char* Text() const { return bytes; }
    bool IsLarge() const { return capacity >= kLargeCapacity; }

    // A new line holding a copy of the bytes, with room for `capacity` bytes (at least length).
    static DocumentLine* Create(const char* bytes, int length, int capacity);
    // A line of `length` bytes (at least kLargeCapacity) that owns them from
    // now on: their whole pages move into the line, the others are copied, and
    // the bytes' old place must not be read again. Null when the pages cannot
    // move; the bytes are then left as they were. The byte after them
    // (which ends every loaded line) is read too.
    static DocumentLine* TakeOver(char* bytes, int length, int capacity);
    static void Destroy(DocumentLine* line);
    // Makes room for `extra` more bytes; the line may move, so the result replaces it.
    static DocumentLine* Reserve(DocumentLine* line, int extra);
    // Inserts `count` bytes before index x (the line may move; the result replaces it).
    static DocumentLine* InsertBytes(DocumentLine* line, int x, const char* bytes, int count);
    void RemoveBytes(int x, int count);

    // Bytes copied into new storage so far by Create, TakeOver and growing (for tests).
    static long long CopiedBytes();
};
