/*
 * Wraps pthreads and a few process queries. A thread start hands a heap ThreadStart to RunThread,
 * and the process id is cached and forgotten in a forked child.
 */
#include "platform/system/SystemThreads.h"

#include <atomic>
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

namespace {
struct ThreadStart {
    void (*procedure)(void*);
    void* parameter;
};

void* RunThread(void* start)
{
    // Copied and freed before the procedure runs, so the block is released even when the procedure
    // never returns.
    ThreadStart run = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    run.procedure(run.parameter);
    return nullptr;
}
}

// pthread_create rather than std::thread: it answers failure as a code, where
// std::thread would throw.
bool SystemStartThread(void (*procedure)(void*), void* parameter)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    auto* start = new ThreadStart{procedure, parameter};
    pthread_t thread;
    bool started = pthread_create(&thread, &attributes, RunThread, start) == 0;
    pthread_attr_destroy(&attributes);
    // When creation fails, RunThread never runs, so the block is freed here; on success, the
    // thread owns it.
    if (!started)
        delete start;
    return started;
}

void SystemSleepMilliseconds(int milliseconds)
{
    // For example, 2500 gives {2, 500000000}. After a signal interrupts the sleep, nanosleep has
    // written the time still left into wait, and the loop sleeps that remainder.
    timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

namespace {
// The process id, asked of the system once: it is checked every frame, and a
// forked child forgets it.
std::atomic<int> g_processId{0};

void ForgetProcessId()
{
    g_processId.store(0, std::memory_order_relaxed);
}
}  // namespace

int SystemProcessId()
{
    int id = g_processId.load(std::memory_order_relaxed);
    if (id != 0)
        return id;
    // Registered once. When registration fails, the id is never cached, so every call asks getpid,
    // and a forked child cannot keep its parent's id.
    static const bool registered = pthread_atfork(nullptr, nullptr, ForgetProcessId) == 0;
    id = static_cast<int>(getpid());
    if (registered)
        g_processId.store(id, std::memory_order_relaxed);
    return id;
}

int SystemProcessorCount()
{
    cpu_set_t set;
    // For example, a process allowed 4 of 16 processors answers 4. If that query fails, the online
    // count is used, and failing that, 1.
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}
