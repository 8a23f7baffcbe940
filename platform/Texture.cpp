/*
 * Loads a BMP into an array of 0xAARRGGBB pixels, in which magenta becomes alpha 0 and every other
 * colour gets a full alpha byte, then copies it into the global back buffer. Draw copies opaque
 * pixels inside the buffer's clip rectangle. DrawScaled repeats pixels for whole factors and
 * otherwise blends the four nearest source pixels through SampleSmooth and Mix.
 */
#include "platform/Texture.h"

#include "core/FatalAssert.h"
#include "platform/BackBuffer.h"
#include "platform/Bitmap.h"

#include <cmath>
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
    // The previous image is released only once the new bitmap has loaded, so a load failure leaves
    // the current pixels as they were.
    free(m_pixels);
    m_width = bitmap.Width();
    m_height = bitmap.Height();
    m_pixels = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * m_width * m_height));
    // On a failed allocation the size drops to 0, so Width and Height match the null pixels.
    if (!m_pixels) {
        m_width = m_height = 0;
        return false;
    }
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const Colour& colour = bitmap.At(x, y);
            // Only exact (255, 0, 255) is transparent; it is stored as 0, so its alpha byte is 0.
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
    // Rows and columns outside the clip rectangle are skipped: with m_clipLeft 10 and x 4,
    // firstColumn is 6, so texture column 6 lands on buffer column 10.
    int firstRow = y < buffer->m_clipTop ? buffer->m_clipTop - y : 0;
    int lastRow = y + m_height > buffer->m_clipBottom ? buffer->m_clipBottom - y : m_height;
    int firstColumn = x < buffer->m_clipLeft ? buffer->m_clipLeft - x : 0;
    int lastColumn = x + m_width > buffer->m_clipRight ? buffer->m_clipRight - x : m_width;
    for (int row = firstRow; row < lastRow; ++row) {
        const uint32_t* source = m_pixels + row * m_width;
        uint32_t* target = buffer->Row(y + row) + x;
        // The alpha byte is stripped on the way into the back buffer, and transparent source
        // pixels leave the target as it was.
        for (int column = firstColumn; column < lastColumn; ++column)
            if (source[column] & kOpaque)
                target[column] = source[column] & 0x00FFFFFFu;
    }
}

namespace {

// One channel of the source at (u, v), bilinear over the opaque neighbours;
// answers the opaque share (0..1) of the four.
float SampleSmooth(const uint32_t* pixels, int width, int height, float u, float v, float rgb[3])
{
    int x0 = static_cast<int>(floorf(u));
    int y0 = static_cast<int>(floorf(v));
    float fx = u - x0;
    float fy = v - y0;
    float weightSum = 0.0f;
    float opaque = 0.0f;
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    for (int dy = 0; dy <= 1; ++dy)
        for (int dx = 0; dx <= 1; ++dx) {
            // Neighbours past the edge repeat the border pixel.
            int sx = x0 + dx < 0 ? 0 : x0 + dx >= width ? width - 1 : x0 + dx;
            int sy = y0 + dy < 0 ? 0 : y0 + dy >= height ? height - 1 : y0 + dy;
            float weight = (dx ? fx : 1.0f - fx) * (dy ? fy : 1.0f - fy);
            uint32_t pixel = pixels[sy * width + sx];
            // A transparent neighbour adds no weight, so the colour averages only the opaque
            // neighbours, and the returned share falls below 1 next to transparent pixels.
            if (!(pixel >> 24))
                continue;
            opaque += weight;
            weightSum += weight;
            rgb[0] += weight * ((pixel >> 16) & 0xFF);
            rgb[1] += weight * ((pixel >> 8) & 0xFF);
            rgb[2] += weight * (pixel & 0xFF);
        }
    if (weightSum > 0.0f)
        for (int i = 0; i < 3; ++i)
            rgb[i] /= weightSum;
    return opaque;
}

uint32_t Mix(uint32_t target, const float rgb[3], float share)
{
    // Each channel moves from the back buffer's value toward the sample by share, rounded: old
    // 100, value 200 and share 0.5 give 150.
    auto channel = [&](int shift, float value) {
        float old = static_cast<float>((target >> shift) & 0xFF);
        return static_cast<uint32_t>(old + (value - old) * share + 0.5f) << shift;
    };
    return channel(16, rgb[0]) | channel(8, rgb[1]) | channel(0, rgb[2]);
}

}  // namespace

void Texture::DrawScaled(int x, int y, float scale) const
{
    BackBuffer* buffer = g_backBuffer;
    // A scale of 1, or one that is zero or negative, draws unscaled.
    if (scale == 1.0f || scale <= 0.0f) {
        Draw(x, y);
        return;
    }
    if (!buffer || !m_pixels)
        return;
    int width = static_cast<int>(lroundf(m_width * scale));
    int height = static_cast<int>(lroundf(m_height * scale));
    // For a whole factor such as 2, target row 5 reads source row 2, so each source pixel becomes
    // a 2 by 2 block.
    bool whole = scale == floorf(scale);
    for (int row = 0; row < height; ++row) {
        int ty = y + row;
        if (ty < buffer->m_clipTop || ty >= buffer->m_clipBottom)
            continue;
        uint32_t* target = buffer->Row(ty);
        for (int column = 0; column < width; ++column) {
            int tx = x + column;
            if (tx < buffer->m_clipLeft || tx >= buffer->m_clipRight)
                continue;
            if (whole) {
                uint32_t pixel =
                    m_pixels[(row / static_cast<int>(scale)) * m_width + column / static_cast<int>(scale)];
                if (pixel & kOpaque)
                    target[tx] = pixel & 0x00FFFFFFu;
                continue;
            }
            float rgb[3];
            // Target pixel centres map back into the source: at scale 1.5, column 0 samples u =
            // 0.5 / 1.5 - 0.5, about -0.17, and clamping makes it take source column 0 alone.
            float share = SampleSmooth(m_pixels, m_width, m_height, (column + 0.5f) / scale - 0.5f,
                                       (row + 0.5f) / scale - 0.5f, rgb);
            // Where all four neighbours are transparent the target stays as it was; a partial
            // share blends the edge softly into the back buffer.
            if (share > 0.0f)
                target[tx] = Mix(target[tx], rgb, share);
        }
    }
}
