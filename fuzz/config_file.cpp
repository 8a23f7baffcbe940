// Settings files (local_settings.txt, widget_history.txt): any bytes load,
// settings are read, changed and saved, and a saved file read again saves to
// the same bytes with the changed settings kept.
#include "FuzzSupport.h"

#include "core/CommandReceiver.h"
#include "platform/ConfigFile.h"

#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = WriteFuzzFile("local_settings.txt", data, size);
    std::string saved;
    {
        ConfigFile config("LocalSettings", path.c_str());
        config.GetInt("TabSize", 4);
        config.GetFloat("ScrollRate", 1.0f);
        config.GetString("MainFontName", "Monospace");
        FreeResult(config.HandleCommand("fuzz", "GetInt", "TabSize"));
        config.SetInt("MainWindowMaximised", 0);
        config.SetString("PropFontName", "Sans");
        config.Save();
        saved = ReadFuzzFile(path);
    }
    ClearReceivers();
    {
        ConfigFile again("LocalSettings", path.c_str());
        if (again.GetInt("MainWindowMaximised", -1) != 0)
            FuzzFailure("an integer setting did not survive a save");
        if (strcmp(again.GetString("PropFontName", ""), "Sans") != 0)
            FuzzFailure("a text setting did not survive a save");
        again.Save();
        if (ReadFuzzFile(path) != saved)
            FuzzFailure("saving a saved file changed it");
    }
    ClearReceivers();
    remove((path + ".tmp").c_str());
    return 0;
}
