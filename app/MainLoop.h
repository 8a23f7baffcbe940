#pragma once
// The frame loop: publish input, dispatch window messages, advance, render at a
// throttled rate, sleep. Also the frame-rate counter and the render request that
// input and animating widgets use.

// Elapsed seconds of the current frame, computed once per frame by Advance.
extern double g_advanceTime;

// Makes each of the next five frames repaint.
void RequestRender();

// Frames per second, counted on rendered frames.
class FrameRateCounter {
public:
    // Counts one rendered frame at `now` (seconds of GetHighResTime).
    void CountFrame(double now);
    // The count of the last complete second.
    int GetFrameRate() const { return m_shownRate; }
    double GetSecondEnd() const { return m_secondEnd; }

private:
    int m_count = 0;
    int m_shownRate = 0;
    double m_secondEnd = 1.0;
};

extern FrameRateCounter g_frameRateCounter;

class MainLoop {
public:
    static constexpr int kBusyFrames = 5;
    static constexpr float kIdleRenderInterval = 0.2f;
    static constexpr int kIdleWaitMilliseconds = 20;

    MainLoop();

    // Runs frames until an exit is requested.
    void Run();
    void Advance();
    // Advance at an explicit time (seconds of GetHighResTime).
    void AdvanceAt(double now);
    void Render();

    // The render throttle, in two halves around the drawing: whether this frame
    // draws (always while the left button is held, in the first five frames
    // after activity, otherwise once the next render time has passed) ...
    bool StartRenderStep(double now, bool leftHeld);
    // ... and, after it, the frame count and, when it drew, the next render time.
    void FinishRenderStep(bool rendered, double afterDrawing);

    // Ends the loop after the current frame, past the GuiManager's exit latch (the
    // screenshot switch, and a close request while there is no GuiManager).
    void RequestExit() { m_exitRequested = true; }
    bool IsExiting() const { return m_exiting; }

    int m_renderCounter = 0;

    // How long the loop waits for the next window message at the end of a frame.
    int IdleWaitMilliseconds() const;

private:
    void DrawFrame();
    void StepScreenshot();

    float m_nextRenderTime = 0.0f;
    double m_previousAdvanceTime = 0.0;
    bool m_advancedOnce = false;
    bool m_exitRequested = false;
    bool m_exiting = false;
    // VELLIX_SCREENSHOT: the back buffer is saved there after
    // VELLIX_SCREENSHOT_FRAMES frames (default 10), then the program exits as on a close.
    const char* m_screenshotPath = nullptr;
    int m_screenshotFrame = 0;
    int m_frame = 0;
    bool m_traceInput = false;
};

extern MainLoop* g_mainLoop;
