/*
 * Answers the gutter's mark queries from the bookmark or breakpoint keeper, and starts and saves
 * both keepers.
 */
#include "workspace/MarkGutterSource.h"

#include "workspace/BookmarksManager.h"
#include "workspace/BreakpointsManager.h"

int MarkGutterSource::CountMarks(GutterMark kind, const char* path, int line)
{
    MarkKeeper* keeper = kind == GutterMark::Bookmark ? static_cast<MarkKeeper*>(GetBookmarksManager())
                                                      : static_cast<MarkKeeper*>(GetBreakpointsManager());
    return keeper->HasMark(path, line) ? 1 : 0;
}

void StartMarkKeepers()
{
    // A static source stays valid for as long as g_gutterMarkSource may point at it.
    static MarkGutterSource source;
    GetBookmarksManager();
    GetBreakpointsManager();
    g_gutterMarkSource = &source;
}

void SaveMarkKeepers()
{
    SaveBookmarks();
    SaveBreakpoints();
}
