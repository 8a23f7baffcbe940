#pragma once
// A small image read from a BMP file, drawn into the back buffer with magenta
// (255, 0, 255) as the transparent colour. Immutable after Initialise.
#include <cstdint>

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads the BMP file; reports "Texture::Initialise: Couldn't load bitmap '%s'"
    // when it cannot, and stays empty then.
    bool Initialise(const char* path);
    // Draws with the top-left corner at (x, y), leaving the back buffer visible
    // where the texture is transparent.
    void Draw(int x, int y) const;
    // Draws `scale` times as large: pixels repeated for a whole factor (sharp),
    // blended from the four nearest for any other (smooth, with soft edges).
    void DrawScaled(int x, int y, float scale) const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // 0xAARRGGBB pixels, top row first; alpha 0 where transparent (the window icon uses them).
    const uint32_t* Pixels() const { return m_pixels; }

private:
    uint32_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
};
