#pragma once
// A fixed set of worker threads that run the tasks handed to them, in the
// order they were posted. The threads share their state with the pool object
// by reference count, so the object can go away while a task is still running:
// that task finishes on its own and the threads then end. The threads start
// one another, so the first task begins before the last thread is up.
#include <functional>
#include <memory>

class ThreadPool {
public:
    // Processors this process may run on (at least 1).
    static int ProcessorCount();

    // Starts threads workers (at least one).
    explicit ThreadPool(int threads);
    // Tasks not yet started are dropped; running ones finish, then the threads end.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void Post(std::function<void()> task);
    // Drops the tasks not yet started and waits until no task runs.
    void CancelAndWait();
    int GetThreadCount() const { return m_threads; }

    // The tasks and the threads' shared state (ThreadPool.cpp).
    struct State;

private:
    std::shared_ptr<State> m_state;
    int m_threads = 0;
};
