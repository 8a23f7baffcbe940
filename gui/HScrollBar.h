#pragma once
// The horizontal scroll bar: arrow and page clicks and thumb drags become
// "HScroll" commands with the signed amount, sent straight to the owner.
#include "gui/ScrollBar.h"

class HScrollBar : public ScrollBar {
public:
    // The arrow buttons scroll this far; a drag never goes closer than kEndMargin to the range's end.
    static constexpr int kArrowStep = 30;
    static constexpr int kEndMargin = 180;

    explicit HScrollBar(GuiWindow* owner);

    void SetRect(int left, int top, int width, int height) override;
    void SetPosition(int position) { m_position = position; }
    void Advance() override;
    void Render() override;

    // Pixels per unit; 0 while the range is empty.
    double PixelsPerUnit() const;
    int ThumbLeft() const;
    int ThumbRight() const;

private:
    void HandleClick(int x);
};
