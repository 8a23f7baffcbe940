/*
 * Queues whole-file writes under one mutex and lets a single lazily started thread write them in
 * batches. Post replaces the content of a path still queued. Run swaps the queue out and writes
 * without the lock, then records the count, the failures and the paths whose latest write failed,
 * and wakes Flush. The destructor sets m_stopping and joins; Run returns only once the queue is
 * empty.
 */
#include "platform/BackgroundFileWriter.h"

#include "platform/FileHelpers.h"

#include <algorithm>
#include <utility>

BackgroundFileWriter::BackgroundFileWriter() : BackgroundFileWriter(WriteFileSafely) {}

BackgroundFileWriter::BackgroundFileWriter(WriteFunction write) : m_write(std::move(write)) {}

BackgroundFileWriter::~BackgroundFileWriter()
{
    {
        // Set under the lock, so Run cannot miss it between checking its predicate and waiting.
        std::lock_guard<std::mutex> hold(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundFileWriter::Post(const std::string& path, std::string content)
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        auto same = std::find_if(m_pending.begin(), m_pending.end(),
                                 [&](const Pending& pending) { return pending.path == path; });
        // A path still queued keeps its place and gets only the newest content; a path whose write
        // has begun is queued again.
        if (same != m_pending.end())
            same->content = std::move(content);
        else
            m_pending.push_back(Pending{path, std::move(content)});
        // Started inside the lock, so two concurrent first Posts cannot both create the thread.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
}

bool BackgroundFileWriter::Flush()
{
    std::unique_lock<std::mutex> hold(m_mutex);
    // m_writing keeps Flush waiting while a batch already taken off the queue is still being
    // written.
    m_idle.wait(hold, [&] { return m_pending.empty() && !m_writing; });
    return m_failedPaths.empty();
}

bool BackgroundFileWriter::TakeFailure(std::string* path, int* errorCode)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_failures.empty())
        return false;
    *path = m_failures.front().path;
    *errorCode = m_failures.front().errorCode;
    // The oldest failure is taken first.
    m_failures.erase(m_failures.begin());
    return true;
}

long long BackgroundFileWriter::WritesDone()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_writes;
}

// Takes everything waiting at once and writes it outside the lock, so that
// new contents can be handed over meanwhile; on stopping, what is left is
// written before the thread ends.
void BackgroundFileWriter::Run()
{
    std::unique_lock<std::mutex> hold(m_mutex);
    for (;;) {
        // Wakes on work or on stop; with stop set and nothing queued the loop ends, so queued work
        // drains first.
        m_wake.wait(hold, [&] { return !m_pending.empty() || m_stopping; });
        if (m_pending.empty())
            return;
        std::vector<Pending> batch;
        // Swapping leaves an empty queue for new Posts while this batch is written.
        batch.swap(m_pending);
        m_writing = true;
        hold.unlock();
        std::vector<Failure> failed;
        std::vector<std::string> written;
        for (const Pending& pending : batch) {
            int errorCode = 0;
            if (m_write(pending.path.c_str(), pending.content.data(), pending.content.size(), &errorCode))
                written.push_back(pending.path);
            else
                failed.push_back(Failure{pending.path, errorCode});
        }
        hold.lock();
        m_writing = false;
        m_writes += static_cast<long long>(batch.size());
        // A success clears its path from the failed list, and a failure adds its path once, while
        // every failure is kept for TakeFailure.
        for (const std::string& path : written)
            m_failedPaths.erase(std::remove(m_failedPaths.begin(), m_failedPaths.end(), path),
                                m_failedPaths.end());
        for (const Failure& failure : failed) {
            if (std::find(m_failedPaths.begin(), m_failedPaths.end(), failure.path) == m_failedPaths.end())
                m_failedPaths.push_back(failure.path);
            m_failures.push_back(failure);
        }
        m_idle.notify_all();
    }
}
