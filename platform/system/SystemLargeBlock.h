#pragma once
// Heap blocks for whole files: aligned so that the system can back them with
// large pages, which cuts the page faults of filling a block of hundreds of
// megabytes to a few hundred. The block is freed with free().
#include <cstddef>

// Null when there is not enough memory.
char* SystemAllocateLargeBlock(size_t size);
