#pragma once
// A file's normalised full path split into directory, file name and extension,
// with queries on the file. A raw path (an untitled document's name) has no
// directory and answers false or 0 to every query.
#include "platform/FileHelpers.h"

#include <cstdint>

class FileDetails {
public:
    // Enough room for every text FormatModTime writes.
    static constexpr int kModTimeTextSize = 32;

    FileDetails();
    // A relative path is taken from the current directory.
    explicit FileDetails(const char* path);
    ~FileDetails();
    FileDetails(const FileDetails&) = delete;
    FileDetails& operator=(const FileDetails&) = delete;

    // Replaces the path as the constructor would.
    void Set(const char* path);
    // The path as given, not a file on disk: directory, name and extension empty.
    void SetRaw(const char* path);

    bool Exists() const;
    // Write access is refused, which is also the case for a missing file.
    bool IsNotWritable() const;
    int64_t GetSize() const;
    FileTime GetModTime() const;
    // The age of a modification time in local time: "Today 14:05",
    // "Yesterday 09:30", "3 days ago", "12 Mar", "2007/11/30". A time later than
    // today shows its date, like a time from another day.
    static void FormatModTime(FileTime time, char* out, int size);
    // Same full path, letter case included.
    bool Equals(const FileDetails& other) const;

    const char* GetFullPath() const { return m_fullPath; }
    // Up to and including the last "/".
    const char* GetDirectory() const { return m_directory; }
    const char* GetFileName() const { return m_fileName; }
    // After the last "." of the file name; empty when it has none.
    const char* GetExtension() const { return m_extension; }

private:
    bool IsRaw() const { return m_directory[0] == 0; }
    void Replace(char* fullPath, const char* directoryEnd);
    void Free();

    char* m_fullPath;
    char* m_directory;
    char* m_fileName;
    char* m_extension;
};
