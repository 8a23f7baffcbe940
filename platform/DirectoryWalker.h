#pragma once
// Directory listings and the walk over a directory tree used by the search in
// files and the loading of syntax files.
#include "core/GrowableArray.h"
#include "core/LinkedList.h"

struct DirectoryEntry {
    char* name;  // heap string
    bool isDirectory;
    // A symbolic link; a recursive walk does not go into linked directories, so
    // that a link to an ancestor cannot make the walk endless.
    bool isLink;
};

// The entries of one directory, read at once and sorted by name ignoring case
// (equal names in byte order), so that every machine walks in the same order.
class DirectoryListing {
public:
    explicit DirectoryListing(const char* path);
    ~DirectoryListing();
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    int Size() { return m_entries.Size(); }
    DirectoryEntry* GetEntry(int index) { return m_entries.GetData(index); }
    // The path as given, backslashes turned into "/".
    const char* GetPath() const { return m_path; }
    // "Path not found", the system's text, or null when the listing succeeded.
    const char* GetError() const { return m_error; }

private:
    LinkedList<DirectoryEntry*> m_entries;
    char* m_path;
    char* m_error;
};

class DirectoryWalker {
public:
    DirectoryWalker(const char* path, bool recursive);
    ~DirectoryWalker();
    DirectoryWalker(const DirectoryWalker&) = delete;
    DirectoryWalker& operator=(const DirectoryWalker&) = delete;

    // The next entry, or null when the walk is over. A recursive walk answers the
    // files of a directory before those of its subdirectories (last found first,
    // each completely) and never answers directories themselves. The entry stays
    // valid until the next call. A starting directory that cannot be listed is
    // reported through FatalAssert; unreadable subdirectories are passed over.
    DirectoryEntry* GetNextItem();
    // The directory that holds the entry just answered; null after the end.
    const char* GetCurrentDirectory() const;
    // The error text of the current listing.
    const char* GetError() const;

private:
    struct Cursor {
        DirectoryListing* listing;
        int index;
    };

    void DropCurrent();
    void PushListing(const char* directory, const char* name);

    Cursor m_current;
    GrowableArray<Cursor> m_pending;
    bool m_recursive;
};
