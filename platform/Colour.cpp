/*
 * Implements channel arithmetic on Colour, each result clamped to 0..255 by the two ClampByte
 * helpers, and a conversion between RGB and a byte-sized HSV held in the same three bytes. Alpha
 * passes through unchanged except in Set and Blend.
 */
#include "platform/Colour.h"

#include <cmath>

const Colour g_colourBlack(0, 0, 0, 255);
const Colour g_colourWhite(255, 255, 255, 255);
Colour g_colourFace(240, 240, 240, 255);

namespace {

unsigned char ClampByte(float value)
{
    // Negative values and NaN give 0; others are truncated, so 254.9 gives 254.
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<unsigned char>(value);
}

unsigned char ClampByte(int value)
{
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

void Colour::Set(int r, int g, int b, int a)
{
    m_r = static_cast<unsigned char>(r);
    m_g = static_cast<unsigned char>(g);
    m_b = static_cast<unsigned char>(b);
    m_a = static_cast<unsigned char>(a);
}

Colour Colour::Add(const Colour& a, const Colour& b)
{
    // Channels are added as int, so 200 + 100 gives 300, clamped to 255 rather than wrapped; alpha
    // comes from a.
    return Colour(ClampByte(a.m_r + b.m_r), ClampByte(a.m_g + b.m_g), ClampByte(a.m_b + b.m_b), a.m_a);
}

Colour Colour::Subtract(const Colour& a, const Colour& b)
{
    return Colour(ClampByte(a.m_r - b.m_r), ClampByte(a.m_g - b.m_g), ClampByte(a.m_b - b.m_b), a.m_a);
}

void Colour::AddInPlace(const Colour& c)
{
    *this = Add(*this, c);
}

void Colour::SubtractInPlace(const Colour& c)
{
    *this = Subtract(*this, c);
}

void Colour::AddSigned(int dr, int dg, int db)
{
    m_r = ClampByte(m_r + dr);
    m_g = ClampByte(m_g + dg);
    m_b = ClampByte(m_b + db);
}

Colour Colour::Scale(float factor) const
{
    if (factor < 0.0f)
        return *this;
    return Colour(ClampByte(m_r * factor), ClampByte(m_g * factor), ClampByte(m_b * factor), m_a);
}

void Colour::ScaleInPlace(float factor)
{
    if (factor > 0.0f)
        *this = Scale(factor);
}

Colour Colour::Divide(float x) const
{
    float factor = 1.0f / x;
    return Colour(ClampByte(m_r * factor), ClampByte(m_g * factor), ClampByte(m_b * factor), m_a);
}

// White gives (30 + 59 + 11) * 255 / 100 = 255.
int Colour::Brightness() const
{
    // In whole hundredths, so that exact results are not lost to rounding.
    return (30 * m_r + 59 * m_g + 11 * m_b) / 100;
}

void Colour::Blend(const Colour& other, float t)
{
    // With t = 0.25, a channel at 0 moving to 200 becomes 50.
    auto mix = [t](unsigned char to, unsigned char from) { return ClampByte(t * to + (1.0f - t) * from); };
    m_r = mix(other.m_r, m_r);
    m_g = mix(other.m_g, m_g);
    m_b = mix(other.m_b, m_b);
    m_a = mix(other.m_a, m_a);
}

void Colour::ToHSV()
{
    int r = m_r, g = m_g, b = m_b;
    // Black returns early, so max is never 0 in the saturation division below.
    if (r + g + b == 0)
        return;
    int max, min;
    float h;
    if (b > r && b > g) {
        max = b;
        min = r < g ? r : g;
        h = min == max ? 0.0f : static_cast<float>(r - g) / (max - min) + 4.0f;
    } else if (g > r) {
        max = g;
        min = r < b ? r : b;
        h = static_cast<float>(b - r) / (max - min) + 2.0f;
    } else {
        max = r;
        min = g < b ? g : b;
        h = max == min ? 0.0f : static_cast<float>(g - b) / (max - min);
    }
    int delta = max - min;
    // Six units of h make the 256 circle: pure green, h = 2, gives 85; a negative h wraps, so -0.5
    // gives 235.
    int hue = static_cast<int>(h * 42.667f) % 256;
    if (hue < 0)
        hue += 256;
    m_r = static_cast<unsigned char>(hue);
    m_g = static_cast<unsigned char>(delta * 255 / max);
    m_b = static_cast<unsigned char>(max);
}

void Colour::FromHSV()
{
    if (m_b == 0) {
        m_r = m_g = 0;
        return;
    }
    // The hue goes back to a sextant and a fraction: hue 85 gives about 1.99, sextant 1.
    float c = m_r * 0.023437317f;
    float i = std::floor(c);
    float f = c - i;
    float s = 0.003921569f * m_g;
    float v = m_b;
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    float r, g, b;
    switch (static_cast<int>(i)) {
    case 0:
        r = v;
        g = t;
        b = p;
        break;
    case 1:
        r = q;
        g = v;
        b = p;
        break;
    case 2:
        r = p;
        g = v;
        b = t;
        break;
    case 3:
        r = p;
        g = q;
        b = v;
        break;
    case 4:
        r = t;
        g = p;
        b = v;
        break;
    // Sextant 5, hues 214 to 255, lands here.
    default:
        r = v;
        g = p;
        b = q;
        break;
    }
    m_r = ClampByte(r);
    m_g = ClampByte(g);
    m_b = ClampByte(b);
}
