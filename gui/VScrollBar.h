#pragma once
// The vertical scroll bar of the text views and lists. It shows the range,
// position and page size its owner gives it and turns arrow holds, page clicks
// and thumb drags into "VScroll" commands with the signed amount to scroll,
// sent straight to the owner, which scrolls and answers with SetPosition.
#include "gui/ScrollBar.h"

class VScrollBar : public ScrollBar {
public:
    static constexpr int kMinimumThumb = 16;

    explicit VScrollBar(GuiWindow* owner);

    void SetRect(int left, int top, int width, int height) override;
    // Keeps a drag in progress anchored to the moved thumb.
    void SetPosition(int position);
    void Advance() override;
    void Render() override;

    // Pixels per unit; 0 while the range is empty.
    double PixelsPerUnit() const;
    int ThumbTop() const;
    int ThumbBottom() const;

    int m_arrowSpeed = 1;

private:
    void HandleClick(int y);
    void DragThumb(int y);
};
