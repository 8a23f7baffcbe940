// Loading, writing and renaming a Document's file, and its tab settings.
#include "document/Document.h"

#include "platform/ConfigFile.h"
#include "core/FatalAssert.h"
#include "core/GrowableArray.h"
#include "core/StringHelpers.h"
#include "document/DocumentServices.h"
#include "document/LanguageLoader.h"
#include "platform/FileUpdateWatcher.h"
#include "platform/system/SystemSafeWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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

bool Document::ReadLines(FILE* file, uint64_t* hash)
{
    char* buffer = static_cast<char*>(malloc(kReadBufferSize));
    GrowableArray<char> pending;
    LoadedLineEnds ends;
    size_t count;
    *hash = kContentHashStart;
    while ((count = fread(buffer, 1, kReadBufferSize, file)) > 0) {
        *hash = HashContent(*hash, buffer, count);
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

void Document::RestoreText(const char* bytes, size_t length)
{
    DestroyLines();
    LoadedLineEnds ends;
    const char* at = bytes;
    const char* end = bytes + length;
    while (const char* lf = static_cast<const char*>(memchr(at, '\n', end - at))) {
        AddLoadedLine(at, static_cast<int>(lf - at), &ends);
        at = lf + 1;
    }
    m_lines.PutDataAtEnd(DocumentLine::Create(at, static_cast<int>(end - at), static_cast<int>(end - at)));
    m_lineEnding = ends.crlf > 0 && !ends.mixed ? LineEnding::Dos : LineEnding::Unix;

    m_undoRecords.EmptyAndDelete();
    m_undoPos = -1;
    m_savedUndoPos = -2;  // unsaved, also after undoing back to this text
    m_forceNewUndoRecord = true;
    m_inUndoGroup = false;
    m_declinedSave = false;
    m_selecting = false;
    m_stickyColumn = -1;
    ClampPosition(&m_cursorX, &m_cursorY);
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
    // The stamp before the bytes: a change while they are read then shows as a change.
    FileStamp stamp = GetFileStamp(path);
    uint64_t hash = 0;
    bool complete = ReadLines(file, &hash);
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
    RememberDiskState(stamp, hash, stamp.size <= kMaxHashedFileSize);
    g_fileUpdateWatcher.StartWatch(m_fileDetails.GetFullPath());
    ChooseLanguage(path);
    DetectIndentationFromText();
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
    if (!m_fileDetails.GetDirectory()[0]) {
        m_saveError = ENOENT;
        return false;
    }
    SystemSafeWriter writer;
    if (writer.Begin(m_fileDetails.GetFullPath()) != SafeWriteOk) {
        m_saveError = writer.ErrorCode();
        return false;
    }
    const char* lineEnd = m_lineEnding == LineEnding::Dos ? "\r\n" : "\n";
    size_t lineEndLength = strlen(lineEnd);
    uint64_t hash = kContentHashStart;
    int64_t size = 0;
    for (LinkedList<DocumentLine*>::Node* node = m_lines.First(); node; node = node->next) {
        writer.Write(node->data->Text(), node->data->length);
        hash = HashContent(hash, node->data->Text(), node->data->length);
        size += node->data->length;
        if (node->next) {
            writer.Write(lineEnd, lineEndLength);
            hash = HashContent(hash, lineEnd, lineEndLength);
            size += lineEndLength;
        }
    }
    if (writer.Finish() != SafeWriteOk) {
        m_saveError = writer.ErrorCode();
        return false;
    }
    m_saveError = 0;
    m_declinedSave = false;
    m_savedUndoPos = m_undoPos;
    // Typing on after the save must start a new record: extending the saved one
    // would leave the undo position where it was and the change unmarked.
    m_forceNewUndoRecord = true;
    RememberDiskState(GetFileStamp(m_fileDetails.GetFullPath()), hash, size <= kMaxHashedFileSize);
    return true;
}

bool Document::Save()
{
    if (Write())
        return true;
    ShowSaveError();
    return false;
}

// The path and the system's reason, in a box and in the status bar.
void Document::ShowSaveError()
{
    int code = m_saveError ? m_saveError : EIO;
    std::string text = std::string("Couldn't save file ") + GetPath() + "\n" + FileErrorText(code);
    ShowMessageBox("Vellix", text.c_str(), MessageOk);
    std::string status = std::string("Couldn't save file ") + GetPath() + ": " + FileErrorText(code);
    GetDocumentServices()->ShowError(status.c_str());
}

void Document::SetPath(const char* path)
{
    if (m_fileDetails.GetDirectory()[0])
        g_fileUpdateWatcher.EndWatch(m_fileDetails.GetFullPath());
    m_fileDetails.Set(path);
    g_fileUpdateWatcher.StartWatch(m_fileDetails.GetFullPath());
}

void Document::RememberDiskState(const FileStamp& stamp, uint64_t hash, bool hashKnown)
{
    m_diskStamp = stamp;
    GetWallTime(&m_stampSeconds, &m_stampNanoseconds);
    m_diskHash = hash;
    m_diskHashKnown = hashKnown;
}

bool Document::HasChangedOnDisk()
{
    if (!m_fileDetails.GetDirectory()[0])
        return false;
    const char* path = m_fileDetails.GetFullPath();
    FileUpdateWatcher::FileState state;
    if (g_fileUpdateWatcher.GetState(path, &state) && SameFileVersion(state.stamp, m_diskStamp))
        return state.hashKnown && m_diskHashKnown && state.stamp.exists && state.hash != m_diskHash;
    // Not scanned yet, or the watcher still holds what was there before our own save.
    return !SameFileVersion(GetFileStamp(path), m_diskStamp);
}

bool Document::ChangedOnDiskNow()
{
    if (!m_fileDetails.GetDirectory()[0])
        return false;
    const char* path = m_fileDetails.GetFullPath();
    FileStamp now = GetFileStamp(path);
    if (!SameFileVersion(now, m_diskStamp))
        return true;
    if (!now.exists || !m_diskHashKnown)
        return false;
    if (SameChangeTime(now, m_diskStamp) && !StampIsRacy(m_diskStamp, m_stampSeconds, m_stampNanoseconds))
        return false;
    uint64_t hash;
    if (!HashFile(path, &hash))
        return false;
    if (hash != m_diskHash)
        return true;
    // The same bytes: this stamp stands for them from now on.
    RememberDiskState(now, hash, true);
    return false;
}

bool Document::IsDeletedOnDisk()
{
    return m_fileDetails.GetDirectory()[0] && m_diskStamp.exists && !FileExists(m_fileDetails.GetFullPath());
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
    if (m_detectedTabsAsSpaces != -1)
        return m_detectedTabsAsSpaces != 0;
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
