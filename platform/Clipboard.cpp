#include "platform/Clipboard.h"

#include "platform/system/SystemWindow.h"

#include <cstdlib>
#include <cstring>

namespace {
// A reusable buffer that grows to fit and is never shrunk.
char* g_buffer = nullptr;
size_t g_bufferSize = 0;
}

const char* GetClipboardText()
{
    char* text = SystemGetClipboardText();
    if (!text)
        return nullptr;
    size_t needed = strlen(text) + 1;
    if (needed > g_bufferSize) {
        char* grown = static_cast<char*>(realloc(g_buffer, needed));
        if (!grown) {
            free(text);
            return nullptr;
        }
        g_buffer = grown;
        g_bufferSize = needed;
    }
    memcpy(g_buffer, text, needed);
    free(text);
    return g_buffer;
}

void SetClipboardText(const char* bytes, int length)
{
    if (!bytes || length <= 0)
        return;
    // The bytes need not end in a terminator; the clipboard gets text up to the first zero.
    char* text = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (!text)
        return;
    memcpy(text, bytes, length);
    text[length] = 0;
    SystemSetClipboardText(text);
    free(text);
}

char* GetPrimarySelectionText()
{
    return SystemGetPrimarySelectionText();
}

void SetPrimarySelectionText(const char* text)
{
    if (text && text[0])
        SystemSetPrimarySelectionText(text);
}
