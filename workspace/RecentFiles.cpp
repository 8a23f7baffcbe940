#include "workspace/RecentFiles.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "gui/MenuBar.h"
#include "platform/HomeDirectory.h"
#include "platform/Paths.h"
#include "platform/FileHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Lines are measured by the bytes read: a line holding a NUL byte, or too long
// for a path, is skipped and the next line is read as usual.
bool RecentFiles::Load(const char* fileName)
{
    FILE* file = fopen(fileName, "rb");
    if (!file)
        return false;
    char line[kLineSize];
    int length = 0;
    bool skip = false;
    for (;;) {
        int c = getc(file);
        if (c != EOF && c != '\n') {
            skip = skip || c == 0 || length == kLineSize - 1;
            if (!skip)
                line[length++] = static_cast<char>(c);
            continue;
        }
        while (length > 0 && line[length - 1] == '\r')
            --length;
        line[length] = 0;
        if (!skip && length > 0)
            Add(line);
        if (c == EOF)
            break;
        length = 0;
        skip = false;
    }
    fclose(file);
    return true;
}

bool RecentFiles::Save(const char* fileName, int* errorCode)
{
    std::string text;
    for (int i = m_paths.Size() - 1; i >= 0; --i) {
        const char* path = m_paths.GetData(i);
        size_t length = strlen(path);
        // A line feed, or a carriage return at the end (read as a line end), cannot come back.
        if (strchr(path, '\n') || (length > 0 && path[length - 1] == '\r'))
            continue;
        text += path;
        text += "\n";
    }
    return WriteFileSafely(fileName, text.data(), text.size(), errorCode);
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
    int error = 0;
    if (!g_recentFiles.Save(fileName, &error)) {
        std::string text =
            std::string("Couldn't save the list of recent files ") + fileName + "\n" + FileErrorText(error);
        ShowMessageBox("Vellix", text.c_str(), MessageOk);
    }
    free(fileName);
}
