/*
 * Enter and Leave pair a mutex with the name of its current holder.
 */
#include "platform/NamedLock.h"

void NamedLock::Enter(const char* holderName)
{
    m_mutex.lock();
    m_holder.store(holderName, std::memory_order_relaxed);
}

void NamedLock::Leave()
{
    m_holder.store(nullptr, std::memory_order_relaxed);
    m_mutex.unlock();
}
