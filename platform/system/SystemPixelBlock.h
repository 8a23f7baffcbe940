#pragma once
// Memory for whole-window pixel buffers. Filling a fresh buffer page by page
// costs one page fault per 4 KB, which is most of the time of the first
// frame; these blocks are aligned and advised for large pages, so that a
// window's buffer costs a fault or two.
#include <cstddef>
#include <cstdint>

// `count` pixels, all zero; null when there is not enough memory. Freed with
// SystemFreePixels and the same count.
uint32_t* SystemAllocatePixels(size_t count);
void SystemFreePixels(uint32_t* pixels, size_t count);
