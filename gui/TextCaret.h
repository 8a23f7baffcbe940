#pragma once
// The blinking text caret of the focused widget. The widget draws it through
// here while the whole tree is drawn; the caret keeps the pixels under it and
// its own drawn pixels, so that a blink later changes only its rectangle of the
// back buffer (and of the screen) without drawing anything else. Its phase is
// one clock for every widget: shown for half a second, hidden for half a
// second, restarted (shown) whenever the caret moves or text is typed.
#include "platform/ChangedAreas.h"
#include "platform/Colour.h"

#include <cstdint>
#include <vector>

class TextCaret {
public:
    static constexpr double kBlinkPeriod = 0.5;
    enum class Style { Bar, Checker };

    // The caret moved or the text changed: shown at once, for a whole period.
    void Restart(double now) { m_phaseStart = now; }
    bool IsShownAt(double now) const;
    // The first time after `now` at which the caret shows or hides.
    double NextToggle(double now) const;

    // A whole frame, drawn as of `now`, begins: no caret is placed until a widget draws one.
    void BeginFrame(double now);
    // Where the focused widget's caret goes in this frame, drawn now if it shows
    // (within the current clip rectangle of the back buffer).
    void Draw(int x, int y, int width, int height, const Colour& colour, Style style);
    // A caret was drawn in the current or last whole frame and can still blink.
    bool IsPlaced() const { return m_placed; }
    // Whether the back buffer holds the caret shown.
    bool IsShown() const { return m_shown; }
    // The caret should show or hide at `now` and the back buffer does not agree:
    // puts it in or takes it out of the back buffer and gives the rectangle.
    // False when nothing changes, or when something was drawn over the caret
    // since (it then stays as it is until the next whole frame).
    bool Blink(double now, PixelRect* changed);

private:
    void Save(std::vector<uint32_t>& pixels) const;
    bool Holds(const std::vector<uint32_t>& pixels) const;
    void Put(const std::vector<uint32_t>& pixels) const;

    double m_phaseStart = 0.0;
    double m_frameTime = 0.0;
    bool m_placed = false;
    bool m_shown = false;
    // The caret's rectangle within the clip and the buffer.
    PixelRect m_rect;
    std::vector<uint32_t> m_under;
    std::vector<uint32_t> m_over;
};

extern TextCaret g_textCaret;
