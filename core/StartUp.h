#pragma once
// The start-up until the first frame is on screen, kept short: work that the
// first frame does not need is queued here and run once that frame has been
// presented.
//
// A trace of the start-up: with the environment variable VELLIX_TRACE_START set,
// each step writes one line to standard error with the wall and processor
// milliseconds and the page faults so far. When the variable holds the launch
// time in nanoseconds since the epoch (`VELLIX_TRACE_START=$(date +%s%N) vellix`), wall
// times count from that moment, so the first line shows the cost of loading the
// program and its libraries; otherwise they count from the first step.
#include <functional>

void TraceStartStep(const char* step);

// Called when a frame has been presented; the first call ends the trace.
void MarkFramePresented();
bool FirstFramePresented();

// Queues work for after the first frame (run at once when it is already on screen).
void RunAfterFirstFrame(std::function<void()> work);
// Runs the queued work, in the order it was queued, once the first frame is on
// screen; does nothing before that or when nothing is queued.
void RunStartWorkAfterFirstFrame();
