/*
 * Builds one line for standard error per frame from the input manager's published state. The line
 * lists the keys pressed and released this frame, typed characters as byte values, the wheel,
 * clicks and multi-clicks, plus the client size whenever it has changed since it was last traced.
 * A frame with none of these writes nothing.
 */
#include "app/InputTrace.h"

#include "platform/InputManager.h"
#include "platform/WindowManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

bool InputTraceEnabled()
{
    const char* value = getenv("VELLIX_TRACE_INPUT");
    // Any non-empty value whose first character is not '0' turns tracing on, so "0" and an empty
    // value leave it off.
    return value && value[0] && value[0] != '0';
}

void TraceFrameInput()
{
    const InputManager* input = g_inputManager;
    if (!input)
        return;
    std::string line;
    for (int code = 0; code < 256; ++code)
        if (g_keysPressed[code])
            line += std::string(" down:") + InputManager::KeyName(code);
    for (int code = 0; code < 256; ++code)
        if (g_keysReleased[code])
            line += std::string(" up:") + InputManager::KeyName(code);
    for (int i = 0; i < input->m_frameCharCount; ++i)
        line += " char:" + std::to_string(static_cast<unsigned char>(input->m_frameChars[i]));
    if (input->m_wheelDelta)
        line += " wheel:" + std::to_string(input->m_wheelDelta);
    // Button indices 0 to 2 map to L, M and R by their position in this string.
    const char* buttons = "LMR";
    for (int button = 0; button < 3; ++button)
        if (input->m_buttonClicked[button])
            line += std::string(" click:") + buttons[button];
    if (input->m_doubleClick)
        line += " double-click";
    if (input->m_tripleClick)
        line += " triple-click";
    // The client size, once per change, so that a case knows a resize arrived.
    static int tracedWidth = 0, tracedHeight = 0;
    // The traced size starts at 0 x 0, so the first frame with a window reports its size even when
    // it has no other input.
    if (g_windowManager &&
        (g_windowManager->m_width != tracedWidth || g_windowManager->m_height != tracedHeight)) {
        tracedWidth = g_windowManager->m_width;
        tracedHeight = g_windowManager->m_height;
        line += " size:" + std::to_string(tracedWidth) + "x" + std::to_string(tracedHeight);
    }
    if (!line.empty())
        fprintf(stderr, "input:%s\n", line.c_str());
}
