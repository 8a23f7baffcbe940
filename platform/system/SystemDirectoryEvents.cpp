/*
 * Pairs a nonblocking inotify descriptor with an eventfd. Watch and Unwatch add and remove
 * directory watches, and Wait polls both descriptors, drains the eventfd when another thread's
 * Wake has written it, and turns queued inotify records into DirectoryChange entries. Both
 * descriptors are opened in the constructor; either may be -1, and the destructor closes only
 * those that opened.
 */
#include "platform/system/SystemDirectoryEvents.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

const uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM |
                          IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

SystemDirectoryEvents::SystemDirectoryEvents()
{
    m_events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

SystemDirectoryEvents::~SystemDirectoryEvents()
{
    if (m_events >= 0)
        close(m_events);
    if (m_wake >= 0)
        close(m_wake);
}

int SystemDirectoryEvents::Watch(const char* directory)
{
    if (m_events < 0)
        return -1;
    // IN_ONLYDIR makes the watch fail for anything but a directory.
    return inotify_add_watch(m_events, directory, kChanges | IN_ONLYDIR);
}

void SystemDirectoryEvents::Unwatch(int watch)
{
    if (m_events >= 0 && watch >= 0)
        inotify_rm_watch(m_events, watch);
}

void SystemDirectoryEvents::Wait(double seconds, std::vector<DirectoryChange>* changes, bool* overflowed)
{
    pollfd fds[2] = {{m_events, POLLIN, 0}, {m_wake, POLLIN, 0}};
    // Rounds up to whole milliseconds so that a short positive wait does not become a poll that
    // returns at once: 0.0015 s gives 2 ms.
    int timeout = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0 + 0.999);
    int ready;
    do
        ready = poll(fds, 2, timeout);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return;
    if (fds[1].revents & POLLIN) {
        uint64_t count;
        // The descriptor is nonblocking, so the first read empties the counter and the next fails
        // with EAGAIN, ending the loop; without draining, the next poll would report the old wake
        // again.
        while (read(m_wake, &count, sizeof(count)) > 0) {
        }
    }
    if (fds[0].revents & POLLIN)
        Read(changes, overflowed);
}

void SystemDirectoryEvents::Read(std::vector<DirectoryChange>* changes, bool* overflowed)
{
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        // Reads until the nonblocking descriptor has nothing left, so a burst larger than the
        // buffer is taken whole.
        ssize_t got = read(m_events, buffer, sizeof(buffer));
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_Q_OVERFLOW)
                *overflowed = true;
            else
                changes->push_back(
                    DirectoryChange{event->wd, event->len ? std::string(event->name) : std::string(),
                                    (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0});
            // Each record is the fixed header followed by len bytes of name, padding included, so
            // the next record starts right after them.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void SystemDirectoryEvents::Wake()
{
    if (m_wake < 0)
        return;
    uint64_t one = 1;
    ssize_t written = write(m_wake, &one, sizeof(one));
    (void)written;
}
