#pragma once
// Finds the lines of one file that match a regular expression. Lines of any
// length are read whole; the subject of a match is the line without its line
// end (LF or CR LF), which is kept apart so that a rewrite can restore it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

class FileSearcher {
public:
    // A NUL byte within this many bytes at the start makes a file binary.
    static constexpr size_t kBinaryProbeSize = 8192;
    // Files are read in pieces of this size into one buffer kept from file to
    // file; only a line longer than that makes the buffer grow.
    static constexpr size_t kChunkSize = 256u << 10;

    FileSearcher();
    virtual ~FileSearcher();
    FileSearcher(const FileSearcher&) = delete;
    FileSearcher& operator=(const FileSearcher&) = delete;

    // Opens a plain file for reading (the bytes as they are); false when it
    // cannot be, and for pipes, devices and sockets.
    bool Open(const char* path);
    void Close();
    bool IsBinary() const { return m_binary; }

    // Makes FindMatch search the whole lines of each piece read as one text
    // with wholeRegex, the same pattern compiled so that "^" and "$" match at
    // line ends, instead of line by line. A piece with a CR is still searched
    // line by line unless withCr: for a pattern with "$", which must see the
    // line without its CR.
    void SearchWhole(const pcre2_code* wholeRegex, bool withCr = false);
    // Makes reading and searching end early once the flag is set.
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    bool IsCancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }

    // Reads lines until one matches; false at the end of the file. When the
    // matcher gives up on a line (match limit, JIT stack: the pattern's fault)
    // the search of this file ends there, and GetMatchError tells why.
    bool FindMatch(const pcre2_code* regex, pcre2_match_data* matchData);
    // The matcher's error code for the current file (0 when there was none).
    int GetMatchError() const { return m_matchError; }
    int GetMatchErrorLine() const { return m_matchErrorLine; }
    // Reads the next line; false at the end of the file.
    bool ReadLine();

    // The current line, its length without the line end, and the line end.
    const char* GetLine() const { return m_buffer + m_lineStart; }
    size_t GetLineLength() const { return m_lineLength; }
    const char* GetLineEnd() const { return m_buffer + m_lineStart + m_lineLength; }
    size_t GetLineEndLength() const { return m_endLength; }
    int GetLineNumber() const { return m_lineNumber; }
    int GetMatchCount() const { return m_matchCount; }

protected:
    void SetMatchError(int code)
    {
        m_matchError = code;
        m_matchErrorLine = m_lineNumber;
    }
    // Reads the rest of the file into memory and closes it, so that the file
    // can be rewritten while its lines are still being read.
    bool ReadWhole();

private:
    bool Fill();
    bool NextRegion();
    void Grow(size_t capacity);
    void Reset();
    bool FindMatchInWhole(const pcre2_code* regex, pcre2_match_data* matchData);
    bool LineMatches(const pcre2_code* regex, pcre2_match_data* matchData);

    int m_descriptor = -1;
    uint64_t m_size = 0;       // the file's size when it was opened
    uint64_t m_bytesRead = 0;  // bytes read from it so far
    char* m_buffer = nullptr;
    size_t m_capacity = 0;
    size_t m_dataStart = 0;  // unread bytes are m_dataStart ... m_dataEnd
    size_t m_dataEnd = 0;
    bool m_atEnd = false;
    bool m_readFailed = false;
    bool m_binary = false;
    size_t m_lineStart = 0;
    size_t m_lineLength = 0;
    size_t m_endLength = 0;
    int m_lineNumber = 0;
    int m_matchCount = 0;
    int m_matchError = 0;
    int m_matchErrorLine = 0;
    const pcre2_code* m_wholeRegex = nullptr;
    bool m_wholeWithCr = false;
    // The whole lines in the buffer that FindMatch with m_wholeRegex searches
    // (m_dataStart ... m_regionEnd), and whether they hold a CR that makes it
    // take them one by one.
    size_t m_regionEnd = 0;
    bool m_regionByLine = false;
    const std::atomic<bool>* m_cancel = nullptr;
};
