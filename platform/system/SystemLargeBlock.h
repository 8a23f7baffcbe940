#pragma once
// Heap blocks for whole files: aligned so that the system can back them with
// large pages, which cuts the page faults of filling a block of hundreds of
// megabytes to a few hundred. The block is freed with free().
#include <cstddef>

// Null when there is not enough memory.
char* SystemAllocateLargeBlock(size_t size);

// Mapped blocks for one large item (the own storage of a long line being
// edited), in whole large pages, given back with SystemUnmapBlock.
constexpr size_t kSystemLargePage = size_t(2) << 20;
// The size a block asked for with `size` bytes gets.
inline size_t SystemMappedBlockSize(size_t size)
{
    return (size + kSystemLargePage - 1) / kSystemLargePage * kSystemLargePage;
}
// A block aligned and advised for large pages, its pages brought in as they
// are first touched; fresh, it reads as zeros. Null when there is not enough
// memory.
char* SystemMapAlignedBlock(size_t size);
// A block that is about to be written all over: aligned and advised for
// large pages, and touched up front in one call, so that filling it costs no
// fault per page. Null when there is not enough memory.
char* SystemMapTouchedBlock(size_t size);
// A block that takes over the pages of `length` bytes in place: the whole
// pages they cover are moved into it (the old addresses stay mapped and read
// as zeros from then on) and only the bytes before the first and after the
// last whole page are copied (*copied receives their count). The bytes start
// at block + *offset, with at least `headerBytes` (at most a page) before
// them and room for `capacity` bytes from there; pages past them are touched
// only when written. Null when the system cannot move the pages (too few of
// them, or memory it cannot move): the caller copies the bytes instead.
char* SystemMapBlockMovingPages(char* bytes, size_t length, size_t headerBytes, size_t capacity,
                                size_t* offset, size_t* copied);
// The block (of SystemMappedBlockSize(size) bytes, its text `offset` bytes in)
// made larger, moving its pages rather than its bytes; it may move. Null (the
// block as it was) when it cannot.
char* SystemGrowMappedBlock(char* block, size_t size, size_t newSize, size_t offset);
// Gives back a mapped block with the size it was asked for.
void SystemUnmapBlock(char* block, size_t size);
