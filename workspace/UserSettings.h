#pragma once
// The user's settings file as something the user can find: the list of every
// setting the editor reads (name, default, meaning, and whether a change can
// take effect at once), the commented file written from it when the user's file
// is empty or missing, the command that opens that file as a document, and the
// step that applies a saved change to it.
#include "core/CommandReceiver.h"

#include <string>

struct SettingInfo {
    // When a changed value takes effect.
    enum Apply {
        Now,      // applied when the file is saved
        OnUse,    // read each time it is used
        Restart,  // read once at start
    };
    const char* name;
    const char* defaultText;
    const char* meaning;
    Apply apply;
};

// Every setting of local_settings.txt that the editor reads, in the order the
// template shows them.
const SettingInfo* GetSettingInfos(int* count);
const SettingInfo* FindSettingInfo(const char* name);

// The text written into an empty or missing settings file: each setting as a
// commented-out line with its default, after comment lines that say what it does.
std::string SettingsTemplateText();

// Receiver "Settings": "Open" writes the template into an empty or missing
// local_settings.txt (keeping values the program holds but has not saved yet)
// and opens the file as a document.
class UserSettings : public CommandReceiver {
public:
    UserSettings();
    char* HandleCommand(const char* sender, const char* command, const char* args) override;

    // Writes the template if the file is empty or missing, then opens it. Answers
    // whether the document is open.
    bool Open();
};

// Called after a document is saved: when it is the settings file, reads it again
// and applies what changed (fonts, tab size, colours, zoom); settings read only
// at start are named in the status bar as needing a restart.
void ApplySavedSettingsFile(const char* path);

// Creates the receiver once (at start-up, and in tests).
void CreateUserSettings();
