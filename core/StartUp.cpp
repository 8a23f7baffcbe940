/*
 * Keeps the start-up trace state and the queue of work held back until the first frame. TraceOn
 * reads the environment once, on the first trace call, and fixes the origin; each TraceStartStep
 * then prints times relative to that origin and to the step before. MarkFramePresented sets the
 * flag that RunAfterFirstFrame and RunStartWorkAfterFirstFrame both test, so queued work runs only
 * after that frame.
 */
#include "core/StartUp.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>
#include <sys/resource.h>

namespace {

enum class TraceState { Unknown, Off, On };

TraceState g_trace = TraceState::Unknown;
double g_originMs = 0;  // realtime milliseconds the wall times count from
double g_previousMs = 0;
bool g_firstFramePresented = false;

// A function-local static is built on first use, so work can be queued from other static
// initialisers without depending on initialisation order.
std::vector<std::function<void()>>& QueuedWork()
{
    static std::vector<std::function<void()>> work;
    return work;
}

double RealtimeMs()
{
    timespec now;
    // The realtime clock is used so wall times can be compared with a launch time given as
    // nanoseconds since the epoch.
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double ProcessorMs()
{
    timespec used;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) * 1e-6;
}

// Pages the process has touched for the first time so far (minor faults):
// where the system makes each one costly, they are much of the start-up.
long PageFaults()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

bool TraceOn()
{
    if (g_trace == TraceState::Unknown) {
        const char* value = getenv("VELLIX_TRACE_START");
        g_trace = value && value[0] ? TraceState::On : TraceState::Off;
        double launched = value ? strtod(value, nullptr) : 0;
        // A value above 1e18 is taken as nanoseconds and scaled to milliseconds; any other value,
        // such as "1", starts the clock now.
        g_originMs = launched > 1e18 ? launched * 1e-6 : RealtimeMs();
        g_previousMs = g_originMs;
        if (g_trace == TraceState::On)
            fprintf(stderr, "start-trace %9s %9s %9s %7s  %s\n", "wall-ms", "step-ms", "cpu-ms", "faults",
                    "step");
    }
    return g_trace == TraceState::On;
}

}  // namespace

void TraceStartStep(const char* step)
{
    if (!TraceOn())
        return;
    double now = RealtimeMs();
    fprintf(stderr, "start-trace %9.2f %9.2f %9.2f %7ld  %s\n", now - g_originMs, now - g_previousMs,
            ProcessorMs(), PageFaults(), step);
    g_previousMs = now;
}

void MarkFramePresented()
{
    if (g_firstFramePresented)
        return;
    g_firstFramePresented = true;
    TraceStartStep("first frame presented");
}

bool FirstFramePresented()
{
    return g_firstFramePresented;
}

void RunAfterFirstFrame(std::function<void()> work)
{
    if (g_firstFramePresented) {
        work();
        return;
    }
    QueuedWork().push_back(std::move(work));
}

void RunStartWorkAfterFirstFrame()
{
    if (!g_firstFramePresented || QueuedWork().empty())
        return;
    // Work queued from here runs at once: the first frame is on screen.
    for (size_t i = 0; i < QueuedWork().size(); ++i) {
        std::function<void()> work = std::move(QueuedWork()[i]);
        work();
    }
    QueuedWork().clear();
    TraceStartStep("work after the first frame");
}
