// The line and token reader of every hand-edited file. The first byte chooses
// the separators of one of its readers; the rest is the file. Every line and
// token is read, and TokenAvailable must agree with NextToken.
#include "FuzzSupport.h"

#include "platform/TextReader.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kSeparators[] = {TextReader::kDefaultSeparators, " \t=", ",", " "};
    if (size == 0)
        return 0;
    const char* separators = kSeparators[data[0] % 4];
    std::string path = WriteFuzzFile("reader.txt", data + 1, size - 1);
    TextFileReader reader(path.c_str());
    if (!reader.IsOpen())
        FuzzFailure("the file did not open");
    reader.SetSeparators(separators);
    int lines = 0;
    while (reader.ReadLine()) {
        if (reader.GetLineNumber() != ++lines)
            FuzzFailure("wrong line number");
        for (;;) {
            bool available = reader.TokenAvailable();
            char* token = reader.NextToken();
            if (available != (token != nullptr))
                FuzzFailure("TokenAvailable disagrees with NextToken");
            if (!token)
                break;
            if (!token[0])
                FuzzFailure("empty token");
        }
        if (reader.NextToken() != nullptr)
            FuzzFailure("a token after the last one");
    }
    if (static_cast<size_t>(lines) > size)
        FuzzFailure("more lines than bytes");
    return 0;
}
