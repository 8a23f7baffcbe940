// Loading, writing and renaming a Document's file, and its tab settings.
#include "document/Document.h"

#include "platform/ConfigFile.h"
#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "document/DocumentChangeListener.h"
#include "document/DocumentLoadJob.h"
#include "document/DocumentServices.h"
#include "document/LanguageLoader.h"
#include "platform/FileUpdateWatcher.h"
#include "platform/system/SystemSafeWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool ValidTabSize(int size)
{
    return size >= 1 && size <= 20;
}

// Calls found(pointer) for every line feed of the bytes, in order. Sixteen
// bytes are compared at a time, so that short lines cost no call each.
template <typename Found>
void ForEachLineFeed(char* bytes, size_t length, Found found)
{
    size_t at = 0;
#if defined(__SSE2__)
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    for (; at + 16 <= length; at += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeeds)));
        while (mask) {
            found(bytes + at + __builtin_ctz(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; at < length; ++at)
        if (bytes[at] == '\n')
            found(bytes + at);
}

}

int LocalSettingInt(const char* key, int defaultValue)
{
    return g_localSettings ? g_localSettings->GetInt(key, defaultValue) : defaultValue;
}

// A file whose every line break is CR LF becomes a Dos document without the
// CRs; any other file keeps its bytes exactly (a mixed file keeps its CRs inside
// the lines), so that saving writes it back unchanged. Each line break becomes
// the NUL that ends the line before it.
void Document::TakeLoadedText(char* text, size_t length, size_t lineFeeds)
{
    DestroyLines();
    m_loadedText = text;
    if (lineFeeds > 0 && lineFeeds < static_cast<size_t>(INT_MAX))
        m_lines.Reserve(static_cast<int>(lineFeeds) + 1);
    char* lineStart = text;
    int64_t crlf = 0;
    int64_t lf = 0;
    ForEachLineFeed(text, length, [&](char* lineFeed) {
        *lineFeed = 0;
        if (lineFeed > lineStart && lineFeed[-1] == '\r')
            ++crlf;
        else
            ++lf;
        m_lines.AppendBorrowed(lineStart, static_cast<int>(lineFeed - lineStart));
        lineStart = lineFeed + 1;
    });
    m_lines.AppendBorrowed(lineStart, static_cast<int>(text + length - lineStart));
    m_lineEnding = crlf > 0 && lf == 0 ? LineEnding::Dos : LineEnding::Unix;
    if (m_lineEnding == LineEnding::Dos)
        for (int y = 0; y + 1 < m_lines.Size(); ++y)
            m_lines.DropLastByte(y);
}

void Document::RestoreText(const char* bytes, size_t length)
{
    char* text = static_cast<char*>(malloc(length + 1));
    if (!FatalAssert(text != nullptr, "Document::RestoreText ran out of memory"))
        return;
    memcpy(text, bytes, length);
    text[length] = 0;
    TakeLoadedText(text, length);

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
    DocumentLoadJob job(path, m_maxLoadBytes);
    return FinishLoad(&job);
}

bool Document::FinishLoad(DocumentLoadJob* job)
{
    while (!job->Advance(1.0)) {
    }
    const char* path = job->Path();
    snprintf(m_loadError, sizeof(m_loadError), "%s", job->Error());
    if (job->CouldNotOpen()) {
        ChooseLanguage(path);
        return false;
    }
    // A file that cannot be read to its end (a directory, an I/O error) or held
    // is not opened: saving what was read would cut the file short.
    size_t length = 0;
    char* text = job->TakeText(&length);
    if (!text) {
        DestroyLines();
        m_lines.Append(DocumentLine::Create("", 0, 0));
        ChooseLanguage(path);
        return false;
    }
    TakeLoadedText(text, length, job->LineFeeds());
    m_declinedSave = false;
    if (m_fileDetails.GetDirectory()[0])
        g_fileUpdateWatcher.EndWatch(m_fileDetails.GetFullPath());
    m_fileDetails.Set(path);
    RememberDiskState(job->Stamp(), job->Hash(), job->HashKnown());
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
    ContentHash hash;
    int64_t size = 0;
    for (int y = 0; y < m_lines.Size(); ++y) {
        LineText line = Line(y);
        writer.Write(line.text, line.length);
        hash.Add(line.text, line.length);
        size += line.length;
        if (y + 1 < m_lines.Size()) {
            writer.Write(lineEnd, lineEndLength);
            hash.Add(lineEnd, lineEndLength);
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
    NotifyDocumentChanged(this);
    // Typing on after the save must start a new record: extending the saved one
    // would leave the undo position where it was and the change unmarked.
    m_forceNewUndoRecord = true;
    RememberDiskState(GetFileStamp(m_fileDetails.GetFullPath()), hash.Value(), size <= kMaxHashedFileSize);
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
    NotifyDocumentChanged(this);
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
