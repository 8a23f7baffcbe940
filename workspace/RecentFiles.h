#pragma once
// The recently closed files offered by the File menu: at most five full paths,
// most recent first, kept in "recent_files.txt" in the home directory. Paths are
// compared exactly (letter case included): on Linux two spellings are two files.
#include "core/LinkedList.h"

class RecentFiles {
public:
    static constexpr int kMaxEntries = 5;
    static constexpr const char* kFileName = "recent_files.txt";

    RecentFiles() = default;
    ~RecentFiles() { m_paths.EmptyAndDelete(); }
    RecentFiles(const RecentFiles&) = delete;
    RecentFiles& operator=(const RecentFiles&) = delete;

    // Moves an equal entry to the front, or puts a copy of the path there; when
    // the list is full the oldest entry goes.
    void Add(const char* path);
    // Adds each non-empty line in order, so that the last line ends up first. A
    // missing or unreadable file leaves the list as it is; a line too long to be
    // a path is skipped whole rather than cut into a wrong one.
    bool Load(const char* fileName);
    // One path per line, oldest first; paths holding a line feed or ending in a
    // carriage return cannot be written as a line and are left out. False when
    // the file could not be written.
    // Through the safe writer; on failure *errorCode (when given) gets the errno.
    bool Save(const char* fileName, int* errorCode = nullptr);
    void Clear() { m_paths.EmptyAndDelete(); }

    int Size() const { return m_paths.Size(); }
    const char* Get(int index) { return m_paths.GetData(index); }

    // Shared with the File menu (g_recentFilesForMenu).
    LinkedList<char*> m_paths;
};

// The program's list; it exists before the main function runs and the File
// menu points at it.
extern RecentFiles g_recentFiles;

// Load and save g_recentFiles in the home directory (at start-up, before the
// widget tree is built, and at exit).
void LoadRecentFiles();
void SaveRecentFiles();
