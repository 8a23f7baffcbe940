#include "platform/Texture.h"

#include "core/FatalAssert.h"
#include "platform/BackBuffer.h"
#include "platform/Bitmap.h"

#include <cstdlib>

namespace {
const uint32_t kOpaque = 0xFF000000u;
}

Texture::~Texture()
{
    free(m_pixels);
}

bool Texture::Initialise(const char* path)
{
    Bitmap bitmap;
    const char* reason = "";
    if (!bitmap.Load(path, &reason)) {
        DebugOut("Texture::Initialise: %s: %s\n", path, reason);
        FatalAssert(false, "Texture::Initialise: Couldn't load bitmap '%s'", path);
        return false;
    }
    free(m_pixels);
    m_width = bitmap.Width();
    m_height = bitmap.Height();
    m_pixels = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * m_width * m_height));
    if (!m_pixels) {
        m_width = m_height = 0;
        return false;
    }
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const Colour& colour = bitmap.At(x, y);
            bool transparent = colour.m_r == 255 && colour.m_g == 0 && colour.m_b == 255;
            m_pixels[y * m_width + x] = transparent ? 0 : (kOpaque | colour.ToPixel());
        }
    }
    return true;
}

void Texture::Draw(int x, int y) const
{
    BackBuffer* buffer = g_backBuffer;
    if (!buffer || !m_pixels)
        return;
    int firstRow = y < buffer->m_clipTop ? buffer->m_clipTop - y : 0;
    int lastRow = y + m_height > buffer->m_clipBottom ? buffer->m_clipBottom - y : m_height;
    int firstColumn = x < buffer->m_clipLeft ? buffer->m_clipLeft - x : 0;
    int lastColumn = x + m_width > buffer->m_clipRight ? buffer->m_clipRight - x : m_width;
    for (int row = firstRow; row < lastRow; ++row) {
        const uint32_t* source = m_pixels + row * m_width;
        uint32_t* target = buffer->Row(y + row) + x;
        for (int column = firstColumn; column < lastColumn; ++column)
            if (source[column] & kOpaque)
                target[column] = source[column] & 0x00FFFFFFu;
    }
}
