#pragma once
// An RGBA colour of four bytes. Drawing uses red, green and blue; alpha is carried
// along and only Blend changes it. ToHSV and FromHSV reuse the three colour bytes
// for hue (256 = a full circle), saturation and value.

class Colour {
public:
    Colour() = default;
    Colour(int r, int g, int b, int a = 255) { Set(r, g, b, a); }

    void Set(int r, int g, int b, int a = 255);

    static Colour Add(const Colour& a, const Colour& b);
    static Colour Subtract(const Colour& a, const Colour& b);
    void AddInPlace(const Colour& c);
    void SubtractInPlace(const Colour& c);
    // Adds signed amounts, each channel kept within 0..255.
    void AddSigned(int dr, int dg, int db);
    // factor >= 0: each channel times factor, at most 255; a negative factor changes nothing.
    Colour Scale(float factor) const;
    // factor > 0: as Scale on this colour; otherwise nothing changes.
    void ScaleInPlace(float factor);
    Colour Divide(float x) const;
    int Brightness() const;
    // Every channel, alpha too, moves a fraction t of the way to `other`.
    void Blend(const Colour& other, float t);
    void ToHSV();
    void FromHSV();

    // 0x00RRGGBB, the back buffer's pixel format.
    unsigned int ToPixel() const { return (m_r << 16) | (m_g << 8) | m_b; }
    bool operator==(const Colour& other) const = default;

    unsigned char m_r = 0;
    unsigned char m_g = 0;
    unsigned char m_b = 0;
    unsigned char m_a = 0;
};

extern const Colour g_colourBlack;
extern const Colour g_colourWhite;
// The system's button-face colour, from which the theme starts.
extern Colour g_colourFace;
