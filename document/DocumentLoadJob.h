#pragma once
// Reading a file for a Document a piece at a time, so that a large file can be
// read from the frame loop a slice of time per frame, with its progress shown,
// and given up halfway. Document::Load runs one to its end at once; a finished
// job is handed to Document::FinishLoad.
#include "platform/ContentHash.h"
#include "platform/FileHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class DocumentLoadJob {
public:
    // Opens the file and takes its stamp; files (or growing files) longer than
    // maxBytes are refused.
    DocumentLoadJob(const char* path, size_t maxBytes);
    ~DocumentLoadJob();
    DocumentLoadJob(const DocumentLoadJob&) = delete;
    DocumentLoadJob& operator=(const DocumentLoadJob&) = delete;

    // Reads on for about `seconds`, at least one piece, and at most maxBytes.
    // True once the job is finished: the whole file read, or failed.
    bool Advance(double seconds, size_t maxBytes = SIZE_MAX);
    bool IsFinished() const { return m_finished; }
    bool Failed() const { return m_failed; }
    // The file could not be opened at all.
    bool CouldNotOpen() const { return m_couldNotOpen; }
    // Why the job failed, for the message that reports it (may be empty).
    const char* Error() const { return m_error.c_str(); }
    const char* Path() const { return m_path.c_str(); }
    // The part of the file read so far, 0 … 1.
    double Progress() const;
    size_t BytesRead() const { return m_used; }
    // Line feeds among the bytes read (counted while each piece is in the cache).
    size_t LineFeeds() const { return m_lineFeeds; }

    // What a finished job read: the bytes in one heap block followed by a NUL,
    // which the caller takes over and frees; null after a failure.
    char* TakeText(size_t* length);
    const FileStamp& Stamp() const { return m_stamp; }
    // The hash of the bytes, known for files up to kMaxHashedFileSize.
    uint64_t Hash() const { return m_hash.Value(); }
    bool HashKnown() const { return m_used <= static_cast<size_t>(kMaxHashedFileSize); }

    // Bytes read in one piece: small enough for a slice of a frame and for the
    // hash to find them still in the cache.
    static constexpr size_t kPieceBytes = size_t(1) << 20;

private:
    void ReadPiece(size_t maxBytes);
    // The block is full: the file ends here, or it has grown since its size was taken.
    void ReadPastExpectedEnd();
    void Fail(const std::string& error);
    void Finish();
    void CloseFile();

    std::string m_path;
    size_t m_maxBytes;
    FILE* m_file = nullptr;
    FileStamp m_stamp;
    char* m_text = nullptr;
    size_t m_capacity = 0;  // room in m_text, the NUL included
    size_t m_used = 0;
    size_t m_expected = 0;
    size_t m_lineFeeds = 0;
    ContentHash m_hash;
    std::string m_error;
    bool m_finished = false;
    bool m_failed = false;
    bool m_couldNotOpen = false;
};
