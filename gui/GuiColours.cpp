// The theme colours of the GuiManager, read from LocalSettings over defaults
// that follow the brightness of the background and of the frame colour.
#include "platform/ConfigFile.h"
#include "gui/GuiManager.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Thresholds on Brightness: the default background 50,50,50 has brightness 49, below 80, so the
// dark defaults apply; a grey of 81 gives 80 and picks the light ones.
const int kLightBackground = 80;
const int kLightFrame = 100;
const int kLightFrameText = 80;

// 0.3 red + 0.59 green + 0.11 blue with single-precision coefficients, summed
// exactly and truncated: a grey n,n,n has brightness n - 1.
int Brightness(const Colour& colour)
{
    return static_cast<int>(static_cast<double>(0.3f) * colour.m_r + static_cast<double>(0.59f) * colour.m_g +
                            static_cast<double>(0.11f) * colour.m_b);
}

// Shifts red, green and blue by the same amount.
Colour Plus(const Colour& colour, int amount)
{
    return Colour::Add(colour, Colour(amount, amount, amount));
}

Colour Minus(const Colour& colour, int amount)
{
    return Colour::Subtract(colour, Colour(amount, amount, amount));
}

}  // namespace

// Red is read from the start, green after the first comma and blue after the second; a channel
// with no comma before it keeps its value, and alpha is never changed. Example: "10,20" sets red
// 10 and green 20. The cast keeps a value modulo 256, so 300 gives 44.
void GuiManager::ParseColour(const char* text, Colour& colour)
{
    colour.m_r = static_cast<unsigned char>(atoi(text));
    const char* comma = strchr(text, ',');
    if (!comma)
        return;
    colour.m_g = static_cast<unsigned char>(atoi(comma + 1));
    comma = strchr(comma + 1, ',');
    if (!comma)
        return;
    colour.m_b = static_cast<unsigned char>(atoi(comma + 1));
}

// The setting's text parsed over the default already in the colour. A lone
// number is stored by the settings file as an integer: it gives the red channel.
void GuiManager::ReadColour(const char* key, Colour& colour)
{
    if (!g_localSettings)
        return;
    if (const char* text = g_localSettings->GetString(key, nullptr)) {
        ParseColour(text, colour);
        return;
    }
    // INT_MIN marks a missing setting; a stored number goes back through ParseColour, so only red
    // changes.
    int red = g_localSettings->GetInt(key, INT_MIN);
    if (red != INT_MIN) {
        char text[16];
        snprintf(text, sizeof(text), "%d", red);
        ParseColour(text, colour);
    }
}

void GuiManager::LoadColours()
{
    m_windowBackground = Colour(50, 50, 50, 255);
    ReadColour("GuiWindowBackgroundColour", m_windowBackground);
    m_widgetBackground = m_windowBackground;
    // light is decided once, from the window background, and picks every default below; on a light
    // theme the widget background is 25 darker per channel.
    bool light = Brightness(m_widgetBackground) >= kLightBackground;
    if (light)
        m_widgetBackground = Minus(m_windowBackground, 25);

    m_frameColour = light ? g_colourFace : g_colourFace.Divide(1.4f);
    m_textColourNormal = light ? m_widgetBackground.Scale(0.3f) : Colour(200, 200, 200, 255);
    m_textColourComment = light ? Colour(0, 128, 0, 255) : Colour(128, 255, 128, 255);
    m_textColourKeyword = light ? Colour(0, 0, 255, 255) : Colour(128, 255, 255, 255);
    m_textColourString = light ? Colour(200, 0, 0, 255) : Colour(255, 128, 128, 255);
    m_textColourNumber = light ? Colour(200, 0, 0, 255) : Colour(255, 200, 128, 255);
    m_selectionBlockColour = light ? Colour(130, 130, 255, 64) : Colour(60, 60, 155, 64);
    m_highlightColour = light ? Minus(m_windowBackground, 10) : Plus(m_windowBackground, 25);
    m_strongHighlightColour = light ? Minus(m_windowBackground, 20) : Plus(m_windowBackground, 50);
    // The settings are read after all defaults are set, so each replaces only its own; the shades
    // below then follow the final frame colour.
    ReadColour("GuiFrameColour", m_frameColour);
    ReadColour("GuiTextColourNormal", m_textColourNormal);
    ReadColour("GuiTextColourComment", m_textColourComment);
    ReadColour("GuiTextColourKeyword", m_textColourKeyword);
    ReadColour("GuiTextColourString", m_textColourString);
    ReadColour("GuiTextColourNumber", m_textColourNumber);
    ReadColour("GuiSelectionBlockColour", m_selectionBlockColour);
    ReadColour("GuiHighlightColour", m_highlightColour);
    ReadColour("GuiStrongHighlightColour", m_strongHighlightColour);

    bool lightFrame = Brightness(m_frameColour) >= kLightFrame;
    // On a light frame shades 1 to 4 run from brighter than the frame to darker; on a dark frame
    // they run the other way, from 0.4 to 2.0 times.
    m_frameShade1 = m_frameColour.Scale(lightFrame ? 1.27f : 0.4f);
    m_frameShade2 = m_frameColour.Scale(lightFrame ? 0.85f : 1.2f);
    m_frameShade3 = m_frameColour.Scale(lightFrame ? 0.63f : 1.6f);
    m_frameShade4 = m_frameColour.Scale(lightFrame ? 0.42f : 2.0f);

    // Frame text is light grey on a frame of brightness under 80, else black, unless the setting
    // overrides it.
    m_textColourFrame =
        Brightness(m_frameColour) < kLightFrameText ? Colour(200, 200, 200, 255) : g_colourBlack;
    ReadColour("GuiTextColourFrame", m_textColourFrame);
}
