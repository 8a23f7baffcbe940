/*
 * Keeps one program-wide bookmark store, created on first request from the home directory path and
 * loaded at construction; SaveBookmarks writes it only when it was ever created.
 */
#include "workspace/BookmarksManager.h"

#include "platform/HomeDirectory.h"
#include "platform/Paths.h"

#include <cstdlib>

BookmarksManager::BookmarksManager(const char* fileName) : MarkKeeper(fileName)
{
    LoadMarks();
}

namespace {
BookmarksManager* g_bookmarks = nullptr;
}

BookmarksManager* GetBookmarksManager()
{
    if (!g_bookmarks) {
        char* fileName = JoinPath(GetHomeDirectory(), BookmarksManager::kFileName);
        g_bookmarks = new BookmarksManager(fileName);
        free(fileName);
    }
    return g_bookmarks;
}

void SaveBookmarks()
{
    if (g_bookmarks)
        g_bookmarks->SaveMarksOrReport();
}
