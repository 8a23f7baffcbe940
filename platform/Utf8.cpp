/*
 * Decodes one UTF-8 sequence: the lead byte gives the length and its payload bits, and each
 * continuation byte must have the 10xxxxxx form.
 */
#include "platform/Utf8.h"

int DecodeUtf8(const char* text, int available, uint32_t* codePoint)
{
    if (available <= 0)
        return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    unsigned char lead = bytes[0];
    int length;
    uint32_t value;
    uint32_t smallest;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short fails before any continuation byte is read, so no byte past `available`
    // is touched.
    if (length > available)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    // `smallest` rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so the answer is
    // 0.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}
