#pragma once
// Fontconfig's answers from earlier runs, so that a start whose fonts have not
// changed need not load fontconfig's configuration and caches (tens of
// milliseconds) before its first frame. An answer is used only while
// fontconfig's configuration, its font folders and caches, the locale and the
// font file itself are as they were when it was stored; otherwise fontconfig
// is asked again and the new answer replaces it.
#include <string>

// Turns the cache on with the file "Vellix/font_matches.txt" under
// $XDG_CACHE_HOME (default ~/.cache). Off until called.
void SystemUseFontMatchCache();
// The same with the cache file given (null: off).
void SystemUseFontMatchCacheFile(const char* path);

// The font file and face index stored for `request` (family, size and
// spacing), when still valid.
bool SystemFindCachedFontMatch(const std::string& request, std::string* file, int* index);
// Stores fontconfig's answer for `request` and writes the cache file.
void SystemRememberFontMatch(const std::string& request, const char* file, int index);
