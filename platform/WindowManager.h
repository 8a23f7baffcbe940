#pragma once
// The program's one top-level window: its geometry, the back buffer every widget
// draws into, the copy of that buffer to the screen, the window procedure, and
// the single-instance end that receives paths from later starts.
#include "platform/BackBuffer.h"
#include "platform/SingleInstance.h"
#include "platform/WindowMessage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FileOpenTarget;

struct WindowPlacement {
    int x, y, width, height;
};

class WindowManager {
public:
    static constexpr int kMinWidth = 320, kMaxWidth = 3000;
    static constexpr int kMinHeight = 240, kMaxHeight = 2300;

    // No window yet; the geometry is zero and no target is installed.
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Creates the window with a client area of width x height at (left, top),
    // kept within the desktop, and its back buffer; starts listening for later starts.
    bool Create(int left, int top, int width, int height);
    // Create in two steps: the window exists but is not shown, so that its
    // size can still change (ChangeSize) before Show makes it visible with its
    // back buffer.
    bool CreateHidden(int left, int top, int width, int height);
    void ChangeSize(int width, int height);
    void Show();
    // The client size clamped to the limits and the position kept reachable:
    // at least 100 pixels of the window stay on the desktop.
    static WindowPlacement PlaceWindow(int left, int top, int width, int height, int desktopLeft,
                                       int desktopTop, int desktopWidth, int desktopHeight);

    // Shows the back buffer in the window: only the blocks that differ from what
    // the window shows are sent (all of it after a resize or an expose).
    void Flip();
    // Shows one rectangle of the back buffer (a caret's blink).
    void PresentArea(int x, int y, int width, int height);
    void SetClip(int left, int top, int width, int height);
    void SetCapture();
    void ReleaseCapture();
    bool IsMouseInClient();
    bool IsMaximised() const { return m_maximised; }
    void ShowMaximised(bool maximise);
    void BringToFront();
    void SetTitle(const char* text);

    // Dispatches every waiting message and hand-over through the window procedure.
    void PumpMessages();
    // Waits at most that long for the next message (the loop's sleep); a
    // negative time waits until one comes.
    void WaitForMessage(int milliseconds);
    // Stops receiving paths from later starts and removes the socket (at exit).
    void StopListening() { m_instance.Stop(); }
    // Handles one message; 0 when handled, otherwise the InputManager's answer.
    int WindowProcedure(const WindowMessage& message);
    // Passes the path to the file-open target; without one it is logged.
    void OpenFile(const char* path);
    // Writes the back buffer to a PNG (".png") or BMP file.
    bool SaveScreenshot(const char* path) const;

    BackBuffer& GetBackBuffer() { return m_backBuffer; }
    bool HasWindow() const { return m_created; }

    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_border = 0;
    int m_caption = 0;
    // What the last present sent: rectangles and pixels.
    int m_presentedRects = 0;
    long long m_presentedArea = 0;
    FileOpenTarget* m_fileOpenTarget = nullptr;
    // Takes the files of later starts with their places and waits; without
    // one they go to the file-open target and nobody waits.
    HandOverTarget* m_handOverTarget = nullptr;
    // False for a separate instance (--new-instance): it neither listens for
    // later starts nor takes the socket from the running one.
    bool m_singleInstance = true;

private:
    void ResizeBackBuffer(int width, int height);
    void SetIcon();
    void ReceiveHandOvers();
    void ReceiveHandOver(const WindowMessage& message);

    void PresentWhole(int width, int height);
    void KeepShown();
    void FreeShown();

    BackBuffer m_backBuffer;
    // A copy of what the window shows, to find what a frame changed: as many
    // pixels as the back buffer, or none.
    uint32_t* m_shown = nullptr;
    size_t m_shownCount = 0;
    SingleInstanceListener m_instance;
    bool m_created = false;
    bool m_maximised = false;
};

extern WindowManager* g_windowManager;

// Ends the main loop's wait from any thread, so that it takes what the thread
// handed over in its next frame.
void WakeEventLoop();
