/*
 * Holds the table of every setting with its default, description and when a change applies, and
 * builds from it a commented template for the settings file. The "Settings" receiver's Open writes
 * that template when the local settings file is empty or missing, sets again the values held in
 * memory, and opens the file as a document. After a save, ApplySavedSettingsFile renders each
 * setting as text before and after reloading, compares them per index in table order, and applies
 * only the groups that changed. Settings needing a restart are named in the status bar instead.
 */
#include "workspace/UserSettings.h"

#include "core/StringHelpers.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/HighlighterLanguage.h"
#include "gui/GuiManager.h"
#include "gui/StatusBar.h"
#include "platform/ConfigFile.h"
#include "platform/FileHelpers.h"
#include "platform/Font.h"
#include "workspace/DocViewManager.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* const kColourNote = "red,green,blue from 0 to 255";

// The order here is the template's order, and the index that the held, before and after vectors
// share.
const SettingInfo kSettings[] = {
    {"MainFontName", "Monospace", "Font family of the documents and results (a fixed-pitch face)",
     SettingInfo::Now},
    {"MainFontSize", "10", "Size in points of the documents' font", SettingInfo::Now},
    {"FontZoom", "0", "Points added to MainFontSize by View > Zoom In and Zoom Out", SettingInfo::Now},
    {"PropFontName", "Sans", "Font family of menus, tabs, the file list and the status bar",
     SettingInfo::Restart},
    {"PropFontSize", "8", "Size in points of the interface font", SettingInfo::Restart},
    {"UiScale", "",
     "Size of the whole interface on high-density screens (1 = 96 dpi, 2 = twice as large);"
     " empty: from GDK_SCALE, QT_SCALE_FACTOR or the X resource Xft.dpi",
     SettingInfo::Restart},
    {"TabSize", "4", "Columns between tab stops (1 to 20) for files whose language sets none",
     SettingInfo::Now},
    {"TabsAsSpaces", "0", "1: the Tab key inserts spaces; 0: a tab character", SettingInfo::OnUse},
    {"DetectIndentation", "1", "1: a file indented with spaces makes Tab insert spaces in it",
     SettingInfo::OnUse},
    {"ShowLineNumbers", "1", "1: line numbers in the gutter (View > Line Numbers)", SettingInfo::OnUse},
    {"DisplayTabs", "1", "Marks on tab characters: 0 never, 1 in files indented with spaces, 2 always",
     SettingInfo::OnUse},
    {"DisplayTrailingSpace", "1", "1: spaces at the ends of lines are marked", SettingInfo::OnUse},
    {"ScrollRate", "1", "Smooth-scrolling speed of the documents (0: jump at once)", SettingInfo::OnUse},
    {"AutoReloadUnmodified", "1",
     "1: a file changed by another program is reloaded when you have not changed it", SettingInfo::OnUse},
    {"LoadPreviousFilesOnStartup", "1", "1: the files open at the last exit are opened again at start",
     SettingInfo::OnUse},
    {"FindInFilesThreads", "0", "Threads that search in files (0: one per processor)", SettingInfo::OnUse},
    {"PrintToFile", "",
     "A PDF file that File > Print writes instead of printing (empty: the default printer)",
     SettingInfo::OnUse},
    {"GuiWindowBackgroundColour", "50,50,50", "Background of documents and lists (red,green,blue)",
     SettingInfo::Now},
    {"GuiFrameColour", "", "Colour of frames, menus and the status bar", SettingInfo::Now},
    {"GuiTextColourNormal", "", "Colour of text", SettingInfo::Now},
    {"GuiTextColourComment", "", "Colour of comments", SettingInfo::Now},
    {"GuiTextColourKeyword", "", "Colour of keywords", SettingInfo::Now},
    {"GuiTextColourString", "", "Colour of strings", SettingInfo::Now},
    {"GuiTextColourNumber", "", "Colour of numbers", SettingInfo::Now},
    {"GuiTextColourFrame", "", "Colour of text on frames and menus", SettingInfo::Now},
    {"GuiSelectionBlockColour", "", "Colour of the selection", SettingInfo::Now},
    {"GuiHighlightColour", "", "Colour of the cursor's line", SettingInfo::Now},
    {"GuiStrongHighlightColour", "", "Colour of matching brackets and strong marks", SettingInfo::Now},
};

const int kSettingCount = static_cast<int>(sizeof(kSettings) / sizeof(kSettings[0]));

// A colour setting is one whose name starts with "Gui" in any case and contains "Colour" with
// exactly that case. For example, "GuiFrameColour" qualifies.
bool IsColour(const SettingInfo& info)
{
    return StartsWithNoCase(info.name, "Gui") && strstr(info.name, "Colour");
}

// The setting's current value as text, or "" when the file does not hold it.
std::string ValueText(ConfigFile& file, const char* name)
{
    // Tries string, then integer, then float, so any stored type compares as text. INT_MIN marks
    // "absent", and a second read with default 0 tells a real INT_MIN (still INT_MIN) from a
    // missing value (0). The float read uses -1e30 the same way and is formatted with %g.
    if (const char* text = file.GetString(name, nullptr))
        return text;
    int whole = file.GetInt(name, INT_MIN);
    if (whole != INT_MIN || file.GetInt(name, 0) == INT_MIN)
        return std::to_string(whole);
    const float unset = -1.0e30f;
    float real = file.GetFloat(name, unset);
    if (real != unset) {
        char text[32];
        snprintf(text, sizeof(text), "%g", real);
        return text;
    }
    return "";
}

std::vector<std::string> CurrentValues(ConfigFile& file)
{
    std::vector<std::string> values;
    for (const SettingInfo& info : kSettings)
        values.push_back(ValueText(file, info.name));
    return values;
}

// A file of size 0 or less counts as empty, so it also gets the template.
bool FileIsEmptyOrMissing(const char* path)
{
    return !FileExists(path) || GetFileSize(path) <= 0;
}

// Documents whose language sets its own tab size (anything but -1) keep it; all others reread it.
void ApplyTabSize()
{
    if (!g_docViewManager)
        return;
    for (int i = 0; i < g_docViewManager->GetDocCount(); ++i) {
        Document* document = g_docViewManager->GetDocument(i);
        if (!document)
            continue;
        if (document->m_language && document->m_language->m_tabSize != -1)
            continue;
        document->ReadTabSize();
    }
}

// Sorts a changed setting into at most one of three groups: main font (MainFont* or FontZoom),
// colours, or TabSize. Anything else sets no flag.
void ApplyChange(const SettingInfo& info, bool* mainFont, bool* colours, bool* tabs)
{
    if (StartsWithNoCase(info.name, "MainFont") || EqualsNoCase(info.name, "FontZoom"))
        *mainFont = true;
    else if (IsColour(info))
        *colours = true;
    else if (EqualsNoCase(info.name, "TabSize"))
        *tabs = true;
}

}  // namespace

const SettingInfo* GetSettingInfos(int* count)
{
    *count = kSettingCount;
    return kSettings;
}

// Matching ignores case; a null name finds nothing.
const SettingInfo* FindSettingInfo(const char* name)
{
    for (const SettingInfo& info : kSettings)
        if (name && EqualsNoCase(name, info.name))
            return &info;
    return nullptr;
}

std::string SettingsTemplateText()
{
    std::string text =
        "# Vellix settings: one \"Name = value\" a line; a line starting with # is a comment.\n"
        "# Remove the # before a setting to change it, then save: most changes take\n"
        "# effect at once; the status bar names those that need a restart.\n";
    for (const SettingInfo& info : kSettings) {
        text += "\n# ";
        text += info.meaning;
        text += ".\n# Default: ";
        // An empty default is described as following the background for colours, and as "none"
        // otherwise. The commented line below then ends in "Name = " with nothing after it.
        if (info.defaultText[0])
            text += info.defaultText;
        else
            text += IsColour(info) ? std::string("follows the background (") + kColourNote + ")" : "none";
        if (info.apply == SettingInfo::Restart)
            text += " (takes effect after a restart)";
        text += "\n# ";
        text += info.name;
        text += " = ";
        text += info.defaultText;
        text += "\n";
    }
    return text;
}

UserSettings::UserSettings() : CommandReceiver("Settings") {}

// Only "Open", in any case, is handled; g_nothing is answered when Open succeeds and null
// otherwise.
char* UserSettings::HandleCommand(const char*, const char* command, const char*)
{
    if (command && EqualsNoCase(command, "Open"))
        return Open() ? g_nothing : nullptr;
    return nullptr;
}

bool UserSettings::Open()
{
    if (!g_localSettings)
        return false;
    const char* path = g_localSettings->GetPath();
    if (FileIsEmptyOrMissing(path)) {
        // Values set through menus and not yet saved survive: they are set again
        // over the template and written after it.
        std::vector<std::string> held = CurrentValues(*g_localSettings);
        std::string text = SettingsTemplateText();
        int error = 0;
        if (!WriteFileSafely(path, text.data(), text.size(), &error)) {
            if (g_statusBar)
                g_statusBar->ShowError("Couldn't write %s: %s", path, strerror(error ? error : EIO));
            return false;
        }
        // The reload reads the template, whose setting lines are all comments, before the held
        // values are set again on top.
        g_localSettings->Load(nullptr);
        bool changed = false;
        for (int i = 0; i < kSettingCount; ++i) {
            if (held[i].empty())
                continue;
            // A held value parsing as an integer is stored as one; anything else keeps its text.
            // For example, "10" becomes SetInt 10 and "50,50,50" becomes SetString. Save runs only
            // if at least one value was set.
            ConfigValue* parsed = ConfigValue::Parse(held[i].c_str());
            if (parsed->m_type == ConfigValue::Integer)
                g_localSettings->SetInt(kSettings[i].name, parsed->m_integer);
            else
                g_localSettings->SetString(kSettings[i].name, held[i].c_str());
            delete parsed;
            changed = true;
        }
        if (changed)
            g_localSettings->Save();
    }
    if (!g_docViewManager)
        return false;
    // A negative index from OpenAndActivate counts as failure.
    return g_docViewManager->OpenAndActivate(path) >= 0;
}

void ApplySavedSettingsFile(const char* path)
{
    // Only an exact path match with the local settings file is handled; other saved documents are
    // ignored.
    if (!g_localSettings || !path || strcmp(path, g_localSettings->GetPath()) != 0)
        return;
    std::vector<std::string> before = CurrentValues(*g_localSettings);
    g_localSettings->Load(nullptr);
    std::vector<std::string> after = CurrentValues(*g_localSettings);
    bool mainFont = false, colours = false, tabs = false;
    std::string restart;
    for (int i = 0; i < kSettingCount; ++i) {
        if (before[i] == after[i])
            continue;
        if (kSettings[i].apply == SettingInfo::Restart)
            restart += restart.empty() ? kSettings[i].name : std::string(", ") + kSettings[i].name;
        else
            ApplyChange(kSettings[i], &mainFont, &colours, &tabs);
    }
    if (mainFont && g_mainFont)
        g_mainFont->Create(g_localSettings->GetString("MainFontName", "Monospace"), DocumentFontPoints(),
                           true);
    if (colours && g_guiManager)
        g_guiManager->LoadColours();
    if (tabs)
        ApplyTabSize();
    if (!restart.empty() && g_statusBar)
        g_statusBar->ShowMessage("Restart Vellix to apply %s", restart.c_str());
}

void CreateUserSettings()
{
    // One instance lives for the whole process and is never deleted. It is registered again only
    // when the "Settings" lookup does not return it, so repeated calls do not register twice.
    static UserSettings* settings = nullptr;
    if (!settings)
        settings = new UserSettings;
    if (FindRegisteredReceiver("Settings") != settings)
        RegisterReceiver(settings);
}
