/*
 * Runs the editor's frame loop. Each frame takes input, advances the GUI and the background
 * services, then chooses a full redraw, a caret-only blink or no drawing; between frames the loop
 * sleeps in the window manager until the next frame is due. A redraw is asked for either at once
 * (RequestRender sets m_renderCounter to 0, which gives kBusyFrames full frames) or at a time kept
 * in the sorted m_renderTimes. An optional screenshot mode draws a set number of frames, saves the
 * image and exits.
 */
#include "app/MainLoop.h"

#include "core/Clock.h"
#include "core/StartUp.h"
#include "gui/GuiManager.h"
#include "gui/KeyboardShortcutManager.h"
#include "app/InputTrace.h"
#include "gui/TextCaret.h"
#include "platform/FrameLog.h"
#include "platform/InputManager.h"
#include "platform/PrintJob.h"
#include "platform/Profiler.h"
#include "platform/WindowManager.h"
#include "workspace/DocViewManager.h"
#include "workspace/EditorServices.h"
#include "workspace/RecoveryJournal.h"
#include "workspace/WorkspaceSetup.h"
#include "scripting/Debugger.h"
#include "scripting/PythonBridge.h"
#include "scripting/ShellCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

double g_advanceTime = 0.0;
FrameRateCounter g_frameRateCounter;
MainLoop* g_mainLoop = nullptr;

void RequestRender()
{
    if (g_mainLoop)
        g_mainLoop->m_renderCounter = 0;
}

void RequestRenderAt(double time)
{
    if (g_mainLoop)
        g_mainLoop->RequestRenderAt(time);
}

// m_shownRate is the number of frames counted in the last window. When more than two seconds have
// passed since the window's end, the next window starts from now instead of catching up: a frame
// at 10.4 after a window ending at 5.0 starts a window that ends at 11.4.
void FrameRateCounter::CountFrame(double now)
{
    ++m_count;
    if (now > m_secondEnd) {
        m_shownRate = m_count;
        m_count = 0;
        m_secondEnd = (now - m_secondEnd > 2.0 ? now : m_secondEnd) + 1.0;
    } else if (m_secondEnd - now > 2.0) {
        m_secondEnd = now + 1.0;  // the clock went back
    }
}

// Answers kNever when no background work needs the loop; the loop's sleep is bounded by this
// value.
double SecondsUntilBackgroundWork(double now)
{
    double next = MainLoop::kNever;
    if (g_recoveryJournal)
        next = std::min(next, g_recoveryJournal->SecondsUntilNextWork());
    // Child processes and the print job report nothing by themselves: polled.
    if (GetShellCommands().RunningCount() > 0)
        next = std::min(next, MainLoop::kBackgroundPollSeconds);
    PrintProgress print = GetPrintProgress(false);
    if (print.running || print.finished)
        next = std::min(next, MainLoop::kBackgroundPollSeconds);
    if (g_debugger && g_debugger->m_attached)
        next = std::min(next, std::max(0.0, g_debugger->m_nextPoll - now));
    // A file being loaded reads on a slice of every frame.
    if (g_docViewManager && g_docViewManager->IsLoading())
        next = 0.0;
    return next;
}

// VELLIX_SCREENSHOT names the output file; the frame count is 10 when VELLIX_SCREENSHOT_FRAMES is
// unset or not positive.
MainLoop::MainLoop() : m_traceInput(InputTraceEnabled())
{
    const char* path = getenv("VELLIX_SCREENSHOT");
    if (path && path[0]) {
        m_screenshotPath = path;
        const char* frames = getenv("VELLIX_SCREENSHOT_FRAMES");
        m_screenshotFrame = frames && atoi(frames) > 0 ? atoi(frames) : 10;
    }
}

void MainLoop::Run()
{
    g_frameLog.OpenFromEnvironment();
    // m_exiting is checked again after the frame, so the start-up work and the sleep are skipped
    // once a frame has asked to exit.
    while (!m_exiting) {
        RunFrame(GetHighResTime());
        if (m_exiting)
            break;
        RunStartWorkAfterFirstFrame();  // what the start-up left for after the first frame
        ProfileSection section("Sleep");
        g_windowManager->WaitForMessage(WaitMilliseconds(GetHighResTime()));
    }
    g_frameLog.Close();
}

MainLoop::FrameKind MainLoop::RunFrame(double now)
{
    FrameTimes times;
    bool logging = g_frameLog.IsOn();
    times.start = now;
    TakeInput(now);
    if (logging)
        times.inputEnd = GetHighResTime();
    // The request is cleared before it is passed on, so each close request is acted on once.
    if (g_inputManager && g_inputManager->m_closeRequest) {
        g_inputManager->m_closeRequest = 0;
        // The GuiManager latches it in its Advance, where the document manager
        // may withdraw it for unsaved documents.
        if (g_guiManager)
            g_guiManager->RequestExit();
        else
            RequestExit();
    }
    AdvanceAt(now);
    // The static flag makes this start-up trace appear only for the first frame of the process.
    static bool tracedAdvance = false;
    if (!tracedAdvance) {
        tracedAdvance = true;
        TraceStartStep("first frame advanced");
    }
    if (logging)
        times.layoutEnd = GetHighResTime();
    // With logging, the render is timed from the end of layout; otherwise the frame's start time
    // serves both for choosing the frame and for the caret.
    FrameKind kind = RenderAt(logging ? times.layoutEnd : now);
    StepScreenshot();
    if (logging) {
        times.presentEnd = GetHighResTime();
        // For a frame that drew nothing, the draw is logged as ending when layout ended.
        times.drawEnd = kind == FrameKind::None ? times.layoutEnd : m_drawEnd;
        times.drawn = kind == FrameKind::Full ? "full" : kind == FrameKind::Blink ? "blink" : "none";
        if (kind != FrameKind::None && g_windowManager) {
            times.rects = g_windowManager->m_presentedRects;
            times.area = g_windowManager->m_presentedArea;
        }
        g_frameLog.WriteFrame(times);
    }
    return kind;
}

// The events that arrived are taken first and published at once, so that a
// key press is acted on and shown in the frame that its arrival woke.
void MainLoop::TakeInput(double now)
{
    ProfileSection section("InputManagerAdvance");
    if (!g_inputManager)
        return;
    g_inputManager->PumpMessages();
    g_inputManager->AdvanceAt(now);
    if (m_traceInput)
        TraceFrameInput();
    // Hover highlights follow the mouse without making every move a busy frame.
    if (g_inputManager->m_dx || g_inputManager->m_dy)
        RequestRenderAt(std::max(now, m_lastFullFrame + kHoverRenderInterval));
}

double MainLoop::SecondsUntilNextFrame(double now) const
{
    // A screenshot asked for is taken after a number of frames: they run at once.
    bool busy =
        m_renderCounter < kBusyFrames || (g_inputManager && g_inputManager->IsLeftHeld()) || m_screenshotPath;
    // Busy frames run about a millisecond apart: during the first kBusyFrames full frames after a
    // render request, while the left button is held, and while a screenshot is pending.
    if (busy)
        return 0.001;
    // Otherwise the loop sleeps until the earliest of the longest sleep, the first queued render,
    // the caret's next toggle and the due background work. All of these are absolute times, made
    // relative at the end and clamped so the result is not negative.
    double next = now + kLongestSleepSeconds;
    if (!m_renderTimes.empty())
        next = std::min(next, m_renderTimes.front());
    if (g_textCaret.IsPlaced())
        next = std::min(next, g_textCaret.NextToggle(now));
    next = std::min(next, now + SecondsUntilBackgroundWork(now));
    return std::max(0.0, next - now);
}

int MainLoop::WaitMilliseconds(double now) const
{
    // Rounded up so the wait does not end just before the due time: 0.0101 s becomes 11 ms.
    return static_cast<int>(std::ceil(SecondsUntilNextFrame(now) * 1000.0));
}

void MainLoop::RequestRenderAt(double time)
{
    // m_renderTimes stays sorted and free of duplicates: a time is inserted at its ordered place
    // only when it is not already there.
    auto at = std::lower_bound(m_renderTimes.begin(), m_renderTimes.end(), time);
    if (at == m_renderTimes.end() || *at != time)
        m_renderTimes.insert(at, time);
}

void MainLoop::Advance()
{
    AdvanceAt(GetHighResTime());
}

void MainLoop::AdvanceAt(double now)
{
    // The first advance measures from itself, so its elapsed time is 0.
    if (!m_advancedOnce) {
        m_previousAdvanceTime = now;
        m_advancedOnce = true;
    }
    g_advanceTime = now - m_previousAdvanceTime;
    m_previousAdvanceTime = now;
    if (g_keyboardShortcutManager)
        g_keyboardShortcutManager->Dispatch();
    if (g_guiManager)
        g_guiManager->Advance();
    AdvanceDocViewManagerWhenHidden();
    AdvanceRecoveryJournal(now);
    AdvancePrintStatus();
    // Exit is latched here, after the GUI's Advance has had the chance to withdraw a request.
    m_exiting = m_exitRequested || (g_guiManager && g_guiManager->IsExiting());
    // The commands that scripts run, then the debugger bridge's once-a-second poll.
    // What they bring (a command that ended, a new position) is drawn at once.
    int commands = GetShellCommands().RunningCount();
    // The running-command count and the debugger's next poll are compared before and after
    // AdvanceScripting, and any change asks for a render at once.
    double nextPoll = g_debugger ? g_debugger->m_nextPoll : 0.0;
    AdvanceScripting();
    if (commands != GetShellCommands().RunningCount() || (g_debugger && nextPoll != g_debugger->m_nextPoll))
        RequestRenderAt(now);
    GetProfiler().Advance();
}

MainLoop::FrameKind MainLoop::ChooseFrame(double now, bool leftHeld)
{
    // Holding the left button resets the counter, so a drag keeps drawing full frames.
    if (leftHeld)
        m_renderCounter = 0;
    // A frame is full within the busy frames or once the earliest queued time has come. It is a
    // blink only when the caret's visibility at this time differs from what is on screen.
    if (m_renderCounter < kBusyFrames || (!m_renderTimes.empty() && now >= m_renderTimes.front()))
        return FrameKind::Full;
    if (g_textCaret.IsPlaced() && g_textCaret.IsShownAt(now) != g_textCaret.IsShown())
        return FrameKind::Blink;
    return FrameKind::None;
}

void MainLoop::FinishFrame(FrameKind kind, double now)
{
    if (kind != FrameKind::Full)
        return;
    m_lastFullFrame = now;
    // The renders asked for up to now are done; later ones stay.
    m_renderTimes.erase(m_renderTimes.begin(),
                        std::upper_bound(m_renderTimes.begin(), m_renderTimes.end(), now));
    // Only full frames count toward kBusyFrames; blink and empty frames do not.
    ++m_renderCounter;
}

MainLoop::FrameKind MainLoop::Render()
{
    return RenderAt(GetHighResTime());
}

MainLoop::FrameKind MainLoop::RenderAt(double now)
{
    Profiler& profiler = GetProfiler();
    profiler.BeginRender();
    FrameKind kind = FrameKind::None;
    {
        ProfileSection section("Render");
        // Without a window nothing is drawn, the frame is None and FinishFrame is not called.
        if (g_windowManager && g_windowManager->HasWindow()) {
            bool leftHeld = g_inputManager && g_inputManager->IsLeftHeld();
            kind = ChooseFrame(now, leftHeld);
            PixelRect caret;
            if (kind == FrameKind::Full) {
                DrawFrame(now);
                m_drawEnd = GetHighResTime();
                static bool tracedDraw = false;
                if (!tracedDraw) {
                    tracedDraw = true;
                    TraceStartStep("first frame drawn");
                }
                ProfileSection flip("Flip");
                g_windowManager->Flip();
                g_frameRateCounter.CountFrame(GetHighResTime());
            } else if (kind == FrameKind::Blink && g_textCaret.Blink(now, &caret)) {
                m_drawEnd = GetHighResTime();
                g_windowManager->PresentArea(caret.x, caret.y, caret.width, caret.height);
            } else {
                kind = FrameKind::None;
            }
            FinishFrame(kind, now);
        }
    }
    profiler.EndRender();
    return kind;
}

void MainLoop::DrawFrame(double now)
{
    g_textCaret.BeginFrame(now);
    if (g_guiManager)
        g_guiManager->Render();
}

void MainLoop::StepScreenshot()
{
    if (!m_screenshotPath)
        return;
    // The frames counted are those that show the files given, once they are read.
    if (g_docViewManager && g_docViewManager->IsLoading())
        return;
    // m_frame counts only frames after loading has ended; with the default of 10, the tenth such
    // frame is saved.
    if (++m_frame < m_screenshotFrame)
        return;
    // Draw this state now, whatever the throttle says, so the file shows it.
    DrawFrame(GetHighResTime());
    if (!g_windowManager->SaveScreenshot(m_screenshotPath))
        fprintf(stderr, "Vellix: could not write the screenshot '%s'\n", m_screenshotPath);
    // Cleared so that the screenshot is taken once and frames stop being treated as busy.
    // m_exiting is set as well, so Run leaves right after this frame.
    m_screenshotPath = nullptr;
    RequestExit();
    m_exiting = true;
}
