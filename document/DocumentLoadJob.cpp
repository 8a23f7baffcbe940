/*
 * Reads a file into one heap block in pieces of at most kPieceBytes, hashing the bytes up to
 * kMaxHashedFileSize and counting line feeds as each piece arrives. The constructor opens the
 * file, takes its stamp and sizes the block from the stamp's size, capped at maxBytes, plus one
 * byte for the closing NUL. Advance calls ReadPiece until its time or byte budget is spent. A
 * short read finishes the job, and a full block makes ReadPastExpectedEnd probe for one more byte
 * and grow the block. Fail and Finish both close the file and mark the job finished, but only
 * Finish keeps the text, which TakeText then hands over once.
 */
#include "document/DocumentLoadJob.h"

#include "core/Clock.h"
#include "platform/system/SystemLargeBlock.h"

#include <cerrno>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// With SSE2, 16 bytes at a time are compared with a vector of line feeds; the movemask gives one
// bit per matching byte and popcount adds them up. The plain loop takes the tail of fewer than 16
// bytes, or every byte without SSE2.
size_t CountLineFeeds(const char* bytes, size_t length)
{
    size_t count = 0;
    size_t at = 0;
#if defined(__SSE2__)
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    for (; at + 16 <= length; at += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        count += static_cast<size_t>(
            __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeeds)))));
    }
#endif
    for (; at < length; ++at)
        count += bytes[at] == '\n';
    return count;
}

}  // namespace

DocumentLoadJob::DocumentLoadJob(const char* path, size_t maxBytes) : m_path(path), m_maxBytes(maxBytes)
{
    m_file = fopen(path, "rb");
    if (!m_file) {
        m_couldNotOpen = true;
        m_failed = true;
        m_finished = true;
        return;
    }
    // The stamp before the bytes: a change while they are read then shows as a change.
    m_stamp = GetFileStamp(path);
    m_expected = m_stamp.size > 0 ? static_cast<size_t>(m_stamp.size) : 0;
    // For example, a 100-byte file with maxBytes of 1 MB gives a capacity of 101. A size of 0
    // gives a capacity of 1, so the first ReadPiece finds no room and probes with
    // ReadPastExpectedEnd.
    m_capacity = (m_expected < maxBytes ? m_expected : maxBytes) + 1;
    m_text = SystemAllocateLargeBlock(m_capacity);
    if (!m_text)
        Fail("There is not enough memory to hold the file.");
}

DocumentLoadJob::~DocumentLoadJob()
{
    CloseFile();
    free(m_text);
}

bool DocumentLoadJob::Advance(double seconds, size_t maxBytes)
{
    double deadline = GetHighResTime() + seconds;
    size_t start = m_used;
    while (!m_finished) {
        size_t done = m_used - start;
        if (done >= maxBytes)
            break;
        // The time is checked only after this call, so at least one piece is read whenever
        // maxBytes is above zero.
        ReadPiece(maxBytes - done);
        if (GetHighResTime() >= deadline)
            break;
    }
    return m_finished;
}

double DocumentLoadJob::Progress() const
{
    if (m_finished)
        return 1.0;
    if (m_expected == 0 || m_used >= m_expected)
        return 0.99;
    return static_cast<double>(m_used) / static_cast<double>(m_expected);
}

void DocumentLoadJob::ReadPiece(size_t maxBytes)
{
    // The last byte of the capacity is kept for the NUL that Finish writes.
    size_t room = m_capacity - 1 - m_used;
    if (room == 0) {
        ReadPastExpectedEnd();
        return;
    }
    size_t want = room < kPieceBytes ? room : kPieceBytes;
    if (want > maxBytes)
        want = maxBytes;
    size_t got = fread(m_text + m_used, 1, want, m_file);
    // Once the bytes read pass kMaxHashedFileSize, no later piece is hashed and HashKnown answers
    // false.
    if (m_used + got <= static_cast<size_t>(kMaxHashedFileSize))
        m_hash.Add(m_text + m_used, got);
    m_lineFeeds += CountLineFeeds(m_text + m_used, got);
    m_used += got;
    if (ferror(m_file)) {
        Fail(std::string("The file could not be read: ") + FileErrorText(errno ? errno : EIO));
        return;
    }
    // A short read without an error means the end of the file.
    if (got < want)
        Finish();
}

void DocumentLoadJob::ReadPastExpectedEnd()
{
    // A single byte tells a file that ends exactly here from one that has grown, before any memory
    // is spent on growing the block.
    int next = fgetc(m_file);
    if (ferror(m_file)) {
        Fail(std::string("The file could not be read: ") + FileErrorText(errno ? errno : EIO));
        return;
    }
    if (next == EOF) {
        Finish();
        return;
    }
    if (m_used >= m_maxBytes) {
        Fail("The file is too large: files up to " + std::to_string(m_maxBytes >> 20) + " MB can be opened.");
        return;
    }
    // The capacity doubles while it is below half of maxBytes. Otherwise it jumps to maxBytes + 2,
    // so the next full block comes with m_used above maxBytes, and the size check fails it if more
    // bytes follow.
    size_t grown = m_capacity < m_maxBytes / 2 ? m_capacity * 2 : m_maxBytes + 2;
    char* larger = static_cast<char*>(realloc(m_text, grown));
    if (!larger) {
        Fail("There is not enough memory to hold the file.");
        return;
    }
    m_text = larger;
    m_capacity = grown;
    char byte = static_cast<char>(next);
    if (m_used + 1 <= static_cast<size_t>(kMaxHashedFileSize))
        m_hash.Add(&byte, 1);
    m_lineFeeds += byte == '\n';
    // The probed byte is stored, hashed and counted like any byte that ReadPiece reads.
    m_text[m_used++] = byte;
}

void DocumentLoadJob::Fail(const std::string& error)
{
    CloseFile();
    free(m_text);
    m_text = nullptr;
    m_error = error;
    m_failed = true;
    m_finished = true;
}

void DocumentLoadJob::Finish()
{
    CloseFile();
    m_text[m_used] = 0;
    m_finished = true;
}

void DocumentLoadJob::CloseFile()
{
    if (m_file)
        fclose(m_file);
    m_file = nullptr;
}

char* DocumentLoadJob::TakeText(size_t* length)
{
    if (!m_finished || m_failed)
        return nullptr;
    char* text = m_text;
    // Clearing m_text keeps the destructor from freeing the block the caller now owns; a second
    // call answers null.
    m_text = nullptr;
    *length = m_used;
    return text;
}
