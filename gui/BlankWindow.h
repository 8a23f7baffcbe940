#pragma once
// A widget that only paints its background: the filler of empty places.
#include "gui/GuiWindow.h"

class BlankWindow : public GuiWindow {
public:
    // 10 x 10 at (10, 10).
    BlankWindow(const char* name, GuiWindow* owner);

    void Render() override;
};
