#include "platform/ThreadPool.h"

#include "core/FatalAssert.h"
#include "platform/system/SystemThreads.h"

#include <condition_variable>
#include <deque>
#include <mutex>

struct ThreadPool::State {
    std::mutex mutex;
    std::condition_variable wake;  // a task was posted, or the pool is closing
    std::condition_variable idle;  // a task ended
    std::deque<std::function<void()>> tasks;
    int running = 0;
    bool closing = false;
};

namespace {
template <typename S>
void Work(std::shared_ptr<S> state)
{
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->closing || !state->tasks.empty(); });
        if (state->closing)
            return;
        std::function<void()> task = std::move(state->tasks.front());
        state->tasks.pop_front();
        ++state->running;
        lock.unlock();
        task();
        task = nullptr;  // whatever the task holds is released outside the lock
        lock.lock();
        --state->running;
        state->idle.notify_all();
    }
}
}

int ThreadPool::ProcessorCount()
{
    return SystemProcessorCount();
}

namespace {
// What a new thread receives: the pool's state and how many threads it still
// has to start.
struct ThreadStart {
    std::shared_ptr<ThreadPool::State> state;
    int toStart;
};

// Starting a thread costs the starter about a millisecond, so each thread
// starts the next one and then works: the first tasks begin at once instead of
// after every thread has been started. False when the system refused.
bool StartThreads(const std::shared_ptr<ThreadPool::State>& state, int count)
{
    auto* handed = new ThreadStart{state, count - 1};
    bool started = SystemStartThread(
        [](void* parameter) {
            auto* start = static_cast<ThreadStart*>(parameter);
            if (start->toStart > 0)
                StartThreads(start->state, start->toStart);
            Work(start->state);
            delete start;
        },
        handed);
    if (!started)
        delete handed;
    return started;
}
}

// A thread the system refuses later in the chain leaves the pool smaller; its
// tasks are still run, by the threads there are.
ThreadPool::ThreadPool(int threads) : m_state(std::make_shared<State>())
{
    int wanted = threads < 1 ? 1 : threads;
    if (StartThreads(m_state, wanted))
        m_threads = wanted;
    FatalAssert(m_threads > 0, "ThreadPool: no thread could be started");
}

ThreadPool::~ThreadPool()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->tasks.clear();
    m_state->closing = true;
    m_state->wake.notify_all();
}

void ThreadPool::Post(std::function<void()> task)
{
    if (m_threads == 0) {
        task();  // no thread could be started: the work is still done
        return;
    }
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->tasks.push_back(std::move(task));
    m_state->wake.notify_one();
}

void ThreadPool::CancelAndWait()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->tasks.clear();
    m_state->idle.wait(lock, [&] { return m_state->running == 0; });
}
