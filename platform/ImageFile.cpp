/*
 * Encodes a back buffer into an in-memory image and writes the bytes with one fwrite, choosing PNG
 * when the path ends in ".png" (any case) and BMP otherwise. Both encoders read each pixel through
 * GetPixel, with red in bits 16-23. The PNG path builds unfiltered RGB rows and wraps them in a
 * zlib stream of stored blocks with an Adler-32 trailer. Its chunks are framed with CRC-32.
 * Nothing is compressed, so the file size grows with width times height.
 */
#include "platform/ImageFile.h"

#include "platform/BackBuffer.h"
#include "core/StringHelpers.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutBe(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 24-bit BMP, bottom row first, rows padded to four bytes.
std::vector<uint8_t> EncodeBmp(const BackBuffer& buffer)
{
    int width = buffer.Width(), height = buffer.Height();
    // Rows are padded to a multiple of four bytes: width 5 gives 15 pixel bytes, rounded up to 16.
    int rowBytes = (width * 3 + 3) & ~3;
    std::vector<uint8_t> out;
    out.reserve(54 + static_cast<size_t>(rowBytes) * height);
    out.push_back('B');
    out.push_back('M');
    // File size is the 54-byte header (14 file bytes plus the 40-byte info header) plus all padded
    // rows.
    PutLe(out, 54 + rowBytes * height, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, width, 4);
    // A positive height means rows are stored bottom-up, which is why the loop below starts at
    // height - 1.
    PutLe(out, height, 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, rowBytes * height, 4);
    PutLe(out, 3780, 4);
    PutLe(out, 3780, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            PutLe(out, buffer.GetPixel(x, y), 3);
        for (int pad = width * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

uint32_t Crc32(const uint8_t* bytes, size_t count, uint32_t crc = 0)
{
    static uint32_t table[256];
    // The table is filled on first use; entry 1 is nonzero once built, so it doubles as the built
    // flag.
    if (table[1] == 0) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    }
    // The CRC is inverted on entry and exit, so a previous result passed as crc continues the
    // computation.
    crc = ~crc;
    for (size_t i = 0; i < count; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBe(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the chunk type and data but not the length field, as PNG requires.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe(out, Crc32(out.data() + start, out.size() - start));
}

// A PNG of 8-bit RGB rows whose zlib stream uses stored (uncompressed) blocks.
std::vector<uint8_t> EncodePng(const BackBuffer& buffer)
{
    int width = buffer.Width(), height = buffer.Height();
    std::vector<uint8_t> raw;
    raw.reserve((static_cast<size_t>(width) * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = buffer.GetPixel(x, y);
            raw.push_back(static_cast<uint8_t>(pixel >> 16));
            raw.push_back(static_cast<uint8_t>(pixel >> 8));
            raw.push_back(static_cast<uint8_t>(pixel));
        }
    }
    std::vector<uint8_t> zlib = {0x78, 0x01};
    // A stored block holds at most 65535 bytes. The at == 0 test makes an empty image still emit
    // one final, empty block.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        size_t length = raw.size() - at < 65535 ? raw.size() - at : 65535;
        // Block header byte: 1 marks the final block, 0 means more follow.
        zlib.push_back(at + length >= raw.size() ? 1 : 0);
        PutLe(zlib, static_cast<uint32_t>(length), 2);
        // LEN is followed by its one's complement; for length 65535 that is 0.
        PutLe(zlib, static_cast<uint32_t>(~length & 0xFFFF), 2);
        zlib.insert(zlib.end(), raw.begin() + at, raw.begin() + at + length);
        if (raw.empty())
            break;
    }
    // Adler-32 of the uncompressed bytes, stored big-endian at the end of the zlib stream.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBe(zlib, (b << 16) | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBe(header, width);
    PutBe(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", zlib);
    PutChunk(out, "IEND", {});
    return out;
}

bool EndsWithNoCase(const char* text, const char* end)
{
    size_t length = strlen(text), endLength = strlen(end);
    return length >= endLength && EqualsNoCase(text + length - endLength, end);
}

}  // namespace

bool WriteImageFile(const char* path, const BackBuffer& buffer)
{
    std::vector<uint8_t> bytes = EndsWithNoCase(path, ".png") ? EncodePng(buffer) : EncodeBmp(buffer);
    FILE* file = fopen(path, "wb");
    if (!file)
        return false;
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Success needs a complete fwrite and a clean fclose, since buffered bytes can still fail when
    // the file is closed.
    return fclose(file) == 0 && written;
}
