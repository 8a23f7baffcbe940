// The BMP decoder on fixtures written by the test, textures with magenta
// transparency, and the resource manager's texture cache.
#include "TestSupport.h"

#include "core/FatalAssert.h"
#include "platform/BackBuffer.h"
#include "platform/Bitmap.h"
#include "platform/ResourceManager.h"
#include "platform/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Appends the low `bytes` bytes of value, least significant first: 0x123456 with 3 bytes gives 56
// 34 12, which is BMP's blue, green, red order.
void PutLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The defaults give a 16 by 2, 24-bit, uncompressed file with the 40-byte header and no palette.
// The bad-file table fills these fields positionally, so their order matters.
struct BmpShape {
    int width = 16;
    int height = 2;
    int bits = 24;
    uint32_t compression = 0;
    int paletteEntries = 0;
    bool oldHeader = false;
};

// A BMP file; `pixel(x, fileRow)` gives a 0xRRGGBB colour (24 bits) or a palette index.
template <typename PixelFn>
std::string MakeBmp(const BmpShape& shape, PixelFn pixel, const std::vector<uint32_t>& palette = {})
{
    // The 12-byte header uses 16-bit fields and 3-byte palette entries; the 40-byte header uses
    // 32-bit fields and 4-byte entries.
    int headerSize = shape.oldHeader ? 12 : 40;
    int entrySize = shape.oldHeader ? 3 : 4;
    // A negative height marks top-down rows; the row count uses its magnitude.
    int rows = shape.height < 0 ? -shape.height : shape.height;
    // Each row is rounded up to whole 4-byte words: width 5 at 8 bits gives (40 + 31) / 32 * 4 = 8
    // bytes, and width 16 at 24 bits gives 48. A width of zero or less gives rows with no bytes.
    int rowBytes = shape.width > 0 ? ((shape.width * shape.bits + 31) / 32) * 4 : 0;
    // The 14-byte file header plus the info header plus the palette, so 54 for the default shape.
    uint32_t offset = 14 + headerSize + shape.paletteEntries * entrySize;
    std::string file = "BM";
    // File size, then the reserved field, then the pixel offset.
    PutLe(file, offset + rowBytes * rows, 4);
    PutLe(file, 0, 4);
    PutLe(file, offset, 4);
    PutLe(file, headerSize, 4);
    if (shape.oldHeader) {
        PutLe(file, shape.width, 2);
        PutLe(file, shape.height, 2);
        PutLe(file, 1, 2);
        PutLe(file, shape.bits, 2);
    } else {
        PutLe(file, shape.width, 4);
        // The cast keeps a negative height's two's-complement bits in the 32-bit field.
        PutLe(file, static_cast<uint32_t>(shape.height), 4);
        PutLe(file, 1, 2);
        PutLe(file, shape.bits, 2);
        PutLe(file, shape.compression, 4);
        // The five remaining 32-bit fields of the 40-byte header are left zero.
        for (int i = 0; i < 5; ++i)
            PutLe(file, 0, 4);
    }
    for (int i = 0; i < shape.paletteEntries; ++i) {
        // Entries past the supplied palette are written as zero.
        uint32_t c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
        PutLe(file, c, entrySize);  // blue, green, red (and unused)
    }
    for (int r = 0; r < rows; ++r) {
        std::string row;
        // 24 bits write three colour bytes per pixel and 8 bits one index byte. Any other depth,
        // including the 1 and 32 bits of the refused fixtures, packs two pixels per byte, the
        // first in the high nibble, and an odd last pixel is paired with zero.
        if (shape.bits == 24) {
            for (int x = 0; x < shape.width; ++x)
                PutLe(row, pixel(x, r), 3);
        } else if (shape.bits == 8) {
            for (int x = 0; x < shape.width; ++x)
                row += static_cast<char>(pixel(x, r));
        } else {
            for (int x = 0; x < shape.width; x += 2)
                row += static_cast<char>((pixel(x, r) << 4) | (x + 1 < shape.width ? pixel(x + 1, r) : 0));
        }
        // Pads each row out to rowBytes, or cuts it back to that length.
        row.resize(rowBytes, '\0');
        file += row;
    }
    return file;
}

class BitmapTest : public testing::Test {
protected:
    // Each test counts only the fatal-assert reports it causes itself.
    void SetUp() override { ResetFatalAssertForTests(); }
    void TearDown() override { ResetFatalAssertForTests(); }

    // Every call overwrites the same fixture file.
    bool Load(const std::string& bytes, Bitmap* bitmap, const char** reason)
    {
        std::string path = m_dir.File("fixture.bmp");
        WriteFile(path, bytes);
        return bitmap->Load(path.c_str(), reason);
    }

    TempDir m_dir;
};

TEST_F(BitmapTest, Decodes24BitRowsBottomUpWithPadding)
{
    BmpShape shape;
    shape.width = 16;
    shape.height = 3;
    // File row 0 is the bottom row.
    auto colour = [](int x, int row) { return static_cast<uint32_t>((row * 80) << 16 | (x * 10) << 8 | 7); };
    Bitmap bitmap;
    const char* reason = "";
    ASSERT_TRUE(Load(MakeBmp(shape, colour), &bitmap, &reason)) << reason;
    EXPECT_EQ(bitmap.Width(), 16);
    EXPECT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(bitmap.At(5, 2), Colour(0, 50, 7, 255));      // bottom row = file row 0
    EXPECT_EQ(bitmap.At(15, 0), Colour(160, 150, 7, 255));  // top row = file row 2
}

TEST_F(BitmapTest, DecodesPaletteImagesOfFourAndEightBits)
{
    // Palette entries are written as 0xRRGGBB in little-endian order, so 0xFF0000 decodes as red.
    std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    for (int bits : {4, 8}) {
        BmpShape shape;
        shape.bits = bits;
        shape.height = 1;
        shape.paletteEntries = 4;
        Bitmap bitmap;
        const char* reason = "";
        // The index is x % 4, so x 7 gives 3, blue. At 4 bits, x 1 comes from the low nibble of
        // the first byte.
        ASSERT_TRUE(Load(MakeBmp(
                             shape, [](int x, int) { return static_cast<uint32_t>(x % 4); }, palette),
                         &bitmap, &reason))
            << bits << ": " << reason;
        EXPECT_EQ(bitmap.At(1, 0), Colour(255, 0, 0, 255)) << bits;
        EXPECT_EQ(bitmap.At(2, 0), Colour(0, 255, 0, 255)) << bits;
        EXPECT_EQ(bitmap.At(7, 0), Colour(0, 0, 255, 255)) << bits;
    }
}

TEST_F(BitmapTest, DecodesTheOldHeaderAndTopDownRows)
{
    BmpShape old;
    old.oldHeader = true;
    old.bits = 8;
    old.height = 1;
    old.paletteEntries = 2;
    Bitmap bitmap;
    const char* reason = "";
    ASSERT_TRUE(
        Load(MakeBmp(old, [](int x, int) { return static_cast<uint32_t>(x & 1); }, {0x102030, 0x405060}),
             &bitmap, &reason))
        << reason;
    // x 1 gives index 1, the entry 0x405060.
    EXPECT_EQ(bitmap.At(1, 0), Colour(0x40, 0x50, 0x60, 255));

    BmpShape topDown;
    topDown.height = -2;
    // File row 0 is black and file row 1 is white; with a negative height, file row 0 must become
    // the top row.
    ASSERT_TRUE(Load(MakeBmp(topDown, [](int, int row) { return row ? 0xFFFFFFu : 0u; }), &bitmap, &reason));
    EXPECT_EQ(bitmap.At(0, 0), Colour(0, 0, 0, 255));  // first file row is the top row
    EXPECT_EQ(bitmap.At(0, 1), Colour(255, 255, 255, 255));
}

TEST_F(BitmapTest, AWidthThatIsNotAMultipleOf16IsReportedButDecodedRight)
{
    BmpShape shape;
    shape.width = 5;
    shape.height = 2;
    shape.bits = 8;
    shape.paletteEntries = 2;
    Bitmap bitmap;
    const char* reason = "";
    ASSERT_TRUE(Load(MakeBmp(shape, [](int x, int row) { return static_cast<uint32_t>((x + row) & 1); },
                             {0x000000, 0xFFFFFF}),
                     &bitmap, &reason));
    // Width 5 triggers the one report, while the decode itself stays correct.
    EXPECT_EQ(FatalAssertFailureCount(), 1);
    // Rows are padded to four bytes, so the second row lines up.
    EXPECT_EQ(bitmap.At(0, 0), Colour(255, 255, 255, 255));  // file row 1, x 0
    // File row 0, x 0: (0 + 0) & 1 is 0, which is black.
    EXPECT_EQ(bitmap.At(0, 1), Colour(0, 0, 0, 255));
}

struct BadCase {
    const char* name;
    std::string bytes;
};

// Reuses BitmapTest for its folder and its counter resets.
class BadBitmapTest : public BitmapTest, public testing::WithParamInterface<BadCase> {};

TEST_P(BadBitmapTest, IsRefusedWithAReason)
{
    Bitmap bitmap;
    // Starts as null so the test can see that Load set a reason.
    const char* reason = nullptr;
    EXPECT_FALSE(Load(GetParam().bytes, &bitmap, &reason));
    ASSERT_NE(reason, nullptr);
    EXPECT_GT(std::string(reason).size(), 0u);
    // A refused file must leave the bitmap empty.
    EXPECT_EQ(bitmap.Width(), 0);
}

// A valid 150-byte file: a 54-byte header and two 48-byte rows of one colour.
std::string Good24()
{
    return MakeBmp(BmpShape{}, [](int, int) { return 0x123456u; });
}

std::string WithSpec(BmpShape shape)
{
    return MakeBmp(shape, [](int, int) { return 0u; }, {0});
}

// CutInHeader keeps 30 of the 54 header bytes. HugeHeight writes 0x40000000 into the height at
// byte 22. UnknownHeaderSize sets the header size at byte 14 to 5. OffsetBeyondFile points the
// pixel data at 65535 in a 150-byte file. IndexBeyondPalette uses indexes up to 15 against a
// single entry. Each name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BadBitmapTest,
    testing::Values(BadCase{"Empty", ""}, BadCase{"CutInHeader", Good24().substr(0, 30)},
                    BadCase{"CutInPixels", Good24().substr(0, Good24().size() - 1)},
                    BadCase{"ZeroWidth", WithSpec(BmpShape{0, 2, 24, 0, 0, false})},
                    BadCase{"NegativeWidth", WithSpec(BmpShape{-16, 2, 24, 0, 0, false})},
                    BadCase{"HugeHeight", Good24().replace(22, 4, std::string("\0\0\0\x40", 4))},
                    BadCase{"ThirtyTwoBits", WithSpec(BmpShape{16, 2, 32, 0, 0, false})},
                    BadCase{"OneBit", WithSpec(BmpShape{16, 2, 1, 0, 2, false})},
                    BadCase{"Compressed", WithSpec(BmpShape{16, 2, 8, 1, 1, false})},
                    BadCase{"IndexBeyondPalette", MakeBmp(BmpShape{16, 1, 8, 0, 1, false},
                                                          [](int x, int) { return uint32_t(x); }, {0})},
                    BadCase{"UnknownHeaderSize", Good24().replace(14, 4, std::string("\x05\0\0\0", 4))},
                    BadCase{"OffsetBeyondFile", Good24().replace(10, 4, std::string("\xff\xff\0\0", 4))}),
    [](const testing::TestParamInfo<BadCase>& info) { return info.param.name; });

TEST_F(BitmapTest, AMissingFileIsRefused)
{
    Bitmap bitmap;
    const char* reason = nullptr;
    EXPECT_FALSE(bitmap.Load(m_dir.File("none.bmp").c_str(), &reason));
    EXPECT_NE(reason, nullptr);
}

TEST_F(BitmapTest, TextureLeavesTheBackgroundVisibleUnderMagenta)
{
    BmpShape shape;
    shape.height = 2;
    // Bottom row magenta (transparent), top row blue except for one magenta pixel.
    auto colour = [](int x, int row) { return row == 0 || x == 3 ? 0xFF00FFu : 0x0000FFu; };
    std::string path = m_dir.File("t.bmp");
    WriteFile(path, MakeBmp(shape, colour));
    Texture texture;
    ASSERT_TRUE(texture.Initialise(path.c_str()));

    BackBuffer buffer;
    buffer.Resize(40, 10);
    // Drawing goes through this global. The buffer is local, so the pointer is cleared before the
    // test ends.
    g_backBuffer = &buffer;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            buffer.Row(y)[x] = 0x808080;
    // The texture spans x 2 to 17, and the 12-wide clip cuts it off from x 12 onward.
    buffer.SetClip(0, 0, 12, 10);
    texture.Draw(2, 4);
    // Drawn at (2, 4), the top row lands on y 4, and its magenta pixel at x 3 falls on x 5.
    EXPECT_EQ(buffer.GetPixel(2, 4), 0x0000FFu);   // top row drawn
    EXPECT_EQ(buffer.GetPixel(5, 4), 0x808080u);   // its magenta pixel is transparent
    EXPECT_EQ(buffer.GetPixel(2, 5), 0x808080u);   // bottom row all transparent
    EXPECT_EQ(buffer.GetPixel(11, 4), 0x0000FFu);  // last column inside the clip
    EXPECT_EQ(buffer.GetPixel(12, 4), 0x808080u);  // clipped
    texture.Draw(-10, -10);                        // wholly outside: nothing happens
    g_backBuffer = nullptr;
}

// Icons on a scaled interface: a whole factor repeats pixels (sharp edges, only
// the image's own colours), another factor blends neighbours and soft edges.
TEST_F(BitmapTest, ScaledTextureIsSharpAtWholeFactorsAndSmoothOtherwise)
{
    BmpShape shape;
    shape.width = 2;
    shape.height = 1;
    auto colour = [](int x, int) { return x == 0 ? 0xFF0000u : 0x0000FFu; };
    std::string path = m_dir.File("pair.bmp");
    WriteFile(path, MakeBmp(shape, colour));
    Texture texture;
    ASSERT_TRUE(texture.Initialise(path.c_str()));

    BackBuffer buffer;
    buffer.Resize(20, 10);
    g_backBuffer = &buffer;
    auto clear = [&] {
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                buffer.Row(y)[x] = 0x808080;
        buffer.SetClip(0, 0, 20, 10);
    };
    clear();
    // At factor 2, each source pixel becomes a 2 by 2 block: red at x 1 and 2, blue at x 3 and 4,
    // on rows 1 and 2.
    texture.DrawScaled(1, 1, 2.0f);
    for (int y = 1; y <= 2; ++y) {
        EXPECT_EQ(buffer.GetPixel(1, y), 0xFF0000u);
        EXPECT_EQ(buffer.GetPixel(2, y), 0xFF0000u);
        EXPECT_EQ(buffer.GetPixel(3, y), 0x0000FFu);
        EXPECT_EQ(buffer.GetPixel(4, y), 0x0000FFu);
    }
    EXPECT_EQ(buffer.GetPixel(5, 1), 0x808080u);
    EXPECT_EQ(buffer.GetPixel(1, 3), 0x808080u);

    clear();
    // Two pixels times 2.5 gives five columns, x 0 to 4, so x 5 stays grey.
    texture.DrawScaled(0, 0, 2.5f);
    // Five columns: pure at the ends, a blend of both colours in the middle.
    EXPECT_EQ(buffer.GetPixel(0, 0), 0xFF0000u);
    EXPECT_EQ(buffer.GetPixel(4, 0), 0x0000FFu);
    uint32_t middle = buffer.GetPixel(2, 0);
    // A nonzero red channel and a nonzero blue channel together show a blend of both colours.
    EXPECT_GT((middle >> 16) & 0xFF, 0u);
    EXPECT_GT(middle & 0xFF, 0u);
    EXPECT_EQ(buffer.GetPixel(5, 0), 0x808080u);
    g_backBuffer = nullptr;
}

TEST_F(BitmapTest, ATextureThatCannotLoadIsReported)
{
    Texture texture;
    EXPECT_FALSE(texture.Initialise(m_dir.File("none.bmp").c_str()));
    // A failed load is reported once and leaves the texture empty.
    EXPECT_EQ(FatalAssertFailureCount(), 1);
    EXPECT_EQ(texture.Width(), 0);
}

TEST_F(BitmapTest, ResourceManagerLoadsEachTextureOnceIgnoringCase)
{
    std::filesystem::create_directories(m_dir.File("data/icons"));
    WriteFile(m_dir.File("data/icons/a.bmp"), Good24());
    WriteFile(m_dir.File("data/icons/b.bmp"), Good24());
    // Given the data folder, the base path becomes its parent with a trailing slash, and texture
    // names are resolved against that base.
    ResourceManager resources(m_dir.File("data").c_str());
    EXPECT_EQ(std::string(resources.GetBasePath()), m_dir.Path() + "/");
    Texture* a = resources.GetTexture("data/icons/a.bmp");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Width(), 16);
    // A name differing only in case returns the same cached texture.
    EXPECT_EQ(resources.GetTexture("DATA/icons/A.bmp"), a);
    EXPECT_NE(resources.GetTexture("data/icons/b.bmp"), a);
    // A missing texture is reported once and stays cached empty.
    Texture* missing = resources.GetTexture("data/icons/none.bmp");
    // The repeat returns the same entry and adds no second report, so the count stays 1.
    EXPECT_EQ(resources.GetTexture("data/icons/none.bmp"), missing);
    EXPECT_EQ(FatalAssertFailureCount(), 1);
}

TEST_F(BitmapTest, ResourceManagerReportsAMissingDataFolder)
{
    ResourceManager resources(m_dir.File("nothing-here/data").c_str());
    // Merely constructing with a missing folder gives one report.
    EXPECT_EQ(FatalAssertFailureCount(), 1);
}

TEST(ProgramIconTest, IsA32By32Bitmap)
{
    Bitmap icon;
    const char* reason = "";
    // Loads the real icon from the source tree through the build's source-folder macro.
    ASSERT_TRUE(icon.Load(VELLIX_SOURCE_DIR "/data/icons/vellix.bmp", &reason)) << reason;
    EXPECT_EQ(icon.Width(), 32);
    EXPECT_EQ(icon.Height(), 32);
    // The top-left pixel is magenta, which textures treat as transparent.
    EXPECT_EQ(icon.At(0, 0), Colour(255, 0, 255, 255));  // transparent corner
}

}  // namespace
