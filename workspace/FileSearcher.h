#pragma once
// Finds the lines of one file that match a regular expression. Lines of any
// length are read whole; the subject of a match is the line without its line
// end (LF or CR LF), which is kept apart so that a rewrite can restore it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstddef>
#include <cstdio>

class FileSearcher {
public:
    // A NUL byte within this many bytes at the start makes a file binary.
    static constexpr size_t kBinaryProbeSize = 8192;

    FileSearcher();
    virtual ~FileSearcher();
    FileSearcher(const FileSearcher&) = delete;
    FileSearcher& operator=(const FileSearcher&) = delete;

    // Opens a plain file for reading (the bytes as they are); false when it
    // cannot be, and for pipes, devices and sockets.
    bool Open(const char* path);
    void Close();
    bool IsBinary() const { return m_binary; }

    // Reads lines until one matches; false at the end of the file. A matcher
    // failure other than no match is reported and the line counts as not matching.
    bool FindMatch(const pcre2_code* regex, pcre2_match_data* matchData);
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
    // Reads the rest of the file into memory and closes it, so that the file
    // can be rewritten while its lines are still being read.
    bool ReadWhole();

private:
    bool Fill();
    void Reset();

    FILE* m_file = nullptr;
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
};
