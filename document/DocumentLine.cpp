/*
 * Allocates, grows and frees DocumentLine records in two forms chosen by capacity. Below
 * kLargeCapacity a line is one malloc block with its bytes right after the header; at or above it,
 * a line is a mapped block that starts with the header. Create copies bytes in, TakeOver moves a
 * loaded line's pages into a mapped block, Reserve grows either form, and InsertBytes and
 * RemoveBytes edit in place while keeping a NUL after the last byte. Destroy and Reserve tell the
 * two forms apart only by IsLarge, so a line's capacity must stay on the side of kLargeCapacity
 * its storage was made for.
 */
#include "document/DocumentLine.h"

#include "core/FatalAssert.h"
#include "platform/system/SystemLargeBlock.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Counts bytes copied into new storage by Create, TakeOver and the copying path of Reserve; growth
// by realloc or by a grown mapped block is not counted.
long long g_copiedBytes = 0;

size_t HeapBytes(int64_t capacity)
{
    // The + 1 is room for the NUL kept after the last byte.
    return sizeof(DocumentLine) + static_cast<size_t>(capacity) + 1;
}

// A mapped line starts its block; its bytes lie `offset` bytes in.
size_t MappedBytes(size_t offset, int64_t capacity)
{
    return offset + static_cast<size_t>(capacity) + 1;
}

size_t OffsetOf(const DocumentLine* line)
{
    return static_cast<size_t>(line->bytes - reinterpret_cast<const char*>(line));
}

// The room of a mapped block: all of it, as far as an int can count.
int MappedCapacity(size_t offset, int64_t capacity)
{
    // The room is the block size the system reports for the request, less the header offset and
    // the NUL, capped at INT_MAX - 1 because capacity is an int.
    int64_t room = static_cast<int64_t>(SystemMappedBlockSize(MappedBytes(offset, capacity)) - offset - 1);
    return static_cast<int>(room < INT_MAX - 1 ? room : INT_MAX - 1);
}

void OutOfMemory(int64_t capacity)
{
    if (!FatalAssert(false, "DocumentLine ran out of memory for a line of %lld bytes",
                     static_cast<long long>(capacity)))
        abort();
}

DocumentLine* AllocateLarge(int64_t capacity)
{
    char* block = SystemMapTouchedBlock(MappedBytes(sizeof(DocumentLine), capacity));
    if (!block)
        OutOfMemory(capacity);
    // Length is left unset; each caller sets it before the line is read.
    DocumentLine* line = reinterpret_cast<DocumentLine*>(block);
    line->bytes = block + sizeof(DocumentLine);
    line->capacity = MappedCapacity(sizeof(DocumentLine), capacity);
    return line;
}

DocumentLine* AllocateSmall(int capacity)
{
    DocumentLine* line = static_cast<DocumentLine*>(malloc(HeapBytes(capacity)));
    if (!line)
        OutOfMemory(capacity);
    // line + 1 is the first byte past the header, inside the same malloc block.
    line->bytes = reinterpret_cast<char*>(line + 1);
    line->capacity = capacity;
    return line;
}

DocumentLine* Allocate(int64_t capacity)
{
    // For example, a capacity of 1048575 gets a heap block and 1048576 gets a mapped one, the same
    // split IsLarge makes later.
    return capacity >= DocumentLine::kLargeCapacity ? AllocateLarge(capacity)
                                                    : AllocateSmall(static_cast<int>(capacity));
}

}

DocumentLine* DocumentLine::Create(const char* bytes, int length, int capacity)
{
    if (capacity < length)
        capacity = length;
    DocumentLine* line = Allocate(capacity);
    line->length = length;
    if (length)
        memcpy(line->Text(), bytes, length);
    // The NUL is written even for length 0, so an empty line still reads as C text.
    line->Text()[length] = 0;
    g_copiedBytes += length;
    return line;
}

DocumentLine* DocumentLine::TakeOver(char* bytes, int length, int capacity)
{
    if (capacity < length)
        capacity = length;
    // Short lines return null so that the caller falls back to Create, as Own does.
    if (capacity < kLargeCapacity)
        return nullptr;
    size_t offset = 0;
    size_t copied = 0;
    // length + 1 takes the byte that ends the loaded line along; the call reports where the bytes
    // landed (offset) and how many bytes it had to copy.
    char* block = SystemMapBlockMovingPages(bytes, static_cast<size_t>(length) + 1, sizeof(DocumentLine),
                                            static_cast<size_t>(capacity) + 1, &offset, &copied);
    if (!block)
        return nullptr;
    DocumentLine* line = reinterpret_cast<DocumentLine*>(block);
    line->bytes = block + offset;
    line->length = length;
    line->capacity = MappedCapacity(offset, capacity);
    g_copiedBytes += static_cast<long long>(copied);
    return line;
}

void DocumentLine::Destroy(DocumentLine* line)
{
    // A mapped block's size is recomputed from its offset and capacity; a heap line, or null, goes
    // to free.
    if (line && line->IsLarge())
        SystemUnmapBlock(reinterpret_cast<char*>(line), MappedBytes(OffsetOf(line), line->capacity));
    else
        free(line);
}

DocumentLine* DocumentLine::Reserve(DocumentLine* line, int extra)
{
    int64_t needed = static_cast<int64_t>(line->length) + extra;
    if (needed <= line->capacity)
        return line;
    // Lengths are ints: a line cannot grow past INT_MAX bytes, and the spare
    // room is worked out wide so that it cannot wrap round.
    if (!FatalAssert(needed < INT_MAX, "DocumentLine::Reserve: a line cannot hold %lld bytes",
                     static_cast<long long>(needed)))
        abort();
    // A large line grows by a quarter, so that its spare room stays modest.
    int64_t wanted = needed >= kLargeCapacity ? needed + needed / 4 : needed + needed / 2 + 16;
    // For example, needed 100 gives 100 + 50 + 16 = 166, and needed 2,000,000 gives 2,500,000; the
    // cap keeps the room within an int.
    if (wanted > INT_MAX - 1)
        wanted = INT_MAX - 1;
    // Only a heap line reaches this branch: a large line's capacity is already at least
    // kLargeCapacity, so needed and wanted exceed it. realloc may move the block, so bytes is set
    // again to point past the header.
    if (wanted < kLargeCapacity) {
        DocumentLine* grown = static_cast<DocumentLine*>(realloc(line, HeapBytes(wanted)));
        if (!grown)
            OutOfMemory(wanted);
        grown->bytes = reinterpret_cast<char*>(grown + 1);
        grown->capacity = static_cast<int>(wanted);
        return grown;
    }
    // A mapped line first tries to grow its own block, keeping the bytes at the same offset.
    if (line->IsLarge()) {
        size_t offset = OffsetOf(line);
        char* block =
            SystemGrowMappedBlock(reinterpret_cast<char*>(line), MappedBytes(offset, line->capacity),
                                  MappedBytes(offset, wanted), offset);
        if (block) {
            DocumentLine* grown = reinterpret_cast<DocumentLine*>(block);
            grown->bytes = block + offset;
            grown->capacity = MappedCapacity(offset, wanted);
            return grown;
        }
    }
    // A heap line crossing kLargeCapacity, or a mapped block that could not grow, gets a new
    // mapped block; the copy of length + 1 bytes takes the NUL too.
    DocumentLine* grown = AllocateLarge(wanted);
    grown->length = line->length;
    memcpy(grown->Text(), line->Text(), static_cast<size_t>(line->length) + 1);
    g_copiedBytes += line->length;
    Destroy(line);
    return grown;
}

DocumentLine* DocumentLine::InsertBytes(DocumentLine* line, int x, const char* bytes, int count)
{
    // x must lie in 0 … length. Reserve may move or free the line, so the source bytes must not
    // come from it; the tail moves up together with its NUL.
    line = Reserve(line, count);
    char* text = line->Text();
    memmove(text + x + count, text + x, line->length - x + 1);
    memcpy(text + x, bytes, count);
    line->length += count;
    return line;
}

void DocumentLine::RemoveBytes(int x, int count)
{
    char* text = Text();
    // x + count must not pass length; the + 1 moves the NUL down too, and the capacity is kept.
    memmove(text + x, text + x + count, length - x - count + 1);
    length -= count;
}

long long DocumentLine::CopiedBytes()
{
    return g_copiedBytes;
}
