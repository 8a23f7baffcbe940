#include "platform/system/SystemPixelBlock.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

constexpr size_t kLargePage = size_t(2) << 20;
// Smaller buffers take ordinary heap memory: a large page for them would be
// mostly unused.
constexpr size_t kSmallestMapped = kLargePage / 2;

bool Mapped(size_t count)
{
    return count * sizeof(uint32_t) >= kSmallestMapped;
}

size_t MappedSize(size_t count)
{
    size_t bytes = count * sizeof(uint32_t);
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

}  // namespace

uint32_t* SystemAllocatePixels(size_t count)
{
    if (count == 0 || count > SIZE_MAX / sizeof(uint32_t) - kLargePage)
        return nullptr;
    if (!Mapped(count))
        return static_cast<uint32_t*>(calloc(count, sizeof(uint32_t)));
    size_t size = MappedSize(count);
    // One large page more than needed, so that an aligned block lies inside;
    // the ends outside it are given back. Fresh mappings read as zero.
    void* mapped =
        mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
    if (aligned > start)
        munmap(mapped, aligned - start);
    size_t tail = start + size + kLargePage - (aligned + size);
    if (tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    // Only advice: without large pages the block works all the same.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<uint32_t*>(aligned);
}

void SystemFreePixels(uint32_t* pixels, size_t count)
{
    if (!pixels)
        return;
    if (Mapped(count))
        munmap(pixels, MappedSize(count));
    else
        free(pixels);
}
