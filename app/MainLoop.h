#pragma once
// The frame loop: take the window's events, publish the input, advance, draw
// what changed, then sleep until the next event or the next moment something
// is due (a caret blink, an animation, a render asked for, background work).
// At rest nothing is drawn and the loop wakes only for the caret's blink, which
// redraws and presents the caret's rectangle alone. Also the frame-rate counter
// and the render requests that input and animating widgets use.
#include <limits>
#include <vector>

// Elapsed seconds of the current frame, computed once per frame by Advance.
extern double g_advanceTime;

// Makes each of the next five frames draw the whole tree.
void RequestRender();
// Asks for one frame that draws the whole tree at `time` (seconds of
// GetHighResTime), or at once if that has passed: for changes that come with
// time, such as a message that goes away.
void RequestRenderAt(double time);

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
    // Mouse movement alone shows (hover highlights) at most this often.
    static constexpr double kHoverRenderInterval = 0.05;
    // While background work runs that cannot wake the loop (output of child
    // processes, a print job), the loop looks at it this often.
    static constexpr double kBackgroundPollSeconds = 0.02;
    // The longest sleep: what nothing wakes for is still looked at this often.
    static constexpr double kLongestSleepSeconds = 1.0;
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    enum class FrameKind { None, Blink, Full };

    MainLoop();

    // Runs frames until an exit is requested.
    void Run();
    // One frame at `now` (seconds of GetHighResTime): events, input, advance,
    // drawing; answers what it drew.
    FrameKind RunFrame(double now);
    void Advance();
    // Advance at an explicit time (seconds of GetHighResTime).
    void AdvanceAt(double now);
    // Draws and presents what the frame needs at the current time.
    FrameKind Render();
    FrameKind RenderAt(double now);

    // What the frame at `now` draws: the whole tree while busy (the first five
    // frames after activity, while the left button is held, when a render asked
    // for is due), the caret alone when only its blink is due, else nothing ...
    FrameKind ChooseFrame(double now, bool leftHeld);
    // ... and, after drawing, the frame count and the renders that were due.
    void FinishFrame(FrameKind kind, double now);

    // Seconds from `now` until the loop has something to do if no event comes:
    // about a millisecond while busy, otherwise the first of the caret's blink,
    // a render asked for and background work, at most kLongestSleepSeconds.
    double SecondsUntilNextFrame(double now) const;
    // The same in whole milliseconds, rounded up, for the wait.
    int WaitMilliseconds(double now) const;
    void RequestRenderAt(double time);

    // Ends the loop after the current frame, past the GuiManager's exit latch (the
    // screenshot switch, and a close request while there is no GuiManager).
    void RequestExit() { m_exitRequested = true; }
    bool IsExiting() const { return m_exiting; }

    int m_renderCounter = 0;

private:
    void TakeInput(double now);
    void DrawFrame(double now);
    void StepScreenshot();

    // Times at which a whole frame was asked for, earliest first.
    std::vector<double> m_renderTimes;
    double m_lastFullFrame = -kNever;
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
    // When the current frame's drawing ended (for the frame log).
    double m_drawEnd = 0.0;
};

extern MainLoop* g_mainLoop;

// Seconds from `now` until background work needs the loop: the crash
// journal's next slice, a child process's output, a print job, the debugger's
// poll. MainLoop::kNever when none is pending.
double SecondsUntilBackgroundWork(double now);
