/*
 * Owns the program window and its back buffer: it places and creates the window, publishes the
 * buffer as g_backBuffer, presents frames, and turns system events into state changes or input.
 * Flip compares the back buffer with m_shown, a copy of what the window shows, and presents only
 * the changed rectangles; otherwise it falls back to a whole present, which refreshes the copy.
 * PumpMessages drains system messages through WindowProcedure, then repacks queued hand-overs from
 * the single-instance listener as CopyData messages, so that ReceiveHandOver opens the file and
 * finishes any waiting caller's connection.
 */
#include "platform/WindowManager.h"

#include "core/Clock.h"
#include "core/FatalAssert.h"
#include "core/StartUp.h"
#include "app/MainLoop.h"
#include "platform/ChangedAreas.h"
#include "platform/FileOpenTarget.h"
#include "platform/FrameLog.h"
#include "platform/ImageFile.h"
#include "platform/InputManager.h"
#include "platform/ResourceManager.h"
#include "platform/Texture.h"
#include "platform/system/SystemEventWake.h"
#include "platform/system/SystemPixelBlock.h"
#include "platform/system/SystemWindow.h"

#include <cstdio>
#include <cstring>

WindowManager* g_windowManager = nullptr;

void WakeEventLoop()
{
    SystemWakeEventLoop();
}

namespace {

int Clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

}  // namespace

WindowManager::WindowManager() = default;

// g_backBuffer is cleared only while it still points at this manager's buffer.
WindowManager::~WindowManager()
{
    FreeShown();
    if (g_backBuffer == &m_backBuffer)
        g_backBuffer = nullptr;
}

// Clamps the size, then keeps at least 100 pixels of the window on the desktop horizontally and
// the top between 0 and 240 above the desktop's bottom. On a 1920 by 1080 desktop at 0,0, an
// 800-wide window at left 1900 moves to 1820; at left -1000 it moves to -700; top 1000 becomes
// 840, and top -50 becomes 0.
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

// CreateHidden lets a caller prepare before the window appears; Create shows it at once.
bool WindowManager::Create(int left, int top, int width, int height)
{
    if (!CreateHidden(left, top, width, height))
        return false;
    Show();
    return true;
}

bool WindowManager::CreateHidden(int left, int top, int width, int height)
{
    if (!SystemVideoInit())
        return false;
    TraceStartStep("video");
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
    // Listening stops when the window cannot be created, so that a later start does not hand files
    // to an instance that has no window.
    if (!SystemCreateWindow("Vellix", m_left, m_top, m_width, m_height)) {
        m_instance.Stop();
        return false;
    }
    // Show does nothing until this is set.
    m_created = true;
    TraceStartStep("window created");
    return true;
}

// The position stays at m_left and m_top; only the clamped size is applied. The back buffer is
// resized only through Show or a Size message.
void WindowManager::ChangeSize(int width, int height)
{
    SystemRect desktop = SystemDesktopRect();
    WindowPlacement placement =
        PlaceWindow(m_left, m_top, width, height, desktop.x, desktop.y, desktop.width, desktop.height);
    m_width = placement.width;
    m_height = placement.height;
    SystemSetWindowSize(m_width, m_height);
}

// The back buffer is resized and published as g_backBuffer before the window appears, and the
// frame sizes are read only after showing.
void WindowManager::Show()
{
    if (!m_created)
        return;
    // A window manager keeps the window at least this big; a smaller size
    // forced from outside is still laid out (what does not fit is clipped).
    SystemSetWindowMinimumSize(kMinWidth, kMinHeight);
    SetIcon();
    ResizeBackBuffer(m_width, m_height);
    SystemShowWindow();
    SystemGetWindowFrame(&m_border, &m_caption);
}

void WindowManager::SetIcon()
{
    // A missing icon leaves the default one; it is not reported.
    if (!g_resourceManager)
        return;
    // The base path may be up to kMaxBasePath long, and 64 bytes more hold the icon's relative
    // path; snprintf truncates anything longer.
    char path[ResourceManager::kMaxBasePath + 64];
    snprintf(path, sizeof(path), "%sdata/icons/vellix.bmp", g_resourceManager->GetBasePath());
    // The probe keeps a missing icon file from reaching Texture::Initialise, which reports its
    // load failures as fatal.
    FILE* probe = fopen(path, "rb");
    if (!probe)
        return;
    fclose(probe);
    Texture icon;
    if (icon.Initialise(path))
        SystemSetWindowIcon(icon.Pixels(), icon.Width(), icon.Height());
}

// The shown copy no longer matches the buffer's size, so it is freed, and the next Flip presents
// the whole frame.
void WindowManager::ResizeBackBuffer(int width, int height)
{
    m_backBuffer.Resize(width, height);
    g_backBuffer = &m_backBuffer;
    FreeShown();
}

void WindowManager::FreeShown()
{
    SystemFreePixels(m_shown, m_shownCount);
    m_shown = nullptr;
    m_shownCount = 0;
}

// Remembers the whole back buffer as what the window shows.
void WindowManager::KeepShown()
{
    // The copy is reallocated only when the pixel count changes; if allocation fails the count
    // stays 0, so every later Flip presents the whole frame until a whole present succeeds in
    // allocating it.
    size_t count = static_cast<size_t>(m_backBuffer.Width()) * m_backBuffer.Height();
    if (count != m_shownCount) {
        FreeShown();
        m_shown = SystemAllocatePixels(count);
        m_shownCount = m_shown ? count : 0;
    }
    if (m_shown)
        memcpy(m_shown, m_backBuffer.Pixels(), count * sizeof(uint32_t));
}

void WindowManager::Flip()
{
    // Only the part covered by both the window and the back buffer is presented.
    int width = m_width < m_backBuffer.Width() ? m_width : m_backBuffer.Width();
    int height = m_height < m_backBuffer.Height() ? m_height : m_backBuffer.Height();
    size_t pixels = static_cast<size_t>(m_backBuffer.Width()) * m_backBuffer.Height();
    // Changed rectangles are used only while the shown copy matches the buffer's size. The
    // rectangle count and summed area are recorded, and a failed partial present falls through to
    // a whole one.
    if (m_shownCount == pixels && pixels > 0) {
        std::vector<PixelRect> changed =
            ChangedAreas::Update(m_backBuffer.Pixels(), m_shown, width, height, m_backBuffer.Width());
        std::vector<SystemRect> rects;
        long long area = 0;
        for (const PixelRect& r : changed) {
            rects.push_back(SystemRect{r.x, r.y, r.width, r.height});
            area += r.Area();
        }
        if (SystemPresentRects(m_backBuffer.Pixels(), m_backBuffer.Width(), width, height, rects.data(),
                               static_cast<int>(rects.size()))) {
            m_presentedRects = static_cast<int>(rects.size());
            m_presentedArea = area;
            return;
        }
    }
    PresentWhole(width, height);
}

// A whole present counts as one rectangle of the full area. MarkFramePresented is called on this
// path only.
void WindowManager::PresentWhole(int width, int height)
{
    SystemPresent(m_backBuffer.Pixels(), m_backBuffer.Width(), width, height);
    m_presentedRects = 1;
    m_presentedArea = static_cast<long long>(width) * height;
    MarkFramePresented();
    KeepShown();  // after the present: the screen need not wait for the copy
}

void WindowManager::PresentArea(int x, int y, int width, int height)
{
    // The area is clipped to the window and buffer: x -10 with width 50 becomes x 0 with right 40.
    int right = x + width, bottom = y + height;
    int maxRight = m_width < m_backBuffer.Width() ? m_width : m_backBuffer.Width();
    int maxBottom = m_height < m_backBuffer.Height() ? m_height : m_backBuffer.Height();
    x = x < 0 ? 0 : x;
    y = y < 0 ? 0 : y;
    right = right > maxRight ? maxRight : right;
    bottom = bottom > maxBottom ? maxBottom : bottom;
    size_t pixels = static_cast<size_t>(m_backBuffer.Width()) * m_backBuffer.Height();
    if (m_shownCount != pixels || pixels == 0) {
        PresentWhole(maxRight, maxBottom);
        return;
    }
    // An area that is empty after clipping presents nothing and records zero rectangles and area.
    if (right <= x || bottom <= y) {
        m_presentedRects = 0;
        m_presentedArea = 0;
        return;
    }
    int pitch = m_backBuffer.Width();
    // The area is copied into m_shown first, so the copy still equals the screen for the next
    // Flip's comparison.
    for (int row = y; row < bottom; ++row)
        for (int column = x; column < right; ++column)
            m_shown[static_cast<size_t>(row) * pitch + column] =
                m_backBuffer.Pixels()[static_cast<size_t>(row) * pitch + column];
    SystemRect rect{x, y, right - x, bottom - y};
    if (!SystemPresentRects(m_backBuffer.Pixels(), pitch, maxRight, maxBottom, &rect, 1)) {
        PresentWhole(maxRight, maxBottom);
        return;
    }
    m_presentedRects = 1;
    m_presentedArea = static_cast<long long>(rect.width) * rect.height;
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

// The flag is set at once; Maximised and Restored messages set it again when the system reports
// the change.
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
    // Key-down times go to the frame log before the key is handled, and hand-overs are taken only
    // after every pending system message.
    while (SystemPollMessage(&message)) {
        if (message.type == WindowMessageType::KeyDown || message.type == WindowMessageType::SysKeyDown)
            g_frameLog.NoteKey(message.time);
        WindowProcedure(message);
    }
    ReceiveHandOvers();
}

void WindowManager::WaitForMessage(int milliseconds)
{
    SystemWaitForEvent(milliseconds);
}

void WindowManager::ReceiveHandOvers()
{
    // The buffer is static, so message.text stays valid only while WindowProcedure handles it,
    // until the next Receive.
    static char buffer[kHandOverHeaderBytes + kMaxHandOverBytes];
    int count = 0;
    int waitConnection = -1;
    while (m_instance.Receive(buffer, sizeof(buffer), &count, &waitConnection)) {
        WindowMessage message;
        message.type = WindowMessageType::CopyData;
        message.text = buffer;
        message.x = count;
        // The connection is stored plus one, so "no waiting caller" (-1) travels as 0;
        // ReceiveHandOver subtracts the one again.
        message.y = waitConnection + 1;
        WindowProcedure(message);
    }
    // Waits are advanced on every pump, whether or not a message arrived.
    if (m_handOverTarget)
        m_handOverTarget->AdvanceWaits();
}

void WindowManager::ReceiveHandOver(const WindowMessage& message)
{
    g_frameLog.NoteHandOver(GetHighResTime());
    HandOverFile file;
    int waitConnection = message.y - 1;
    // An unreadable message still finishes its connection with the default answer 0, so a waiting
    // caller is not left blocked.
    if (!ParseHandOver(message.text, message.x, &file)) {
        FinishHandOverWait(waitConnection);
        return;
    }
    BringToFront();
    if (m_handOverTarget) {
        // A waiting caller's connection passes to the target, which finishes it when the document
        // is closed; any other connection is finished at once.
        m_handOverTarget->OpenHandedOver(file, file.wait ? waitConnection : -1);
        if (!file.wait)
            FinishHandOverWait(waitConnection);
        return;
    }
    // Without a hand-over target the file goes through OpenFile, and a waiting caller is answered
    // immediately.
    OpenFile(file.path);
    FinishHandOverWait(waitConnection);
}

// Answers 0 for a handled message and -1 when neither this procedure nor the input manager handled
// it.
int WindowManager::WindowProcedure(const WindowMessage& message)
{
    using Type = WindowMessageType;
    switch (message.type) {
    case Type::Move:
        // The frame is known once the window manager has framed the window.
        SystemGetWindowFrame(&m_border, &m_caption);
        // The message's position is turned into the outer frame's: with border 4 and caption 24,
        // (104, 128) gives left 100 and top 100.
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
        // A close only raises the input manager's request flag; nothing is torn down here.
        if (g_inputManager)
            g_inputManager->m_closeRequest = 1;
        return 0;
    case Type::Wake:
    case Type::Exposed:
        // Another thread handed something over, or the window lost what it showed.
        RequestRender();
        return 0;
    case Type::CopyData:
        ReceiveHandOver(message);
        RequestRender();
        return 0;
    case Type::DropFile:
        // A drop without a path still requests a render.
        if (message.text)
            OpenFile(message.text);
        RequestRender();
        return 0;
    default:
        if (g_inputManager && g_inputManager->HandleMessage(message) == 0)
            return 0;
        return -1;
    }
}

void WindowManager::OpenFile(const char* path)
{
    // With no file-open target the path is only printed to standard error.
    if (m_fileOpenTarget)
        m_fileOpenTarget->OpenFile(path);
    else
        fprintf(stderr, "Vellix: open file '%s'\n", path);
}

bool WindowManager::SaveScreenshot(const char* path) const
{
    // Writes the back buffer's current contents, whatever has been drawn into it.
    return WriteImageFile(path, m_backBuffer);
}
