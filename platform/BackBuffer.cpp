/*
 * Owns one pixel block that the system layer allocates and frees by its size in pixels, with a
 * clip rectangle kept inside its bounds.
 */
#include "platform/BackBuffer.h"

#include "core/FatalAssert.h"
#include "platform/system/SystemPixelBlock.h"

#include <cstdlib>

BackBuffer* g_backBuffer = nullptr;

BackBuffer::~BackBuffer()
{
    SystemFreePixels(m_pixels, static_cast<size_t>(m_width) * m_height);
}

void BackBuffer::Resize(int width, int height)
{
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    // The old block is freed with its old size before the new one is allocated.
    SystemFreePixels(m_pixels, static_cast<size_t>(m_width) * m_height);
    m_pixels = SystemAllocatePixels(static_cast<size_t>(width) * height);
    FatalAssert(m_pixels != nullptr, "BackBuffer::Resize: out of memory for %d x %d", width, height);
    // A null block is recorded as 0 × 0, so the clip and GetPixel see an empty buffer.
    m_width = m_pixels ? width : 0;
    m_height = m_pixels ? height : 0;
    SetClip(0, 0, m_width, m_height);
}

void BackBuffer::SetClip(int left, int top, int width, int height)
{
    // Clamps in long so left + width cannot overflow int. On a 100 × 50 buffer, SetClip(-10, 5,
    // 30, 100) gives a clip of 0..20 by 5..50; a negative width or height counts as 0.
    auto within = [](long value, int limit) {
        return static_cast<int>(value < 0 ? 0 : value > limit ? limit : value);
    };
    m_clipLeft = within(left, m_width);
    m_clipTop = within(top, m_height);
    m_clipRight = within(static_cast<long>(left) + (width > 0 ? width : 0), m_width);
    m_clipBottom = within(static_cast<long>(top) + (height > 0 ? height : 0), m_height);
}

uint32_t BackBuffer::GetPixel(int x, int y) const
{
    // Reads outside the buffer return 0.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[static_cast<intptr_t>(y) * m_width + x];
}
