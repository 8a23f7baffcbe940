// recent_files.txt: any bytes load into at most five paths, none holding a line
// feed or ending in a carriage return; the list saved and loaded again is the
// same list.
#include "FuzzSupport.h"

#include "workspace/RecentFiles.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = WriteFuzzFile("recent_files.txt", data, size);
    RecentFiles recent;
    if (!recent.Load(path.c_str()))
        FuzzFailure("the file did not load");
    if (recent.Size() > RecentFiles::kMaxEntries)
        FuzzFailure("more than five entries");
    for (int i = 0; i < recent.Size(); ++i) {
        size_t length = strlen(recent.Get(i));
        if (length == 0 || strchr(recent.Get(i), '\n') || recent.Get(i)[length - 1] == '\r')
            FuzzFailure("an empty entry, or one with a line feed or a final carriage return");
    }
    std::string again = FuzzScratch() + "/recent_again.txt";
    if (!recent.Save(again.c_str()))
        FuzzFailure("the list could not be saved");
    RecentFiles loaded;
    if (!loaded.Load(again.c_str()) || loaded.Size() != recent.Size())
        FuzzFailure("the saved list reads back with another size");
    for (int i = 0; i < recent.Size(); ++i)
        if (strcmp(loaded.Get(i), recent.Get(i)) != 0)
            FuzzFailure("the saved list reads back in another order or form");
    return 0;
}
