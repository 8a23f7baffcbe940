#pragma once
// Writing a file so that a failure never damages what was there before.
//
// The bytes go to a temporary file beside the real target (a symbolic link is
// followed to its target, so the link stays a link), which is flushed to disk,
// given the original's permissions and renamed over the target. Where renaming
// cannot work (the directory is not writable, the file has several hard links,
// belongs to another user or is not a regular file) the file is written in
// place, and on failure its earlier bytes are put back.
#include <cstddef>

enum SafeWriteResult {
    SafeWriteOk = 0,
    // The file exists and the user may not write it.
    SafeWriteNotWritable = 1,
    // Neither a temporary file nor the file itself could be opened.
    SafeWriteCannotCreate = 2,
    // Writing, flushing or renaming failed; the original is unchanged.
    SafeWriteFailed = 3,
};

class SystemSafeWriter {
public:
    SystemSafeWriter() = default;
    // Abandons an unfinished write.
    ~SystemSafeWriter();
    SystemSafeWriter(const SystemSafeWriter&) = delete;
    SystemSafeWriter& operator=(const SystemSafeWriter&) = delete;

    SafeWriteResult Begin(const char* path);
    // Buffered; a failure is remembered and reported by Finish.
    void Write(const char* bytes, size_t length);
    SafeWriteResult Finish();

private:
    bool FlushBuffer();
    bool OpenTemporary();
    bool OpenInPlace();
    SafeWriteResult FinishTemporary();
    SafeWriteResult FinishInPlace();
    void RestoreInPlace();
    void Abandon();

    char* m_target = nullptr;     // the file written (links resolved)
    char* m_temporary = nullptr;  // null when writing in place
    char* m_original = nullptr;   // in place: the earlier bytes
    size_t m_originalLength = 0;
    bool m_existed = false;
    unsigned m_mode = 0;
    unsigned m_owner = 0;
    unsigned m_group = 0;
    int m_fd = -1;
    char* m_buffer = nullptr;
    size_t m_used = 0;
    size_t m_written = 0;
    bool m_failed = false;
};
