#include "platform/system/SystemEventWake.h"

#include <SDL.h>

#include <atomic>

namespace {

std::atomic<uint32_t> g_wakeEventType{0};
// Set while a wake event is on its way, so that a flood of wakes queues one.
std::atomic<bool> g_wakePending{false};

}  // namespace

void SystemRegisterWakeEvent()
{
    if (g_wakeEventType.load() != 0)
        return;
    Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1))
        g_wakeEventType = type;
}

uint32_t SystemWakeEventType()
{
    return g_wakeEventType.load();
}

void SystemWakeEventLoop()
{
    uint32_t type = g_wakeEventType.load();
    if (type == 0 || g_wakePending.exchange(true))
        return;
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    if (SDL_PushEvent(&event) <= 0)
        g_wakePending = false;
}

void SystemWakeEventTaken()
{
    g_wakePending = false;
}
