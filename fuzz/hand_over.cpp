// The single-instance hand-over message as the running instance receives it:
// any bytes either parse to a file (path, line, column, wait) whose own message
// is exactly those bytes, or are refused.
#include "FuzzSupport.h"

#include "platform/SingleInstance.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(kHandOverHeaderBytes + kMaxHandOverBytes + 16))
        return 0;
    // A copy of exactly `size` bytes, so that reading past the message is caught.
    std::vector<char> message(data, data + size);
    HandOverFile file;
    if (!ParseHandOver(message.data(), static_cast<int>(size), &file))
        return 0;
    if (file.path < message.data() || file.path >= message.data() + size)
        FuzzFailure("the path lies outside the message");
    if (file.line < 0 || file.line > kMaxHandOverPosition || file.column < 0 ||
        file.column > kMaxHandOverPosition)
        FuzzFailure("a position out of range was accepted");
    std::vector<char> encoded(kHandOverHeaderBytes + kMaxHandOverBytes);
    int length = EncodeHandOver(file, encoded.data(), static_cast<int>(encoded.size()));
    if (length != static_cast<int>(size) || memcmp(encoded.data(), message.data(), size) != 0)
        FuzzFailure("a parsed message does not encode back to itself");
    return 0;
}
