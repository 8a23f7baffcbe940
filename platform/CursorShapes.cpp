/*
 * Keeps one cursor shape per frame: BeginFrame resets it to the arrow unless a widget holds the
 * mouse, SetShape raises it by priority and shows it at once, and Apply reshows the arrow.
 */
#include "platform/CursorShapes.h"

#include "platform/InputManager.h"
#include "platform/WindowManager.h"
#include "platform/system/SystemWindow.h"

int CursorShapes::Priority(int shape)
{
    switch (shape) {
    case CursorArrow:
        return 1;
    case CursorIBeam:
        return 2;
    default:
        return 3;
    }
}

void CursorShapes::BeginFrame()
{
    if (g_inputManager && g_inputManager->m_buttonReleased[MouseLeft])
        m_mouseOwner = nullptr;
    if (!m_mouseOwner)
        m_shape = CursorArrow;
}

void CursorShapes::SetShape(int shape)
{
    // Equal priority still replaces, so CursorSizeNS after CursorSizeWE wins.
    if (m_mouseOwner || shape == m_shape || Priority(shape) < Priority(m_shape))
        return;
    m_shape = shape;
    SystemSetCursor(shape);
}

void CursorShapes::Apply()
{
    if (m_shape == CursorArrow && g_windowManager && g_windowManager->IsMouseInClient())
        SystemSetCursor(CursorArrow);
}
