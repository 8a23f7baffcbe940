/*
 * Wraps a C stdio stream opened for binary reading and builds little-endian integers from
 * ReadBytes, which every read method goes through. A short read zero-fills the missing bytes and
 * sets the end-of-file flag, which only a successful Seek clears, so a caller can read a whole
 * header and then check IsEof once.
 */
#include "platform/BinaryFileReader.h"

#include <cstring>

BinaryFileReader::BinaryFileReader(const char* path)
{
    // The name is kept, cut to 255 characters, even when opening fails.
    snprintf(m_fileName, sizeof(m_fileName), "%s", path ? path : "");
    m_file = path ? fopen(path, "rb") : nullptr;
}

BinaryFileReader::~BinaryFileReader()
{
    if (m_file)
        fclose(m_file);
}

const char* BinaryFileReader::GetExtension() const
{
    const char* dot = strrchr(m_fileName, '.');
    return dot ? dot + 1 : m_fileName + strlen(m_fileName);
}

uint8_t BinaryFileReader::ReadU8()
{
    uint8_t byte = 0;
    ReadBytes(1, &byte);
    return byte;
}

uint16_t BinaryFileReader::ReadU16()
{
    uint8_t bytes[2] = {};
    ReadBytes(2, bytes);
    // The first byte is the low one: bytes 0x34, 0x12 give 0x1234.
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t BinaryFileReader::ReadU32()
{
    uint8_t bytes[4] = {};
    ReadBytes(4, bytes);
    // The top byte is widened to unsigned before the shift of 24, so a byte of 0x80 or more cannot
    // overflow int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

int BinaryFileReader::ReadBytes(int count, void* buffer)
{
    if (!m_file || count <= 0)
        return 0;
    size_t got = fread(buffer, 1, static_cast<size_t>(count), m_file);
    if (got < static_cast<size_t>(count)) {
        memset(static_cast<char*>(buffer) + got, 0, count - got);
        m_eof = true;
    }
    return static_cast<int>(got);
}

bool BinaryFileReader::Seek(long offset, int origin)
{
    if (!m_file || fseek(m_file, offset, origin) != 0)
        return false;
    m_eof = false;
    return true;
}

long BinaryFileReader::Tell() const
{
    return m_file ? ftell(m_file) : -1;
}

long BinaryFileReader::Size()
{
    if (!m_file)
        return -1;
    long here = ftell(m_file);
    if (fseek(m_file, 0, SEEK_END) != 0)
        return -1;
    long size = ftell(m_file);
    fseek(m_file, here, SEEK_SET);
    return size;
}
