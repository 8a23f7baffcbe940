#include "workspace/FileReplacer.h"

#include "core/StringHelpers.h"
#include "platform/Utf8.h"
#include "platform/system/SystemSafeWrite.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// Bytes of the character at text: a whole UTF-8 sequence, or one byte.
size_t CharacterLength(const char* text, size_t available)
{
    uint32_t codePoint = 0;
    int length = DecodeUtf8(text, available < 4 ? static_cast<int>(available) : 4, &codePoint);
    return length > 0 ? static_cast<size_t>(length) : 1;
}
}

FileReplacer::~FileReplacer()
{
    free(m_path);
    free(m_error);
}

// A failed or cancelled search: true when the file was simply searched to its
// end without a match, otherwise false with the matcher's reason as the error.
bool FileReplacer::MatchFailed(const char* prefix)
{
    if (IsCancelled()) {
        SetError("Stopped before replacing in ");
        return false;
    }
    if (!GetMatchError())
        return true;
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(GetMatchError(), message, sizeof(message));
    char suffix[300];
    snprintf(suffix, sizeof(suffix), ": %s", reinterpret_cast<const char*>(message));
    SetError(prefix, suffix);
    return false;
}

void FileReplacer::SetError(const char* prefix, const char* suffix)
{
    free(m_error);
    size_t size = strlen(prefix) + strlen(m_path) + strlen(suffix) + 1;
    m_error = static_cast<char*>(malloc(size));
    snprintf(m_error, size, "%s%s%s", prefix, m_path, suffix);
}

bool FileReplacer::Open(const char* path)
{
    free(m_path);
    m_path = NewStr(path);
    free(m_error);
    m_error = nullptr;
    m_replacements = 0;
    if (FileSearcher::Open(path))
        return true;
    SetError("Couldn't open file ");
    return false;
}

bool FileReplacer::ReplaceAll(const pcre2_code* regex, pcre2_match_data* matchData, const char* text)
{
    if (!FindMatch(regex, matchData))
        return MatchFailed("Couldn't replace in file ");
    // The whole file is read before anything is written: a file that has to be
    // rewritten in place must not be read back while it is being written.
    if (!FileSearcher::Open(m_path) || !ReadWhole()) {
        SetError("Couldn't open file ");
        return false;
    }
    SystemSafeWriter writer;
    switch (writer.Begin(m_path)) {
    case SafeWriteOk:
        break;
    case SafeWriteCannotCreate:
        SetError("Couldn't create temp file ", ".tmp");
        return false;
    default:
        SetError("Couldn't replace in file ");
        return false;
    }
    size_t textLength = strlen(text);
    while (ReadLine()) {
        ReplaceInLine(regex, matchData, text, textLength, writer);
        writer.Write(GetLineEnd(), GetLineEndLength());
    }
    // The writer leaves the file as it was unless Finish is reached.
    if (IsCancelled()) {
        m_replacements = 0;
        return MatchFailed("Couldn't replace in file ");
    }
    if (writer.Finish() != SafeWriteOk) {
        SetError("Couldn't replace in file ");
        m_replacements = 0;
        return false;
    }
    return true;
}

// Replaces every match in the current line. The whole line stays the subject,
// so "^" and look-behinds see the line as it is. After an empty match the next
// match must be non-empty at the same place; failing that the search moves on
// by one whole character, so the loop always ends and never splits a UTF-8
// sequence.
void FileReplacer::ReplaceInLine(const pcre2_code* regex, pcre2_match_data* matchData, const char* text,
                                 size_t textLength, SystemSafeWriter& writer)
{
    const char* line = GetLine();
    size_t length = GetLineLength();
    size_t copied = 0;
    size_t from = 0;
    bool afterEmpty = false;
    // After the matcher gave up, the rest of the file is copied as it is.
    while (GetMatchError() == 0) {
        uint32_t options = afterEmpty ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
        int result =
            pcre2_match(regex, reinterpret_cast<PCRE2_SPTR>(line), length, from, options, matchData, nullptr);
        if (result < 1) {
            if (result != PCRE2_ERROR_NOMATCH) {
                SetMatchError(result);
                break;
            }
            if (!afterEmpty || from >= length)
                break;
            afterEmpty = false;
            from += CharacterLength(line + from, length - from);
            continue;
        }
        PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData);
        size_t start = ovector[0];
        size_t end = ovector[1];
        if (start < copied || end < start)
            break;  // \K moved the start back over replaced text
        ++m_replacements;
        writer.Write(line + copied, start - copied);
        writer.Write(text, textLength);
        copied = from = end;
        afterEmpty = start == end;
    }
    writer.Write(line + copied, length - copied);
}
