#pragma once
// The bookmarks of every file, kept in "bookmarks.txt" in the home directory.
// The documents reach them through their services ("ToggleBookmark",
// "GotoBookmark"); the text views draw them in the gutter.
#include "workspace/MarkKeeper.h"

class BookmarksManager : public MarkKeeper {
public:
    static constexpr const char* kFileName = "bookmarks.txt";

    // Reads `fileName` (a full path).
    explicit BookmarksManager(const char* fileName);
};

// The program's bookmarks: made on the first call from home + "/bookmarks.txt".
BookmarksManager* GetBookmarksManager();
// Writes the program's bookmarks when they were made (at exit).
void SaveBookmarks();
