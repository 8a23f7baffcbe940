#pragma once
// A mutual-exclusion lock that records the name of the code holding it, for
// debugging. Ready from construction.
#include <atomic>
#include <mutex>

class NamedLock {
public:
    // Waits for the lock, then records holderName (a constant string).
    void Enter(const char* holderName);
    void Leave();

    // The holder named by the last Enter, or null when the lock is free.
    const char* GetHolder() const { return m_holder.load(std::memory_order_relaxed); }

private:
    std::mutex m_mutex;
    std::atomic<const char*> m_holder{nullptr};
};

// Holds a NamedLock from construction to the end of the scope, so that no
// return path can leave it taken.
class ScopedNamedLock {
public:
    ScopedNamedLock(NamedLock& lock, const char* holderName) : m_lock(lock) { m_lock.Enter(holderName); }
    ~ScopedNamedLock() { m_lock.Leave(); }
    ScopedNamedLock(const ScopedNamedLock&) = delete;
    ScopedNamedLock& operator=(const ScopedNamedLock&) = delete;

private:
    NamedLock& m_lock;
};
