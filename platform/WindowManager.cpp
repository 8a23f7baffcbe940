#include "platform/WindowManager.h"

#include "core/FatalAssert.h"
#include "app/MainLoop.h"
#include "platform/FileOpenTarget.h"
#include "platform/ImageFile.h"
#include "platform/InputManager.h"
#include "platform/ResourceManager.h"
#include "platform/Texture.h"
#include "platform/system/SystemWindow.h"

#include <cstdio>

WindowManager* g_windowManager = nullptr;

namespace {

int Clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

}  // namespace

WindowManager::WindowManager() = default;

WindowManager::~WindowManager()
{
    if (g_backBuffer == &m_backBuffer)
        g_backBuffer = nullptr;
}

WindowPlacement WindowManager::PlaceWindow(int left, int top, int width, int height, int desktopLeft,
                                           int desktopTop, int desktopWidth, int desktopHeight)
{
    WindowPlacement placement;
    placement.width = Clamp(width, kMinWidth, kMaxWidth);
    placement.height = Clamp(height, kMinHeight, kMaxHeight);
    int right = desktopLeft + desktopWidth;
    int bottom = desktopTop + desktopHeight;
    int x = left;
    if (x > right - 100)
        x = right - 100;
    if (x < 100 - placement.width)
        x = 100 - placement.width;
    int y = top;
    if (y > bottom - 240)
        y = bottom - 240;
    if (y < 0)
        y = 0;
    placement.x = x;
    placement.y = y;
    return placement;
}

bool WindowManager::Create(int left, int top, int width, int height)
{
    if (!SystemVideoInit())
        return false;
    // Listening starts before the window shows, so that a later start that
    // sees the window always finds the instance to hand over to.
    if (m_singleInstance)
        m_instance.Listen();
    SystemRect desktop = SystemDesktopRect();
    WindowPlacement placement =
        PlaceWindow(left, top, width, height, desktop.x, desktop.y, desktop.width, desktop.height);
    m_width = placement.width;
    m_height = placement.height;
    m_left = placement.x;
    m_top = placement.y;
    if (!SystemCreateWindow("Vellix", m_left, m_top, m_width, m_height)) {
        m_instance.Stop();
        return false;
    }
    m_created = true;
    // A window manager keeps the window at least this big; a smaller size
    // forced from outside is still laid out (what does not fit is clipped).
    SystemSetWindowMinimumSize(kMinWidth, kMinHeight);
    SetIcon();
    ResizeBackBuffer(m_width, m_height);
    SystemShowWindow();
    SystemGetWindowFrame(&m_border, &m_caption);
    return true;
}

void WindowManager::SetIcon()
{
    // A missing icon leaves the default one; it is not reported.
    if (!g_resourceManager)
        return;
    char path[ResourceManager::kMaxBasePath + 64];
    snprintf(path, sizeof(path), "%sdata/icons/vellix.bmp", g_resourceManager->GetBasePath());
    FILE* probe = fopen(path, "rb");
    if (!probe)
        return;
    fclose(probe);
    Texture icon;
    if (icon.Initialise(path))
        SystemSetWindowIcon(icon.Pixels(), icon.Width(), icon.Height());
}

void WindowManager::ResizeBackBuffer(int width, int height)
{
    m_backBuffer.Resize(width, height);
    g_backBuffer = &m_backBuffer;
}

void WindowManager::Flip()
{
    SystemPresent(m_backBuffer.Pixels(), m_backBuffer.Width(),
                  m_width < m_backBuffer.Width() ? m_width : m_backBuffer.Width(),
                  m_height < m_backBuffer.Height() ? m_height : m_backBuffer.Height());
}

void WindowManager::SetClip(int left, int top, int width, int height)
{
    m_backBuffer.SetClip(left, top, width, height);
}

void WindowManager::SetCapture()
{
    SystemCaptureMouse(true);
}

void WindowManager::ReleaseCapture()
{
    SystemCaptureMouse(false);
}

bool WindowManager::IsMouseInClient()
{
    int x = 0, y = 0, windowX = 0, windowY = 0;
    SystemGetGlobalMouse(&x, &y);
    SystemGetWindowPosition(&windowX, &windowY);
    return x >= windowX && x < windowX + m_width && y >= windowY && y < windowY + m_height;
}

void WindowManager::ShowMaximised(bool maximise)
{
    m_maximised = maximise;
    SystemMaximiseWindow(maximise);
}

void WindowManager::BringToFront()
{
    SystemRaiseWindow();
}

void WindowManager::SetTitle(const char* text)
{
    SystemSetWindowTitle(text);
}

void WindowManager::PumpMessages()
{
    WindowMessage message;
    while (SystemPollMessage(&message))
        WindowProcedure(message);
    ReceiveHandOvers();
}

void WindowManager::WaitForMessage(int milliseconds)
{
    SystemWaitForEvent(milliseconds);
}

void WindowManager::ReceiveHandOvers()
{
    static char buffer[kHandOverHeaderBytes + kMaxHandOverBytes];
    int count = 0;
    while (m_instance.Receive(buffer, sizeof(buffer), &count)) {
        WindowMessage message;
        message.type = WindowMessageType::CopyData;
        message.text = buffer;
        message.x = count;
        WindowProcedure(message);
    }
}

int WindowManager::WindowProcedure(const WindowMessage& message)
{
    using Type = WindowMessageType;
    switch (message.type) {
    case Type::Move:
        m_left = message.x - m_border;
        m_top = message.y - (m_caption + m_border);
        return 0;
    case Type::Size:
        m_width = message.x;
        m_height = message.y;
        ResizeBackBuffer(m_width, m_height);
        RequestRender();
        return 0;
    case Type::Maximised:
    case Type::Restored:
        m_maximised = message.type == Type::Maximised;
        return 0;
    case Type::Close:
        if (g_inputManager)
            g_inputManager->m_closeRequest = 1;
        return 0;
    case Type::CopyData:
        if (const char* path = ParseHandOver(message.text, message.x)) {
            BringToFront();
            OpenFile(path);
        }
        return 0;
    case Type::DropFile:
        if (message.text)
            OpenFile(message.text);
        return 0;
    default:
        if (g_inputManager && g_inputManager->HandleMessage(message) == 0)
            return 0;
        return -1;
    }
}

void WindowManager::OpenFile(const char* path)
{
    if (m_fileOpenTarget)
        m_fileOpenTarget->OpenFile(path);
    else
        fprintf(stderr, "Vellix: open file '%s'\n", path);
}

bool WindowManager::SaveScreenshot(const char* path) const
{
    return WriteImageFile(path, m_backBuffer);
}
