#pragma once
// Waking the main loop's wait from another thread: an SDL event of the
// program's own type, of which at most one is on its way at a time.
#include <cstdint>

// Registers the event type; called once the video has started.
void SystemRegisterWakeEvent();
// An eventfd written with every wake event (-1 before registration or when
// none could be made), for a wait that polls the system itself.
int SystemWakeEventFd();
// The registered type, 0 before registration.
uint32_t SystemWakeEventType();
// Ends SystemWaitForEvent's wait from any thread: the loop then takes a Wake
// message. Does nothing before registration.
void SystemWakeEventLoop();
// The loop took the wake event: the next wake sends a new one.
void SystemWakeEventTaken();
