#pragma once
// Helpers shared by the fuzz targets: a scratch folder of this process that
// holds the input as a file, quiet message boxes, and a way to stop on a broken
// invariant so that the fuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <string>

// The entry points of every target (libFuzzer's, and the replay program's).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The scratch folder, created on first use and removed at exit. It is also the
// home of the state files: XDG_CONFIG_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR
// point into it, message boxes answer as Escape would without being shown, and
// debug output is dropped.
const std::string& FuzzScratch();
// Writes the bytes into the scratch folder under `name`; answers the full path.
std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size);
std::string ReadFuzzFile(const std::string& path);
// Stops the process with a message: the input broke an invariant of the loader.
[[noreturn]] void FuzzFailure(const char* what);

// The program's data folder (the source tree's data/).
const char* FuzzDataDirectory();
// Sets up what the widget targets need once: settings files in the scratch
// folder, an offscreen window, the fonts, the icons and an input manager.
void FuzzSetUpGui();
