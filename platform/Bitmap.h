#pragma once
// Decoded BMP pixels and the decoder. Supported: uncompressed 4-, 8- and 24-bit
// images, stored bottom up or top down.
#include "platform/Colour.h"

class Bitmap {
public:
    Bitmap() = default;
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Reads the file; false with a reason for a file that cannot be opened, is
    // cut short, has absurd sizes, an unsupported depth or compression, or a
    // palette index beyond its palette. Nothing is read beyond the file's data.
    bool Load(const char* path, const char** reason);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Pixels row after row, the top row first.
    const Colour& At(int x, int y) const { return m_pixels[y * m_width + x]; }

    static constexpr int kMaxSide = 16384;

private:
    void Free();

    int m_width = 0;
    int m_height = 0;
    Colour* m_pixels = nullptr;
};
