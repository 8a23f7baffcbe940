#pragma once
// Waking the main loop's wait from another thread: an SDL event of the
// program's own type, of which at most one is on its way at a time.
#include <cstdint>

// Makes the eventfd; before SDL is open a wake only writes it, and the wait on
// the program's own X connection watches it.
void SystemOpenWakeFd();
// Registers the event type (and makes the eventfd); called once SDL's video has started.
void SystemRegisterWakeEvent();
// An eventfd written with every wake (-1 before it is made or when none could
// be made), for a wait that polls the system itself.
int SystemWakeEventFd();
// The registered type, 0 before registration.
uint32_t SystemWakeEventType();
// Ends SystemWaitForEvent's wait from any thread: the loop then takes a Wake
// message (before registration it only ends the wait).
void SystemWakeEventLoop();
// The loop took the wake event: the next wake sends a new one.
void SystemWakeEventTaken();
