#include "platform/system/SystemLargeBlock.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

constexpr size_t kLargePage = size_t(2) << 20;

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
