#include "workspace/FileSearcher.h"

#include "core/FatalAssert.h"
#include "platform/system/SystemPlainFile.h"

#include <cstdlib>
#include <cstring>

namespace {
const size_t kInitialCapacity = FileSearcher::kChunkSize;

int CountLineEnds(const char* text, size_t length)
{
    int count = 0;
    const char* end = text + length;
    for (const char* p = text; (p = static_cast<const char*>(memchr(p, '\n', end - p))) != nullptr; ++p)
        ++count;
    return count;
}
}

FileSearcher::FileSearcher()
    : m_buffer(static_cast<char*>(malloc(kInitialCapacity))), m_capacity(kInitialCapacity)
{
}

FileSearcher::~FileSearcher()
{
    Close();
    free(m_buffer);
}

bool FileSearcher::Open(const char* path)
{
    Close();
    Reset();
    // A pipe or a device could block the editor or never end: plain files only.
    int64_t size = 0;
    m_descriptor = SystemOpenPlainFile(path, &size);
    if (m_descriptor < 0)
        return false;
    // The buffer, already touched by earlier files, takes a small file in one
    // read and a large one a piece at a time: no fresh memory to fault in.
    m_size = static_cast<uint64_t>(size);
    while (!m_atEnd && m_dataEnd < kBinaryProbeSize)
        Fill();
    size_t probe = m_dataEnd < kBinaryProbeSize ? m_dataEnd : kBinaryProbeSize;
    m_binary = memchr(m_buffer, 0, probe) != nullptr;
    return !m_readFailed;
}

void FileSearcher::Close()
{
    SystemClosePlainFile(m_descriptor);
    m_descriptor = -1;
}

void FileSearcher::Grow(size_t capacity)
{
    m_buffer = static_cast<char*>(realloc(m_buffer, capacity));
    FatalAssert(m_buffer != nullptr, "FileSearcher: out of memory");
    m_capacity = capacity;
}

// A buffer grown for one long line or a whole file (a rewrite) goes back to
// the usual size, so that every file is read in pieces of the same size.
void FileSearcher::Reset()
{
    if (m_capacity > kInitialCapacity) {
        free(m_buffer);
        m_buffer = static_cast<char*>(malloc(kInitialCapacity));
        m_capacity = kInitialCapacity;
    }
    m_dataStart = m_dataEnd = 0;
    m_size = m_bytesRead = 0;
    m_atEnd = m_readFailed = m_binary = false;
    m_lineStart = m_lineLength = m_endLength = 0;
    m_lineNumber = m_matchCount = m_matchError = m_matchErrorLine = 0;
    m_wholeRegex = nullptr;
    m_wholeWithCr = m_regionByLine = false;
    m_regionEnd = 0;
}

// Reads more bytes behind the unread ones, moving them to the front first and
// growing the buffer only when it is full of one unfinished line.
bool FileSearcher::Fill()
{
    if (m_atEnd)
        return false;
    if (m_dataStart > 0) {
        memmove(m_buffer, m_buffer + m_dataStart, m_dataEnd - m_dataStart);
        m_dataEnd -= m_dataStart;
        m_lineStart = 0;
        m_dataStart = 0;
    }
    if (m_dataEnd == m_capacity)
        Grow(m_capacity * 2);
    size_t wanted = m_capacity - m_dataEnd;
    long got = SystemReadPlainFile(m_descriptor, m_buffer + m_dataEnd, wanted);
    if (got <= 0) {
        m_atEnd = true;
        m_readFailed = got < 0;
        return false;
    }
    m_dataEnd += got;
    m_bytesRead += got;
    // A short read that reaches the size seen at opening is the end: no
    // further read is needed to learn it.
    if (static_cast<size_t>(got) < wanted && m_bytesRead >= m_size)
        m_atEnd = true;
    return true;
}

bool FileSearcher::ReadWhole()
{
    while (m_descriptor >= 0 && Fill() && !IsCancelled()) {
    }
    Close();
    return !m_readFailed && !IsCancelled();
}

void FileSearcher::SearchWhole(const pcre2_code* wholeRegex, bool withCr)
{
    m_wholeRegex = wholeRegex;
    m_wholeWithCr = withCr;
    m_regionEnd = m_dataStart;
    m_regionByLine = false;
}

// Makes the next run of whole lines in the buffer the region, reading on as
// needed: the bytes up to the last line end read so far, or at the end of the
// file everything left. A line cut by the end of a read is kept for the next
// region, so a region never splits a line. False when nothing is left.
bool FileSearcher::NextRegion()
{
    for (;;) {
        if (IsCancelled())
            return false;
        if (m_descriptor < 0 || m_atEnd) {
            if (m_dataStart >= m_dataEnd)
                return false;
            m_regionEnd = m_dataEnd;
            break;
        }
        const void* last = memrchr(m_buffer + m_dataStart, '\n', m_dataEnd - m_dataStart);
        if (last) {
            m_regionEnd = static_cast<const char*>(last) - m_buffer + 1;
            break;
        }
        Fill();
    }
    m_regionByLine = !m_wholeWithCr && memchr(m_buffer + m_dataStart, '\r', m_regionEnd - m_dataStart);
    return true;
}

bool FileSearcher::ReadLine()
{
    if (!m_buffer)
        return false;
    size_t searched = m_dataStart;
    for (;;) {
        const char* newline =
            static_cast<const char*>(memchr(m_buffer + searched, '\n', m_dataEnd - searched));
        if (newline) {
            size_t end = newline - m_buffer;
            bool crlf = end > m_dataStart && m_buffer[end - 1] == '\r';
            m_lineStart = m_dataStart;
            m_lineLength = end - m_dataStart - (crlf ? 1 : 0);
            m_endLength = crlf ? 2 : 1;
            m_dataStart = end + 1;
            ++m_lineNumber;
            return true;
        }
        size_t keep = m_dataEnd - m_dataStart;
        if (m_descriptor < 0 || !Fill())
            break;
        searched = m_dataStart + keep;
    }
    if (m_dataStart == m_dataEnd)
        return false;
    // The last line has no line end.
    m_lineStart = m_dataStart;
    m_lineLength = m_dataEnd - m_dataStart;
    m_endLength = 0;
    m_dataStart = m_dataEnd;
    ++m_lineNumber;
    return true;
}

bool FileSearcher::FindMatch(const pcre2_code* regex, pcre2_match_data* matchData)
{
    if (m_matchError)
        return false;
    if (m_wholeRegex)
        return FindMatchInWhole(regex, matchData);
    int checked = 0;
    while (ReadLine()) {
        if ((++checked & 1023) == 0 && IsCancelled())
            return false;
        if (LineMatches(regex, matchData))
            return true;
        if (m_matchError)
            return false;
    }
    return false;
}

// The current line alone decides, as when reading line by line.
bool FileSearcher::LineMatches(const pcre2_code* regex, pcre2_match_data* matchData)
{
    int result =
        pcre2_match(regex, reinterpret_cast<PCRE2_SPTR>(GetLine()), m_lineLength, 0, 0, matchData, nullptr);
    if (result >= 1) {
        ++m_matchCount;
        return true;
    }
    if (result != PCRE2_ERROR_NOMATCH)
        SetMatchError(result);
    return false;
}

// Every line that matches on its own also holds the start of a match of the
// whole-text pattern within the whole lines around it, so only lines where that
// pattern finds one are tried on their own. The lines in between are counted,
// not looked at.
bool FileSearcher::FindMatchInWhole(const pcre2_code* regex, pcre2_match_data* matchData)
{
    while (!IsCancelled()) {
        if (m_dataStart >= m_regionEnd && !NextRegion())
            break;
        if (m_regionByLine) {
            // Whole lines only: ReadLine reads nothing here.
            while (m_dataStart < m_regionEnd && ReadLine()) {
                if (LineMatches(regex, matchData))
                    return true;
                if (m_matchError)
                    return false;
            }
            continue;
        }
        int result = pcre2_match(m_wholeRegex, reinterpret_cast<PCRE2_SPTR>(m_buffer), m_regionEnd,
                                 m_dataStart, 0, matchData, nullptr);
        if (result < 1) {
            if (result != PCRE2_ERROR_NOMATCH) {
                SetMatchError(result);
                break;
            }
            // Lines are counted only where more of the file follows.
            if (m_regionEnd < m_dataEnd || (m_descriptor >= 0 && !m_atEnd))
                m_lineNumber += CountLineEnds(m_buffer + m_dataStart, m_regionEnd - m_dataStart);
            m_dataStart = m_regionEnd;
            continue;
        }
        size_t matchStart = pcre2_get_ovector_pointer(matchData)[0];
        size_t lineStart = m_dataStart;
        for (const char* p = m_buffer + lineStart;
             (p = static_cast<const char*>(memchr(p, '\n', matchStart - (p - m_buffer)))) != nullptr; ++p) {
            ++m_lineNumber;
            lineStart = p - m_buffer + 1;
        }
        if (lineStart >= m_regionEnd) {
            m_dataStart = m_regionEnd;  // an empty match after the region's last line end
            continue;
        }
        const char* newline =
            static_cast<const char*>(memchr(m_buffer + matchStart, '\n', m_regionEnd - matchStart));
        size_t lineEnd = newline ? newline - m_buffer : m_regionEnd;
        // The line without its line end, as ReadLine gives it.
        bool crlf = newline && lineEnd > lineStart && m_buffer[lineEnd - 1] == '\r';
        m_lineStart = lineStart;
        m_lineLength = lineEnd - lineStart - (crlf ? 1 : 0);
        m_endLength = newline ? (crlf ? 2 : 1) : 0;
        m_dataStart = lineEnd + (newline ? 1 : 0);
        ++m_lineNumber;
        if (LineMatches(regex, matchData))
            return true;
        if (m_matchError)
            return false;
    }
    m_dataStart = m_dataEnd;
    return false;
}
