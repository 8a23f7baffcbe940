#include "workspace/RecentFiles.h"

#include "core/StringHelpers.h"
#include "gui/MenuBar.h"
#include "platform/HomeDirectory.h"
#include "platform/Paths.h"
#include "platform/system/SystemSafeWrite.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Long enough for any path the system accepts (PATH_MAX) and its line end.
const int kLineSize = 4096 + 2;

struct PointMenuAtRecentFiles {
    PointMenuAtRecentFiles() { g_recentFilesForMenu = &g_recentFiles.m_paths; }
};

}  // namespace

RecentFiles g_recentFiles;
static PointMenuAtRecentFiles s_pointMenu;

void RecentFiles::Add(const char* path)
{
    if (!path || !path[0])
        return;
    for (int i = 0; i < m_paths.Size(); ++i) {
        char* entry = m_paths.GetData(i);
        if (strcmp(entry, path) == 0) {
            m_paths.RemoveData(i);
            m_paths.PutDataAtStart(entry);
            return;
        }
    }
    while (m_paths.Size() >= kMaxEntries) {
        free(m_paths.GetData(m_paths.Size() - 1));
        m_paths.RemoveData(m_paths.Size() - 1);
    }
    m_paths.PutDataAtStart(NewStr(path));
}

bool RecentFiles::Load(const char* fileName)
{
    FILE* file = fopen(fileName, "rb");
    if (!file)
        return false;
    char line[kLineSize];
    bool skipRest = false;
    while (fgets(line, sizeof(line), file)) {
        size_t length = strlen(line);
        bool complete = length > 0 && line[length - 1] == '\n';
        bool wasSkipping = skipRest;
        skipRest = !complete && !feof(file);
        if (wasSkipping || skipRest)
            continue;
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
            line[--length] = 0;
        if (length > 0)
            Add(line);
    }
    fclose(file);
    return true;
}

bool RecentFiles::Save(const char* fileName)
{
    SystemSafeWriter writer;
    if (writer.Begin(fileName) != SafeWriteOk)
        return false;
    for (int i = m_paths.Size() - 1; i >= 0; --i) {
        const char* path = m_paths.GetData(i);
        if (strpbrk(path, "\r\n"))
            continue;
        writer.Write(path, strlen(path));
        writer.Write("\n", 1);
    }
    return writer.Finish() == SafeWriteOk;
}

void LoadRecentFiles()
{
    char* fileName = JoinPath(GetHomeDirectory(), RecentFiles::kFileName);
    g_recentFiles.Load(fileName);
    free(fileName);
}

void SaveRecentFiles()
{
    char* fileName = JoinPath(GetHomeDirectory(), RecentFiles::kFileName);
    g_recentFiles.Save(fileName);
    free(fileName);
}
