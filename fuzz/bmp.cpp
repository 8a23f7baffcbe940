// BMP images (the icons of data/icons): any bytes either decode to an image of
// sane size whose every pixel can be read, or are refused with a reason; the
// texture reads the same file.
#include "FuzzSupport.h"

#include "platform/Bitmap.h"
#include "platform/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = WriteFuzzFile("image.bmp", data, size);
    Bitmap bitmap;
    const char* reason = nullptr;
    if (bitmap.Load(path.c_str(), &reason)) {
        if (bitmap.Width() <= 0 || bitmap.Height() <= 0 || bitmap.Width() > Bitmap::kMaxSide ||
            bitmap.Height() > Bitmap::kMaxSide)
            FuzzFailure("an image of absurd size was accepted");
        unsigned sum = 0;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                sum += bitmap.At(x, y).m_r;
        (void)sum;
    } else if (!reason || !reason[0]) {
        FuzzFailure("an image was refused without a reason");
    }
    Texture texture;
    if (texture.Initialise(path.c_str()) && (texture.Width() != bitmap.Width() || !texture.Pixels()))
        FuzzFailure("the texture and the bitmap disagree");
    return 0;
}
