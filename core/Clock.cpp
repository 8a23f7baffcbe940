/*
 * Measures time as monotonic seconds since InitialiseTimer; before that call the start is zero, so
 * readings are raw monotonic seconds.
 */
#include "core/Clock.h"

#include <atomic>
#include <time.h>

namespace {
std::atomic<double> g_startTime{0.0};

double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
}

void InitialiseTimer()
{
    g_startTime = MonotonicSeconds();
}

double GetHighResTime()
{
    return MonotonicSeconds() - g_startTime;
}
