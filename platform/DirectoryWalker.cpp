/*
 * Lists directories and walks them. A DirectoryListing reads and sorts one directory in its
 * constructor. DirectoryWalker keeps a cursor into the current listing plus a stack of listings
 * read for subdirectories, and takes the most recently pushed one once the current listing runs
 * out.
 */
#include "platform/DirectoryWalker.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "platform/Paths.h"
#include "platform/system/SystemFiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
void AddEntry(void* context, const char* name, bool isDirectory, bool isLink)
{
    auto* entries = static_cast<GrowableArray<DirectoryEntry*>*>(context);
    entries->Push(new DirectoryEntry{NewStr(name), isDirectory, isLink});
}

bool ListsBefore(const DirectoryEntry* a, const DirectoryEntry* b)
{
    int order = CompareNoCase(a->name, b->name);
    // Case is ignored first; only names equal apart from case fall back to byte order, so "Readme"
    // comes before "readme" and both before "src".
    return order != 0 ? order < 0 : strcmp(a->name, b->name) < 0;
}
}

DirectoryListing::DirectoryListing(const char* path) : m_path(NewStr(path)), m_error(nullptr)
{
    for (char* at = m_path; *at; ++at)
        if (*at == '\\')
            *at = '/';
    GrowableArray<DirectoryEntry*> entries;
    char error[512];
    // Entries the callback received before a failure are still sorted and kept beside the error
    // text.
    switch (SystemListDirectory(m_path, AddEntry, &entries, error, sizeof(error))) {
    case SystemListOk:
        break;
    case SystemListNotFound:
        m_error = NewStr("Path not found");
        break;
    case SystemListFailed:
        m_error = NewStr(error);
        break;
    }
    std::sort(entries.Items(), entries.Items() + entries.Size(), ListsBefore);
    for (int i = 0; i < entries.Size(); ++i)
        m_entries.PutDataAtEnd(entries[i]);
}

DirectoryListing::~DirectoryListing()
{
    while (m_entries.Size() > 0) {
        DirectoryEntry* entry = m_entries.GetData(0);
        m_entries.RemoveData(0);
        free(entry->name);
        delete entry;
    }
    free(m_path);
    free(m_error);
}

DirectoryWalker::DirectoryWalker(const char* path, bool recursive)
    : m_current{new DirectoryListing(path), 0}, m_recursive(recursive)
{
}

DirectoryWalker::~DirectoryWalker()
{
    delete m_current.listing;
    while (m_pending.Size() > 0)
        delete m_pending.Pop().listing;
}

void DirectoryWalker::DropCurrent()
{
    delete m_current.listing;
    m_current = m_pending.Pop();
}

void DirectoryWalker::PushListing(const char* directory, const char* name)
{
    char* path = JoinPath(directory, name);
    // The subdirectory is read now but walked only after the current listing ends; JoinPath's
    // result can be freed because the listing keeps its own copy.
    m_pending.Push(Cursor{new DirectoryListing(path), 0});
    free(path);
}

DirectoryEntry* DirectoryWalker::GetNextItem()
{
    for (;;) {
        if (m_current.listing && m_current.listing->GetError()) {
            FatalAssert(false, "DirectoryWalker::GetNextItem: %s", m_current.listing->GetError());
            DropCurrent();
            return nullptr;
        }
        while (m_current.listing && m_current.index >= m_current.listing->Size())
            DropCurrent();
        if (!m_current.listing)
            return nullptr;
        DirectoryEntry* entry = m_current.listing->GetEntry(m_current.index++);
        // A non-recursive walk answers directories like files; a recursive one answers neither
        // directories nor links to them, and pushes only the directories that are not links.
        if (!entry->isDirectory || !m_recursive)
            return entry;
        if (!entry->isLink)
            PushListing(m_current.listing->GetPath(), entry->name);
    }
}

const char* DirectoryWalker::GetCurrentDirectory() const
{
    return m_current.listing ? m_current.listing->GetPath() : nullptr;
}

const char* DirectoryWalker::GetError() const
{
    return m_current.listing ? m_current.listing->GetError() : nullptr;
}
