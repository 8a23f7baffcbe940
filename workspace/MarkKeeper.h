#pragma once
// Line marks kept per file (bookmarks, breakpoints), whether the file is open or
// not. The marks follow the text as lines are split and joined, and are kept in a
// text file in the home directory: one line per file with the path, the time of
// the last toggle and the marked lines, each token followed by a space. Paths are
// written with "%" escapes (spaces, "#", "%", ",", quotes, backslashes and line
// breaks) so that every path reads back as itself. Entries untouched for a year
// are not written. Paths are compared exactly. GUI thread only.
#include "core/LinkedList.h"
#include "document/LineListener.h"

#include <cstdint>

// One file's marks.
struct FileMarks {
    char* path = nullptr;
    // Marked line indices (from 0), ascending, each at most once.
    LinkedList<int> lines;
    // Seconds since 1970 of the last toggle in this file.
    int64_t touched = 0;
};

class MarkKeeper : public LineListener {
public:
    // 365.25 days: older entries are left out when saving.
    static constexpr int64_t kExpirySeconds = 31557600;

    // `fileName` is the full path of the marks file. The keeper listens to line
    // splits and joins until it is destroyed.
    explicit MarkKeeper(const char* fileName);
    ~MarkKeeper() override;
    MarkKeeper(const MarkKeeper&) = delete;
    MarkKeeper& operator=(const MarkKeeper&) = delete;

    // Replaces the entries with the file's; a missing file gives none.
    void LoadMarks();
    // Writes the entries younger than a year through the safe writer; files
    // whose path is not a full path (untitled documents) are not written.
    // False, with the system's error code in *error when asked, when the file
    // could not be written (what was there stays as it was).
    bool SaveMarks(int* error = nullptr);
    // SaveMarks, and a message box "Couldn't create FILE" with the reason when it fails.
    void SaveMarksOrReport();

    FileMarks* FindFileMarks(const char* path);
    // Adds the mark when absent, removes it when present; the file's entry is touched.
    void ToggleMark(int line, const char* path);
    // The smallest mark m of the file with from <= m <= to (both inclusive), or -1.
    int FindNextMark(const char* path, int from, int to);
    bool HasMark(const char* path, int line) { return FindNextMark(path, line, line) == line; }

    // The entries, in the order their files were first seen.
    int GetFileCount() const { return m_files.Size(); }
    FileMarks* GetFileMarks(int index) { return m_files.GetData(index); }
    // Grows whenever a mark is added, removed or moved: a reader holding a copy
    // of the marks knows when to read them again.
    unsigned GetChangeCount() const { return m_changeCount; }

    void OnLineRemoved(const char* path, int y) override;
    void OnLineInserted(const char* path, int y) override;

    const char* GetFileName() const { return m_fileName; }
    // The clock of "touched" and of the expiry (seconds since 1970); tests set their own.
    int64_t (*m_clock)() = nullptr;

private:
    int64_t Now() const;
    void Clear();

    char* m_fileName;
    LinkedList<FileMarks*> m_files;
    unsigned m_changeCount = 0;
};
