#include "platform/system/SystemLargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#ifndef MREMAP_DONTUNMAP
#define MREMAP_DONTUNMAP 4
#endif

namespace {

constexpr size_t kLargePage = kSystemLargePage;

char* MapAnonymous(size_t size)
{
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return mapped == MAP_FAILED ? nullptr : static_cast<char*>(mapped);
}

}

char* SystemAllocateLargeBlock(size_t size)
{
    if (size < 4 * kLargePage)
        return static_cast<char*>(malloc(size));
    size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
    char* block = static_cast<char*>(aligned_alloc(kLargePage, rounded));
    // Only advice: without large pages the block works all the same.
    if (block)
        madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

// Maps one large page more than needed and gives back what lies before the
// first aligned address and after the block.
char* SystemMapAlignedBlock(size_t size)
{
    size_t rounded = SystemMappedBlockSize(size);
    if (rounded == 0 || rounded < size)
        return nullptr;
    char* start = MapAnonymous(rounded + kLargePage);
    if (!start)
        return nullptr;
    char* block =
        reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kLargePage - 1) & ~(kLargePage - 1));
    if (block > start)
        munmap(start, static_cast<size_t>(block - start));
    char* end = start + rounded + kLargePage;
    if (end > block + rounded)
        munmap(block + rounded, static_cast<size_t>(end - (block + rounded)));
    // Only advice: without large pages the block works all the same.
    madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

char* SystemMapTouchedBlock(size_t size)
{
    char* block = SystemMapAlignedBlock(size);
    // Advice too: a system too old to populate brings the pages on first touch.
    if (block)
        madvise(block, SystemMappedBlockSize(size), MADV_POPULATE_WRITE);
    return block;
}

namespace {

// A mapped block of `size` bytes (SystemMappedBlockSize) whose address plus
// `offset` lies at the same place within a large page as `match`: pages moved
// there keep their large-page mappings whole, and the first reads after the
// move need no fault per small page. What the reservation has around it is
// given back.
char* MapBlockMatching(uintptr_t match, size_t offset, size_t size)
{
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t reserve = size + 2 * kLargePage + page;
    char* region = MapAnonymous(reserve);
    if (!region)
        return nullptr;
    uintptr_t base = reinterpret_cast<uintptr_t>(region) + offset;
    uintptr_t text = base + ((match - base) & (kLargePage - 1));
    uintptr_t block = (text - offset) & ~(page - 1);
    uintptr_t end = block + size;
    uintptr_t regionEnd = reinterpret_cast<uintptr_t>(region) + reserve;
    if (block > reinterpret_cast<uintptr_t>(region))
        munmap(region, block - reinterpret_cast<uintptr_t>(region));
    if (regionEnd > end)
        munmap(reinterpret_cast<void*>(end), regionEnd - end);
    return reinterpret_cast<char*>(block);
}

}

char* SystemMapBlockMovingPages(char* bytes, size_t length, size_t headerBytes, size_t capacity,
                                size_t* offset, size_t* copied)
{
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    uintptr_t start = reinterpret_cast<uintptr_t>(bytes);
    uintptr_t first = (start + page - 1) & ~(page - 1);
    uintptr_t last = (start + length) & ~(page - 1);
    if (headerBytes > page || last <= first)
        return nullptr;
    // The bytes keep their place within a page, with the header room before them.
    size_t at = headerBytes + ((start - headerBytes) & (page - 1));
    size_t size = SystemMappedBlockSize(at + (capacity > length ? capacity : length));
    char* block = MapBlockMatching(start, at, size);
    if (!block)
        return nullptr;
    char* text = block + at;
    void* moved = mremap(reinterpret_cast<void*>(first), last - first, last - first,
                         MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, text + (first - start));
    if (moved == MAP_FAILED) {
        munmap(block, size);
        return nullptr;
    }
    size_t head = first - start;
    size_t tail = start + length - last;
    memcpy(text, bytes, head);
    memcpy(text + (last - start), reinterpret_cast<const char*>(last), tail);
    *offset = at;
    *copied = head + tail;
    return block;
}

// Moved to a place that keeps the text's place within a large page, for the
// same reason as above.
char* SystemGrowMappedBlock(char* block, size_t size, size_t newSize, size_t offset)
{
    size_t from = SystemMappedBlockSize(size);
    size_t to = SystemMappedBlockSize(newSize);
    if (to <= from)
        return block;
    char* target = MapBlockMatching(reinterpret_cast<uintptr_t>(block) + offset, offset, to);
    if (!target)
        return nullptr;
    void* grown = mremap(block, from, to, MREMAP_MAYMOVE | MREMAP_FIXED, target);
    if (grown == MAP_FAILED) {
        munmap(target, to);
        return nullptr;
    }
    return static_cast<char*>(grown);
}

void SystemUnmapBlock(char* block, size_t size)
{
    if (block)
        munmap(block, SystemMappedBlockSize(size));
}
