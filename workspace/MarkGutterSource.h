#pragma once
// Shows the program's bookmarks and breakpoints in the text views' gutters.
#include "document/DocViewHooks.h"

class MarkGutterSource : public GutterMarkSource {
public:
    int CountMarks(GutterMark kind, const char* path, int line) override;
};

// Creates the bookmark and breakpoint keepers (which read their files) and
// points the gutter at them.
void StartMarkKeepers();
// Writes the bookmarks, then the breakpoints (at exit).
void SaveMarkKeepers();
