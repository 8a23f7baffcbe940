/*
 * Chooses between the heap and a large-page mapping for a pixel buffer by byte size alone.
 * SystemFreePixels, given the same count, therefore makes the same choice and frees the buffer the
 * matching way.
 */
#include "platform/system/SystemPixelBlock.h"

#include "platform/system/SystemLargeBlock.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Smaller buffers take ordinary heap memory: a large page for them would be
// mostly unused.
constexpr size_t kSmallestMapped = kSystemLargePage / 2;

bool Mapped(size_t count)
{
    return count * sizeof(uint32_t) >= kSmallestMapped;
}

}  // namespace

uint32_t* SystemAllocatePixels(size_t count)
{
    // Refuses zero, and any count whose byte size, once rounded up to large pages, could overflow
    // size_t.
    if (count == 0 || count > SIZE_MAX / sizeof(uint32_t) - kSystemLargePage)
        return nullptr;
    if (!Mapped(count))
        return static_cast<uint32_t*>(calloc(count, sizeof(uint32_t)));
    return reinterpret_cast<uint32_t*>(SystemMapAlignedBlock(count * sizeof(uint32_t)));
}

void SystemFreePixels(uint32_t* pixels, size_t count)
{
    if (!pixels)
        return;
    if (Mapped(count))
        SystemUnmapBlock(reinterpret_cast<char*>(pixels), count * sizeof(uint32_t));
    else
        free(pixels);
}
