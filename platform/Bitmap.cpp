/*
 * Decodes an uncompressed BMP into a heap array of Colour, top row first. Load opens the file and
 * ReadHeader fills a BmpHeader from either the 12-byte info header or one of 40 bytes or more.
 * CheckFormat then rejects sizes and depths it cannot handle, ReadPalette fills up to 256 entries
 * for 4- and 8-bit images, and DecodeRow turns each padded file row into pixels. The pixel area is
 * checked against the file length before any pixel memory is allocated, and a failed load leaves
 * width and height at zero.
 */
#include "platform/Bitmap.h"

#include "core/FatalAssert.h"
#include "platform/BinaryFileReader.h"

#include <cstdlib>
#include <cstring>

namespace {

struct BmpHeader {
    uint32_t dataOffset = 0;
    int32_t width = 0;
    int32_t height = 0;  // negative: rows stored top down
    int bitsPerPixel = 0;
    uint32_t compression = 0;
    int paletteEntrySize = 4;
    long paletteStart = 0;
    long paletteCount = 0;
};

bool ReadHeader(BinaryFileReader& file, long fileSize, BmpHeader* header, const char** reason)
{
    file.ReadU16();  // type, not checked
    file.ReadU32();  // file size as recorded
    file.ReadU16();
    file.ReadU16();
    header->dataOffset = file.ReadU32();
    uint32_t headerSize = file.ReadU32();
    // The 12-byte header stores 16-bit sizes and 3-byte palette entries.
    if (headerSize == 12) {
        header->width = file.ReadU16();
        header->height = file.ReadU16();
        file.ReadU16();  // planes
        header->bitsPerPixel = file.ReadU16();
        header->paletteEntrySize = 3;
    } else if (headerSize >= 40) {
        header->width = static_cast<int32_t>(file.ReadU32());
        header->height = static_cast<int32_t>(file.ReadU32());
        file.ReadU16();  // planes
        header->bitsPerPixel = file.ReadU16();
        header->compression = file.ReadU32();
        header->paletteEntrySize = 4;
    } else {
        *reason = "unknown header";
        return false;
    }
    // The fields above are read with no end test in between; a short file yields zeros, caught
    // here once.
    if (file.IsEof()) {
        *reason = "file cut short in its header";
        return false;
    }
    // The palette follows the 14-byte file header and the info header and runs up to the pixel
    // data: for headerSize 40 and dataOffset 1078, it starts at 54 and holds 1024 bytes, 256
    // entries of 4.
    header->paletteStart = 14 + static_cast<long>(headerSize);
    long paletteBytes = static_cast<long>(header->dataOffset) - header->paletteStart;
    header->paletteCount = paletteBytes > 0 ? paletteBytes / header->paletteEntrySize : 0;
    // Capped so that it fits the 256-entry palette array in Load.
    if (header->paletteCount > 256)
        header->paletteCount = 256;
    if (header->dataOffset > static_cast<uint32_t>(fileSize)) {
        *reason = "pixel data beyond the end of the file";
        return false;
    }
    return true;
}

bool CheckFormat(const BmpHeader& header, const char** reason)
{
    if (header.width <= 0 || header.height == 0 || header.width > Bitmap::kMaxSide ||
        header.height > Bitmap::kMaxSide || header.height < -Bitmap::kMaxSide) {
        *reason = "absurd width or height";
        return false;
    }
    if (header.bitsPerPixel != 4 && header.bitsPerPixel != 8 && header.bitsPerPixel != 24) {
        *reason = "unsupported bits per pixel";
        return false;
    }
    if (header.compression != 0) {
        *reason = "compressed images are not supported";
        return false;
    }
    return true;
}

bool ReadPalette(BinaryFileReader& file, const BmpHeader& header, Colour* palette)
{
    file.Seek(header.paletteStart, SEEK_SET);
    for (long i = 0; i < header.paletteCount; ++i) {
        uint8_t entry[4] = {};
        file.ReadBytes(header.paletteEntrySize, entry);
        // Entries are stored blue, green, red.
        palette[i].Set(entry[2], entry[1], entry[0], 255);
    }
    return !file.IsEof();
}

// Decodes one row of file bytes into pixels; false for a palette index beyond the palette.
bool DecodeRow(const uint8_t* bytes, int width, const BmpHeader& header, const Colour* palette, Colour* out)
{
    for (int x = 0; x < width; ++x) {
        if (header.bitsPerPixel == 24) {
            const uint8_t* pixel = bytes + x * 3;
            out[x].Set(pixel[2], pixel[1], pixel[0], 255);
            continue;
        }
        // A 4-bit row packs two pixels a byte, the even pixel in the high nibble: x = 3 reads the
        // low nibble of byte 1.
        int index = header.bitsPerPixel == 8 ? bytes[x] : (x & 1) ? bytes[x / 2] & 0x0F : bytes[x / 2] >> 4;
        // Only indices below paletteCount were filled by ReadPalette.
        if (index >= header.paletteCount)
            return false;
        out[x] = palette[index];
    }
    return true;
}

}  // namespace

Bitmap::~Bitmap()
{
    Free();
}

void Bitmap::Free()
{
    free(m_pixels);
    m_pixels = nullptr;
    m_width = m_height = 0;
}

bool Bitmap::Load(const char* path, const char** reason)
{
    // Earlier pixels are dropped first, so a failed load leaves an empty bitmap.
    Free();
    BinaryFileReader file(path);
    if (!file.IsOpen()) {
        *reason = "cannot open the file";
        return false;
    }
    long fileSize = file.Size();
    BmpHeader header;
    if (!ReadHeader(file, fileSize, &header, reason) || !CheckFormat(header, reason))
        return false;
    FatalAssert(header.width % 16 == 0, "Bitmap width is not a multiple of 16");

    int width = header.width;
    int height = header.height < 0 ? -header.height : header.height;
    // Rows are padded to whole 32-bit words.
    long rowBytes = ((static_cast<long>(width) * header.bitsPerPixel + 31) / 32) * 4;
    // Width 16 at 24 bits gives (384 + 31) / 32 = 12 words, 48 bytes a row; at 4 bits it gives 2
    // words, 8 bytes.
    if (static_cast<long>(header.dataOffset) + rowBytes * height > fileSize) {
        *reason = "file cut short in its pixel data";
        return false;
    }
    Colour palette[256];
    if (header.bitsPerPixel != 24 && !ReadPalette(file, header, palette)) {
        *reason = "file cut short in its palette";
        return false;
    }

    m_pixels = static_cast<Colour*>(malloc(sizeof(Colour) * width * height));
    uint8_t* row = static_cast<uint8_t*>(malloc(rowBytes));
    bool ok = m_pixels && row && file.Seek(header.dataOffset, SEEK_SET);
    for (int fileRow = 0; ok && fileRow < height; ++fileRow) {
        // A positive height means the first file row is the bottom one: with height 10, file row 0
        // goes to y = 9.
        int y = header.height < 0 ? fileRow : height - 1 - fileRow;
        ok = file.ReadBytes(static_cast<int>(rowBytes), row) == rowBytes &&
             DecodeRow(row, width, header, palette, m_pixels + static_cast<long>(y) * width);
    }
    free(row);
    if (!ok) {
        *reason = "bad pixel data";
        Free();
        return false;
    }
    // Set only after every row has decoded.
    m_width = width;
    m_height = height;
    return true;
}
