// Loading, writing and renaming a Document's file, and its tab settings.
#include "document/Document.h"

#include "platform/ConfigFile.h"
#include "core/FatalAssert.h"
#include "core/GrowableArray.h"
#include "core/StringHelpers.h"
#include "document/LanguageLoader.h"
#include "platform/FileUpdateWatcher.h"
#include "platform/system/SystemSafeWrite.h"

#include <cstdio>
#include <cstring>

namespace {

const int kReadBufferSize = 65536;

bool ValidTabSize(int size)
{
    return size >= 1 && size <= 20;
}

}

int LocalSettingInt(const char* key, int defaultValue)
{
    return g_localSettings ? g_localSettings->GetInt(key, defaultValue) : defaultValue;
}

// Line breaks met while loading. A file whose every break is CR LF becomes a
// Dos document without the CRs; any other file keeps its bytes exactly (a mixed
// file keeps its CRs inside the lines), so that saving writes it back unchanged.
struct LoadedLineEnds {
    int crlf = 0;
    int lf = 0;
    bool mixed = false;
};

bool Document::ReadLines(FILE* file)
{
    char* buffer = static_cast<char*>(malloc(kReadBufferSize));
    GrowableArray<char> pending;
    LoadedLineEnds ends;
    size_t count;
    while ((count = fread(buffer, 1, kReadBufferSize, file)) > 0) {
        const char* at = buffer;
        const char* end = buffer + count;
        while (const char* lf = static_cast<const char*>(memchr(at, '\n', end - at))) {
            if (pending.Size() == 0) {
                AddLoadedLine(at, static_cast<int>(lf - at), &ends);
            } else {
                for (const char* c = at; c < lf; ++c)
                    pending.Push(*c);
                AddLoadedLine(pending.Items(), pending.Size(), &ends);
                pending.Empty();
            }
            at = lf + 1;
        }
        for (; at < end; ++at)
            pending.Push(*at);
    }
    free(buffer);
    m_lines.PutDataAtEnd(DocumentLine::Create(pending.Items(), pending.Size(), pending.Size()));
    m_lineEnding = ends.crlf > 0 && !ends.mixed ? LineEnding::Dos : LineEnding::Unix;
    return !ferror(file);
}

void Document::AddLoadedLine(const char* bytes, int length, LoadedLineEnds* ends)
{
    bool carriageReturn = length > 0 && bytes[length - 1] == '\r';
    if (!ends->mixed) {
        if (carriageReturn && ends->lf == 0) {
            ++ends->crlf;
            --length;
        } else if (carriageReturn || ends->crlf > 0) {
            ends->mixed = true;
            RestoreCarriageReturns(ends->crlf);
        } else {
            ++ends->lf;
        }
    }
    m_lines.PutDataAtEnd(DocumentLine::Create(bytes, length, length));
}

void Document::RestoreCarriageReturns(int lines)
{
    for (int y = 0; y < lines; ++y)
        SetLine(y, DocumentLine::InsertBytes(Line(y), Line(y)->length, "\r", 1));
}

bool Document::Load(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file) {
        ChooseLanguage(path);
        return false;
    }
    DestroyLines();
    m_declinedSave = false;
    bool complete = ReadLines(file);
    fclose(file);
    // A file that cannot be read to its end (a directory, an I/O error) is not
    // opened: saving what was read would cut the file short.
    if (!complete) {
        DestroyLines();
        m_lines.PutDataAtEnd(DocumentLine::Create("", 0, 0));
        ChooseLanguage(path);
        return false;
    }
    if (m_fileDetails.GetDirectory()[0])
        g_fileUpdateWatcher.EndWatch(m_fileDetails.GetFullPath());
    m_fileDetails.Set(path);
    m_modTime = m_fileDetails.GetModTime();
    g_fileUpdateWatcher.StartWatch(m_fileDetails.GetFullPath());
    ChooseLanguage(path);
    return true;
}

void Document::ChooseLanguage(const char* path)
{
    m_language = FindLanguageByFilename(path);
    if (m_language && m_language->m_tabSize != -1)
        UseTabSize(m_language->m_tabSize);
}

bool Document::Write()
{
    if (!m_fileDetails.GetDirectory()[0])
        return false;
    SystemSafeWriter writer;
    if (writer.Begin(m_fileDetails.GetFullPath()) != SafeWriteOk)
        return false;
    const char* lineEnd = m_lineEnding == LineEnding::Dos ? "\r\n" : "\n";
    size_t lineEndLength = strlen(lineEnd);
    for (LinkedList<DocumentLine*>::Node* node = m_lines.First(); node; node = node->next) {
        writer.Write(node->data->Text(), node->data->length);
        if (node->next)
            writer.Write(lineEnd, lineEndLength);
    }
    if (writer.Finish() != SafeWriteOk)
        return false;
    m_declinedSave = false;
    m_savedUndoPos = m_undoPos;
    // Typing on after the save must start a new record: extending the saved one
    // would leave the undo position where it was and the change unmarked.
    m_forceNewUndoRecord = true;
    m_modTime = m_fileDetails.GetModTime();
    return true;
}

bool Document::Save()
{
    if (Write())
        return true;
    ShowSaveError();
    return false;
}

void Document::ShowSaveError()
{
    const char* text = "Couldn't save - does path exist?";
    if (m_fileDetails.Exists() && m_fileDetails.IsNotWritable())
        text = "Couldn't save file - it is read only";
    else if (m_fileDetails.Exists())
        text = "Couldn't save file - reason unknown. It is not read only";
    ShowMessageBox("Vellix", text, MessageOk);
}

void Document::SetPath(const char* path)
{
    if (m_fileDetails.GetDirectory()[0])
        g_fileUpdateWatcher.EndWatch(m_fileDetails.GetFullPath());
    m_fileDetails.Set(path);
    g_fileUpdateWatcher.StartWatch(m_fileDetails.GetFullPath());
}

bool Document::DiffersFromLoadedTime(FileTime time) const
{
    return time != m_modTime && time + 3600 != m_modTime;
}

// The watcher's time is 0 until it has scanned the file, and it still holds the
// earlier time for a moment after our own save; in both cases the file itself
// is asked, so that only another program's change counts.
bool Document::HasChangedOnDisk()
{
    FileTime watched = g_fileUpdateWatcher.GetModTime(m_fileDetails.GetFullPath());
    if (!DiffersFromLoadedTime(watched))
        return false;
    FileTime onDisk = m_fileDetails.GetModTime();
    if (onDisk == 0)
        return watched != 0;
    return DiffersFromLoadedTime(onDisk);
}

void Document::ConvertLineEnding(LineEnding mode)
{
    if (m_lineEnding == mode)
        return;
    UndoRecord* record = NewUndoRecord(UndoKind::LineEnding);
    record->m_x = static_cast<int>(m_lineEnding);
    record->m_y = static_cast<int>(mode);
    m_lineEnding = mode;
}

void Document::ReadTabSize()
{
    UseTabSize(LocalSettingInt("TabSize", 4));
}

// A tab size outside 1 … 20 is reported and 4 is used: the column arithmetic needs a positive size.
void Document::UseTabSize(int size)
{
    if (!ValidTabSize(size)) {
        printf("TabSize of %d is invalid: must be between 1 and 20", size);
        fflush(stdout);
        size = 4;
    }
    m_tabSize = size;
}

bool Document::GetTabsAsSpaces()
{
    if (m_language && m_language->m_tabsAsSpaces != -1)
        return m_language->m_tabsAsSpaces != 0;
    return LocalSettingInt("TabsAsSpaces", 0) != 0;
}

bool Document::SetHighlighter(const char* name)
{
    if (EqualsNoCase(name, "none")) {
        m_language = nullptr;
        return false;
    }
    HighlighterLanguage* language = FindLanguageByName(name);
    if (!language)
        return false;
    m_language = language;
    if (language->m_tabSize != -1)
        UseTabSize(language->m_tabSize);
    return true;
}
