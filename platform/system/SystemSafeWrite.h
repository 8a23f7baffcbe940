#pragma once
// Writing a file so that a failure or a killed process never damages what was
// there before, and leaves nothing behind.
//
// The bytes go to an unnamed temporary file in the target's directory
// (O_TMPFILE; a symbolic link is followed to its target, so the link stays a
// link), which is flushed to disk, given the original's owner, extended
// attributes and mode (in that order: a change of owner clears setuid/setgid)
// and only then linked in under a recognisable name and renamed over the
// target. Where the system has no unnamed files the temporary is named
// ".NAME.vellix-XXXXXX"; such names left by a killed save are removed at the
// next save of that file.
//
// Where renaming cannot work (the directory is not writable, the file has
// several hard links, belongs to another user or is not a regular file) the file
// is written in place. The old bytes are first copied to ".NAME.vellix.backup"
// beside it (complete and on disk before the file is touched) and the copy is
// removed once the new bytes are on disk; a copy found later means a save was
// interrupted, and can be put back (SystemRestoreSaveBackup).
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
    // The errno of the first failure of the last Begin or Finish (0: none).
    int ErrorCode() const { return m_error; }

private:
    bool FlushBuffer();
    bool OpenTemporary();
    bool OpenInPlace(bool keepCopy);
    bool MakeBackup();
    SafeWriteResult FinishTemporary();
    SafeWriteResult FinishInPlace();
    bool LinkTemporary();
    void CopyMetadata();
    void RestoreInPlace();
    void Abandon();
    void Fail();

    char* m_target = nullptr;     // the file written (links resolved)
    char* m_temporary = nullptr;  // the temporary's name once it has one
    bool m_unnamed = false;       // m_fd is an O_TMPFILE not linked in yet
    bool m_inPlace = false;
    char* m_backup = nullptr;    // in place: the copy of the old bytes, once made
    char* m_original = nullptr;  // in place: the earlier bytes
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
    int m_error = 0;
};

// The name of the copy a save in place keeps of the old bytes of path (links
// followed), as a heap string.
char* SystemSaveBackupPath(const char* path);
// A save in place of path was interrupted and left its copy of the old bytes.
bool SystemHasSaveBackup(const char* path);
// Whether the leftover copy holds exactly the bytes the file holds now.
bool SystemSaveBackupMatches(const char* path);
// Writes the copy's bytes back into the file (in place, the copy kept until
// they are on disk) and removes the copy.
bool SystemRestoreSaveBackup(const char* path);
bool SystemDiscardSaveBackup(const char* path);
// Removes the named temporaries that killed saves of path left behind.
void SystemRemoveStaleTemporaries(const char* path);
