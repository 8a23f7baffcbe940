/*
 * Keeps fontconfig answers in memory and in a tab-separated file, keyed by request, each tied to a
 * settings stamp and to the font file's stat stamp. Every call takes g_lock. The first lookup or
 * store after the cache is switched on reads the file once, and each store rewrites the whole file
 * from the map. While g_path is empty every lookup misses and nothing is stored.
 */
#include "platform/system/SystemFontMatchCache.h"

#include "platform/system/SystemFiles.h"
#include "platform/system/SystemSafeWrite.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace {

struct CachedMatch {
    std::string file;
    int index = 0;
    // Modification time and size of the font file when stored; a lookup whose file now stats
    // differently is a miss.
    std::string fileStamp;
};

std::mutex g_lock;
std::string g_path;  // empty: the cache is off
bool g_read = false;
std::string g_settingsStamp;
std::map<std::string, CachedMatch> g_matches;

// Seconds.nanoseconds:size, such as "12.5:1024", or "-" when stat fails, so a path that appears or
// vanishes also changes the stamp.
std::string StatStamp(const char* path)
{
    struct stat details;
    if (stat(path, &details) != 0)
        return "-";
    char text[96];
    snprintf(text, sizeof(text), "%lld.%ld:%lld", static_cast<long long>(details.st_mtim.tv_sec),
             details.st_mtim.tv_nsec, static_cast<long long>(details.st_size));
    return text;
}

// An unset or relative value of the variable is ignored; with HOME also unset the result is the
// home-relative part alone, such as "/.cache".
std::string Folder(const char* variable, const char* homeRelative)
{
    const char* value = getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char* home = getenv("HOME");
    return std::string(home ? home : "") + homeRelative;
}

// What fontconfig's answer depends on besides the request: its configuration
// files, the font folders and caches it reads, and the locale.
std::string SettingsStamp()
{
    std::string config = Folder("XDG_CONFIG_HOME", "/.config") + "/fontconfig";
    std::string cache = Folder("XDG_CACHE_HOME", "/.cache") + "/fontconfig";
    std::string data = Folder("XDG_DATA_HOME", "/.local/share") + "/fonts";
    const char* home = getenv("HOME");
    std::string homeText = home ? home : "";
    const std::string paths[] = {"/etc/fonts",
                                 "/etc/fonts/fonts.conf",
                                 "/etc/fonts/conf.d",
                                 "/etc/fonts/local.conf",
                                 "/usr/share/fonts",
                                 "/usr/local/share/fonts",
                                 "/var/cache/fontconfig",
                                 config,
                                 config + "/fonts.conf",
                                 config + "/conf.d",
                                 cache,
                                 data,
                                 homeText + "/.fonts",
                                 homeText + "/.fonts.conf"};
    std::string stamp;
    for (const std::string& path : paths)
        stamp += StatStamp(path.c_str()) + " ";
    // Unset variables still add "NAME=", so setting one changes the stamp.
    for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "LC_ALL",
                                 "LC_CTYPE", "LANG", "LANGUAGE"}) {
        const char* value = getenv(variable);
        stamp += std::string(variable) + "=" + (value ? value : "") + " ";
    }
    // Stored as a hash: the stamp holds home paths.
    uint64_t hash = 1469598103934665603ull;
    // Each byte is folded in with xor and then multiply, and the 64-bit result is printed as 16
    // hex digits.
    for (unsigned char c : stamp)
        hash = (hash ^ c) * 1099511628211ull;
    char text[24];
    snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The file holds one line per answer: request, settings stamp, font file stamp,
// face index and font file, separated by tabs.
void ReadCacheFile()
{
    // Set before reading, so a missing or unreadable file is not retried until the cache is
    // switched again.
    g_read = true;
    g_settingsStamp = SettingsStamp();
    std::ifstream in(g_path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string request, settings, fileStamp, index, file;
        // Lines with fewer than five fields or another settings stamp are skipped, so a settings
        // change drops every old answer. The file field runs to the end of the line.
        if (!std::getline(fields, request, '\t') || !std::getline(fields, settings, '\t') ||
            !std::getline(fields, fileStamp, '\t') || !std::getline(fields, index, '\t') ||
            !std::getline(fields, file) || settings != g_settingsStamp)
            continue;
        // A later line for the same request replaces an earlier one.
        g_matches[request] = CachedMatch{file, atoi(index.c_str()), fileStamp};
    }
}

void WriteCacheFile()
{
    std::string text;
    for (const auto& entry : g_matches)
        text += entry.first + "\t" + g_settingsStamp + "\t" + entry.second.fileStamp + "\t" +
                std::to_string(entry.second.index) + "\t" + entry.second.file + "\n";
    std::string folder = g_path.substr(0, g_path.rfind('/'));
    std::string parent = folder.substr(0, folder.rfind('/'));
    // Makes the parent first, then the folder itself; failures are ignored because an existing
    // folder also fails.
    SystemMakeDirectory(parent.c_str());
    SystemMakeDirectory(folder.c_str());
    SystemSafeWriter writer;
    if (writer.Begin(g_path.c_str()) != SafeWriteOk)
        return;  // a cache that cannot be written only costs time
    writer.Write(text.data(), text.size());
    writer.Finish();
}

}  // namespace

void SystemUseFontMatchCache()
{
    std::string path = Folder("XDG_CACHE_HOME", "/.cache") + "/Vellix/font_matches.txt";
    SystemUseFontMatchCacheFile(path.c_str());
}

void SystemUseFontMatchCacheFile(const char* path)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_path = path ? path : "";
    // Clearing the read flag and the map makes the next lookup read the new file afresh.
    g_read = false;
    g_matches.clear();
}

bool SystemFindCachedFontMatch(const std::string& request, std::string* file, int* index)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_path.empty())
        return false;
    if (!g_read)
        ReadCacheFile();
    auto found = g_matches.find(request);
    // A hit needs both the request and an unchanged font file stamp; file and index are written
    // only on a hit.
    if (found == g_matches.end() || StatStamp(found->second.file.c_str()) != found->second.fileStamp)
        return false;
    *file = found->second.file;
    *index = found->second.index;
    return true;
}

void SystemRememberFontMatch(const std::string& request, const char* file, int index)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_path.empty())
        return;
    if (!g_read)
        ReadCacheFile();
    // The font file's stamp is taken now, and the whole map, this entry included, is written out
    // at once.
    g_matches[request] = CachedMatch{file, index, StatStamp(file)};
    WriteCacheFile();
}
