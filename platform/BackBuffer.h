#pragma once
// A 32-bit pixel buffer (0x00RRGGBB, top row first) with a clip rectangle. The
// WindowManager owns the one the program draws into; g_backBuffer points at the
// buffer that the drawing primitives and fonts use.
#include <cstdint>

class BackBuffer {
public:
    BackBuffer() = default;
    ~BackBuffer();
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // Makes a black buffer of the size; the clip becomes the whole buffer.
    void Resize(int width, int height);
    // Clip to (left, top)-(left + width, top + height), right and bottom edges
    // excluded, kept within the buffer.
    void SetClip(int left, int top, int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint32_t* Row(int y) { return m_pixels + static_cast<intptr_t>(y) * m_width; }
    const uint32_t* Pixels() const { return m_pixels; }
    uint32_t GetPixel(int x, int y) const;

    // Whether (x, y) lies inside the clip rectangle.
    bool InClip(int x, int y) const
    {
        return x >= m_clipLeft && x < m_clipRight && y >= m_clipTop && y < m_clipBottom;
    }

    int m_clipLeft = 0;
    int m_clipTop = 0;
    int m_clipRight = 0;   // excluded
    int m_clipBottom = 0;  // excluded

private:
    uint32_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
};

extern BackBuffer* g_backBuffer;
