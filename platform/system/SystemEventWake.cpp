#include "platform/system/SystemEventWake.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

std::atomic<uint32_t> g_wakeEventType{0};
// Set while a wake event is on its way, so that a flood of wakes queues one.
std::atomic<bool> g_wakePending{false};
// Written with each wake event, for a wait that polls the system itself.
std::atomic<int> g_wakeFd{-1};

void WriteWakeFd()
{
    uint64_t one = 1;
    int fd = g_wakeFd.load();
    if (fd >= 0)
        while (write(fd, &one, sizeof(one)) < 0 && errno == EINTR) {
        }
}

}  // namespace

void SystemOpenWakeFd()
{
    if (g_wakeFd.load() < 0)
        g_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

void SystemRegisterWakeEvent()
{
    SystemOpenWakeFd();
    if (g_wakeEventType.load() != 0)
        return;
    Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1))
        g_wakeEventType = type;
}

int SystemWakeEventFd()
{
    return g_wakeFd.load();
}

uint32_t SystemWakeEventType()
{
    return g_wakeEventType.load();
}

void SystemWakeEventLoop()
{
    uint32_t type = g_wakeEventType.load();
    if (type == 0) {
        WriteWakeFd();
        return;
    }
    if (g_wakePending.exchange(true))
        return;
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    if (SDL_PushEvent(&event) <= 0) {
        g_wakePending = false;
        return;
    }
    WriteWakeFd();
}

void SystemWakeEventTaken()
{
    g_wakePending = false;
}
