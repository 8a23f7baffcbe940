#pragma once
// The main loop's sleep on X11 without SDL's own wait, which reads the
// connection several times on every wake: one look at what has already
// arrived, then one poll() on the X connection and the wake descriptor.
struct SDL_Window;

// What a wait ended with.
enum class SystemWaitResult {
    NotOnX,    // the window is not on an X server: nothing was done
    Arrived,   // X input, a wake, or an event already queued
    TimedOut,  // the time passed and nothing came
};

// Sleeps until the window's X connection has input, `wakeFd` (an eventfd, or
// -1) is written, `otherFd` (another descriptor, or -1) can be read, or
// `milliseconds` pass (negative: no limit). Requests still buffered are sent first.
SystemWaitResult SystemWaitOnX(SDL_Window* window, int wakeFd, int otherFd, int milliseconds);
