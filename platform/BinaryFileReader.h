#pragma once
// A read-only binary file with little-endian reads. Any read that reaches the end
// sets the end-of-file flag and answers zeros for the missing bytes.
#include <cstdint>
#include <cstdio>

class BinaryFileReader {
public:
    explicit BinaryFileReader(const char* path);
    virtual ~BinaryFileReader();
    BinaryFileReader(const BinaryFileReader&) = delete;
    BinaryFileReader& operator=(const BinaryFileReader&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    bool IsEof() const { return m_eof; }
    // The text after the last "." of the file name, or the empty end of the name.
    const char* GetExtension() const;
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    // Answers the number of bytes read.
    int ReadBytes(int count, void* buffer);
    bool Seek(long offset, int origin);
    long Tell() const;
    // The size of the file in bytes; -1 when it cannot be told.
    long Size();

private:
    FILE* m_file = nullptr;
    char m_fileName[256] = {};
    bool m_eof = false;
};
