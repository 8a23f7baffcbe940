#pragma once
// Change notifications for directories (Linux inotify): the names in a watched
// directory that were created, written, moved, removed or had their attributes
// changed. A wait for them can be ended early from another thread.
#include <string>
#include <vector>

struct DirectoryChange {
    int watch = -1;     // the directory's watch number
    std::string name;   // the entry's name in it; empty for the directory itself
    bool gone = false;  // the directory was removed or moved: its watch has ended
};

class SystemDirectoryEvents {
public:
    SystemDirectoryEvents();
    ~SystemDirectoryEvents();
    SystemDirectoryEvents(const SystemDirectoryEvents&) = delete;
    SystemDirectoryEvents& operator=(const SystemDirectoryEvents&) = delete;

    // False when the system offers no notifications: every watch then fails.
    bool IsOpen() const { return m_events >= 0; }
    // Watches the directory; its watch number, or -1 when it cannot be watched
    // (gone, not a directory, the user's limit of watches reached). The same
    // directory gives the same number.
    int Watch(const char* directory);
    void Unwatch(int watch);
    // Waits at most `seconds` (no wait for 0 or less) for changes or a Wake, and
    // appends the changes. *overflowed is set when the system dropped changes:
    // then anything may have changed.
    void Wait(double seconds, std::vector<DirectoryChange>* changes, bool* overflowed);
    // Ends a Wait from any thread.
    void Wake();

private:
    void Read(std::vector<DirectoryChange>* changes, bool* overflowed);

    int m_events = -1;
    int m_wake = -1;
};
