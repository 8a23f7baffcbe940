#pragma once
// A small button showing a 16 x 16 image from the icon folder. Its owner calls
// WasClicked each frame instead of Advance.
#include "gui/GuiWindow.h"

class Texture;

class IconButton : public GuiWindow {
public:
    // Loads "data/icons/" + imageFile; the button takes the image's size.
    IconButton(const char* name, const char* imageFile, GuiWindow* owner);

    // True in the frame in which a click on the button is completed. The click
    // that starts it is taken, so widgets advanced later do not see it.
    bool WasClicked();
    void Render() override;

    Texture* m_texture = nullptr;
    bool m_pressed = false;
};
