// Documents: any file loads, and saving it unchanged writes every byte back
// exactly (line ends, NUL bytes, invalid UTF-8, a last line without a line end).
#include "FuzzSupport.h"

#include "document/Document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = WriteFuzzFile("document.txt", data, size);
    std::string original(reinterpret_cast<const char*>(data), size);
    {
        Document document;
        if (!document.Load(path.c_str()))
            FuzzFailure("the file did not load");
        if (document.GetLineCount() < 1)
            FuzzFailure("a document without lines");
        if (document.IsModified())
            FuzzFailure("a loaded document counts as modified");
        WriteFuzzFile("document.txt", nullptr, 0);  // the save must write everything
        if (!document.Write())
            FuzzFailure("the document could not be written");
    }
    if (ReadFuzzFile(path) != original)
        FuzzFailure("load and save changed the bytes");
    return 0;
}
