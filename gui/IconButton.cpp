/*
 * Loads the button's image through the resource manager and sizes the button by the UI scale.
 * WasClicked counts a click only when the press and the release both happen over the button.
 * Render draws the image shifted one scaled pixel while it is pressed under the mouse.
 */
#include "gui/IconButton.h"

#include "gui/UiScale.h"
#include "core/FatalAssert.h"
#include "platform/InputManager.h"
#include "platform/ResourceManager.h"
#include "platform/Texture.h"

#include <cstdio>

IconButton::IconButton(const char* name, const char* imageFile, GuiWindow* owner)
    : GuiWindow(name, owner, 0, 0)
{
    char path[512];
    snprintf(path, sizeof(path), "data/icons/%s", imageFile);
    Texture* texture = g_resourceManager ? g_resourceManager->GetTexture(path) : nullptr;
    // A missing manager or texture, or one of width 0, is reported and leaves the button 0 x 0
    // with no texture, so Render draws nothing.
    if (!texture || texture->Width() == 0) {
        FatalAssert(false, "Couldn't open icon file %s", imageFile);
        return;
    }
    m_texture = texture;
    m_width = Scaled(texture->Width());
    m_height = Scaled(texture->Height());
}

bool IconButton::WasClicked()
{
    InputManager& input = *g_inputManager;
    if (ContainsPoint(input.m_mouseX, input.m_mouseY)) {
        if (input.m_buttonClicked[MouseLeft]) {
            input.m_buttonClicked[MouseLeft] = 0;
            m_pressed = true;
        }
        if (input.m_buttonReleased[MouseLeft] && m_pressed) {
            m_pressed = false;
            return true;
        }
    } else if (!input.IsLeftHeld()) {
        m_pressed = false;
    }
    return false;
}

void IconButton::Render()
{
    if (!m_texture)
        return;
    InputManager* input = g_inputManager;
    bool pressedOver = m_pressed && input && ContainsPoint(input->m_mouseX, input->m_mouseY);
    int shift = pressedOver ? Scaled(1) : 0;
    m_texture->DrawScaled(m_left + shift, m_top + shift, GetUiScale());
}
