#include "app/MainLoop.h"

#include "core/Clock.h"
#include "gui/GuiManager.h"
#include "gui/KeyboardShortcutManager.h"
#include "app/InputTrace.h"
#include "platform/InputManager.h"
#include "platform/Profiler.h"
#include "platform/WindowManager.h"
#include "workspace/EditorServices.h"
#include "workspace/RecoveryJournal.h"
#include "workspace/WorkspaceSetup.h"
#include "scripting/PythonBridge.h"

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
    while (!m_exiting) {
        {
            ProfileSection section("InputManagerAdvance");
            g_inputManager->Advance();
            if (m_traceInput)
                TraceFrameInput();
            g_inputManager->PumpMessages();
        }
        if (g_inputManager->m_closeRequest) {
            g_inputManager->m_closeRequest = 0;
            // The GuiManager latches it in its Advance, where the document manager
            // may withdraw it for unsaved documents.
            if (g_guiManager)
                g_guiManager->RequestExit();
            else
                RequestExit();
        }
        Advance();
        Render();
        StepScreenshot();
        ProfileSection section("Sleep");
        g_windowManager->WaitForMessage(IdleWaitMilliseconds());
    }
}

// One millisecond while the window repaints every frame (after activity, while
// the left button is held). When idle, nothing changes on screen before the next
// throttled repaint, so the wait runs up to kIdleWaitMilliseconds; any window
// message ends it at once, so input is still taken in the next frame.
int MainLoop::IdleWaitMilliseconds() const
{
    bool busy = m_renderCounter < kBusyFrames || (g_inputManager && g_inputManager->IsLeftHeld());
    return busy ? 1 : kIdleWaitMilliseconds;
}

void MainLoop::Advance()
{
    AdvanceAt(GetHighResTime());
}

void MainLoop::AdvanceAt(double now)
{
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
    m_exiting = m_exitRequested || (g_guiManager && g_guiManager->IsExiting());
    // The commands that scripts run, then the debugger bridge's once-a-second poll.
    AdvanceScripting();
    GetProfiler().Advance();
}

bool MainLoop::StartRenderStep(double now, bool leftHeld)
{
    if (leftHeld)
        m_renderCounter = 0;
    return m_renderCounter < kBusyFrames || now > m_nextRenderTime;
}

void MainLoop::FinishRenderStep(bool rendered, double afterDrawing)
{
    if (rendered)
        m_nextRenderTime = static_cast<float>(afterDrawing) + kIdleRenderInterval;
    ++m_renderCounter;
}

void MainLoop::Render()
{
    Profiler& profiler = GetProfiler();
    profiler.BeginRender();
    {
        ProfileSection section("Render");
        if (g_windowManager && g_windowManager->HasWindow()) {
            bool leftHeld = g_inputManager && g_inputManager->IsLeftHeld();
            bool rendered = StartRenderStep(GetHighResTime(), leftHeld);
            if (rendered)
                DrawFrame();
            FinishRenderStep(rendered, GetHighResTime());
            if (rendered) {
                ProfileSection flip("Flip");
                g_windowManager->Flip();
                g_frameRateCounter.CountFrame(GetHighResTime());
            }
        }
    }
    profiler.EndRender();
}

void MainLoop::DrawFrame()
{
    if (g_guiManager)
        g_guiManager->Render();
}

void MainLoop::StepScreenshot()
{
    if (!m_screenshotPath || ++m_frame < m_screenshotFrame)
        return;
    // Draw this state now, whatever the throttle says, so the file shows it.
    DrawFrame();
    if (!g_windowManager->SaveScreenshot(m_screenshotPath))
        fprintf(stderr, "Vellix: could not write the screenshot '%s'\n", m_screenshotPath);
    m_screenshotPath = nullptr;
    RequestExit();
    m_exiting = true;
}
