// Tools > Settings: the template lists every setting the code reads, the file is
// written only when empty or missing, and a saved change applies at once where
// it can (fonts, tab size) or asks for a restart (the interface scale).
#include "WorkspaceTestSupport.h"

#include "core/StringHelpers.h"
#include "gui/StatusBar.h"
#include "platform/Font.h"
#include "workspace/UserSettings.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

// Binary mode hands back the bytes as stored, so the comparisons below see line ends unchanged; a
// file that cannot be opened yields an empty string.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWhole(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next line reads or loads the file.
    std::ofstream(path, std::ios::binary) << text;
}

// The names of local_settings.txt that the sources read: every literal name
// given to the settings accessors, and every setting behind a menu check mark.
std::set<std::string> SettingNamesReadBySources()
{
    std::set<std::string> names;
    // Group 1 captures the first argument only when it is a string literal of word characters; a
    // name built at run time or passed through a variable is not found by this scan.
    const std::regex accessor(
        R"re((?:g_localSettings->Get(?:Int|Float|String)|LocalSettingInt|ReadColour)\(\s*"(\w+)")re");
    // Only these source folders are walked, recursively, and within them only .cpp and .h files.
    for (const char* folder : {"core", "platform", "gui", "document", "workspace", "scripting", "app"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::string(VELLIX_SOURCE_DIR) + "/" + folder)) {
            std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            std::string text = ReadWhole(entry.path().string());
            for (std::sregex_iterator it(text.begin(), text.end(), accessor), end; it != end; ++it)
                names.insert((*it)[1]);
        }
    }
    const std::regex check(R"(check=(\w+))");
    std::string menus = ReadWhole(std::string(VELLIX_SOURCE_DIR) + "/data/config_menus.txt");
    for (std::sregex_iterator it(menus.begin(), menus.end(), check), end; it != end; ++it)
        if ((*it)[1] != "visible")
            names.insert((*it)[1]);
    return names;
}

class UserSettingsTest : public WorkspaceTest {
protected:
    // The settings file is removed after CreateUserSettings has fixed its path, so every test
    // starts with no file on disk; a test that needs contents writes them and calls Load itself.
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        CreateUserSettings();
        m_path = g_localSettings->GetPath();
        std::filesystem::remove(m_path);
    }

    void TearDown() override
    {
        // The font test changes the global main font; putting back Monospace at 10 keeps that size
        // from carrying into later tests.
        g_mainFont->Create("Monospace", 10, true);
        WorkspaceTest::TearDown();
    }

    bool OpenSettings() { return IsNothing(SendCommand("test", "Settings", "Open", nullptr, true)); }

    std::string m_path;
};

}  // namespace

TEST(SettingsTemplate, HoldsEverySettingTheSourcesRead)
{
    std::set<std::string> names = SettingNamesReadBySources();
    // A scan that found nothing would let the loop below pass without checking anything, so a
    // small lower bound guards it.
    ASSERT_GT(names.size(), 10u) << "the scan of the sources found too few names";
    std::string text = SettingsTemplateText();
    for (const std::string& name : names) {
        EXPECT_NE(FindSettingInfo(name.c_str()), nullptr) << name << " is read but not described";
        // A template entry is a commented line "# Name = ", starting a line, so the name must
        // follow a newline.
        EXPECT_NE(text.find("\n# " + name + " = "), std::string::npos) << name << " is not in the template";
    }
}

TEST(SettingsTemplate, EveryEntryHasItsMeaningAndDefaultAndNothingIsActive)
{
    int count = 0;
    const SettingInfo* infos = GetSettingInfos(&count);
    std::string text = SettingsTemplateText();
    for (int i = 0; i < count; ++i) {
        // The whole entry line, default text and newline included, must appear exactly as the
        // table describes it.
        std::string line = std::string("# ") + infos[i].name + " = " + infos[i].defaultText + "\n";
        size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << infos[i].name;
        // The comment lines just above give the meaning and the default.
        size_t meaning = text.rfind(std::string("# ") + infos[i].meaning, at);
        EXPECT_NE(meaning, std::string::npos) << infos[i].name;
        EXPECT_NE(text.substr(meaning, at - meaning).find("# Default: "), std::string::npos) << infos[i].name;
    }
    // Every line is a comment or empty: the template changes no setting.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.empty() || line[0] == '#') << line;
}

TEST_F(UserSettingsTest, MissingFileIsWrittenFromTheTemplateAndOpened)
{
    ASSERT_TRUE(OpenSettings());
    EXPECT_EQ(ReadWhole(m_path), SettingsTemplateText());
    EXPECT_EQ(CurrentPath(), m_path);
}

TEST_F(UserSettingsTest, EmptyFileIsWrittenAndUnsavedValuesAreKeptAfterTheTemplate)
{
    WriteWhole(m_path, "");
    // Loading the now empty file clears the stored settings, so FontZoom afterwards exists only in
    // memory and not in the file.
    g_localSettings->Load(nullptr);
    g_localSettings->SetInt("FontZoom", 3);
    ASSERT_TRUE(OpenSettings());
    std::string text = ReadWhole(m_path);
    // rfind from position 0 answers 0 only when the text starts with the whole template.
    EXPECT_EQ(text.rfind(SettingsTemplateText(), 0), 0u);
    // A value set in memory but never saved is written after the template, as an active line.
    EXPECT_NE(text.find("\nFontZoom = 3\n"), std::string::npos) << text;
    EXPECT_EQ(g_localSettings->GetInt("FontZoom", 0), 3);
}

TEST_F(UserSettingsTest, UsersOwnFileIsOpenedUnchanged)
{
    WriteWhole(m_path, "TabSize = 3\n");
    g_localSettings->Load(nullptr);
    ASSERT_TRUE(OpenSettings());
    // A file that already has content is opened as it stands, byte for byte.
    EXPECT_EQ(ReadWhole(m_path), "TabSize = 3\n");
    EXPECT_EQ(CurrentPath(), m_path);
}

TEST_F(UserSettingsTest, SavedFontSizeAndTabSizeApplyAtOnce)
{
    int other = m_dvm->Open(MakeFile("code.txt", "\tindented\n").c_str());
    ASSERT_GE(other, 0);
    Document* code = m_dvm->GetDocument(other);
    // The default tab size of 4 is the starting point; the save below must change it to 8.
    ASSERT_EQ(code->m_tabSize, 4);
    int heightAt10 = g_mainFont->GetHeight();
    Font reference;
    // A font made at size 20 gives the height to expect, so the test needs no pixel values of its
    // own.
    ASSERT_TRUE(reference.Create("Monospace", 20, true));

    ASSERT_TRUE(OpenSettings());
    int index = m_dvm->FindByPath(m_path.c_str());
    ASSERT_GE(index, 0);
    // Text is typed into the opened settings document; saving it runs ApplySavedSettingsFile on
    // that path.
    m_dvm->GetDocument(index)->InsertText("MainFontSize = 20\nTabSize = 8\n");
    ASSERT_TRUE(m_dvm->Save(index));

    EXPECT_EQ(g_mainFont->GetHeight(), reference.GetHeight());
    EXPECT_NE(g_mainFont->GetHeight(), heightAt10);
    EXPECT_EQ(code->m_tabSize, 8);
    EXPECT_EQ(g_localSettings->GetInt("TabSize", 4), 8);
}

TEST_F(UserSettingsTest, SettingReadOnlyAtStartAsksForARestart)
{
    ASSERT_TRUE(OpenSettings());
    int index = m_dvm->FindByPath(m_path.c_str());
    ASSERT_GE(index, 0);
    m_dvm->GetDocument(index)->InsertText("UiScale = 2\n");
    ASSERT_TRUE(m_dvm->Save(index));
    ASSERT_NE(g_statusBar, nullptr);
    // UiScale is read only when the program starts, so saving it leaves a status bar message
    // asking for a restart instead of applying it.
    EXPECT_NE(std::string(g_statusBar->m_message).find("Restart Vellix to apply UiScale"), std::string::npos)
        << g_statusBar->m_message;
}
