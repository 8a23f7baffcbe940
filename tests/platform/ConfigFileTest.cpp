/*
 * Tests ConfigFile through a settings file in a temporary folder, using typed getters, setters,
 * Save and the command system. The fixture writes text to local_settings.txt and builds a
 * ConfigFile on it, which loads the file as it is constructed. ClearReceivers runs before each new
 * ConfigFile, so command-system state from an earlier one does not carry over. Questions raised by
 * Save are answered through the VELLIX_MESSAGE_ANSWERS variable, and their text is read back from
 * captured stderr. ChangeOnDisk stands in for another program changing the file between the load
 * and the save.
 */
#include "platform/ConfigFile.h"
#include "core/StringHelpers.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class ConfigFileTest : public testing::Test {
protected:
    void SetUp() override { ClearReceivers(); }
    void TearDown() override
    {
        ClearReceivers();
        // The variable is reset even when a test fails midway, so a leftover "no" or "yes" cannot
        // answer a later test's question.
        setenv("VELLIX_MESSAGE_ANSWERS", "", 1);
    }

    // The receiver name "LocalSettings" is the one the command-system test sends GetInt to.
    std::unique_ptr<ConfigFile> LoadText(const std::string& text)
    {
        WriteFile(m_path, text);
        return std::make_unique<ConfigFile>("LocalSettings", m_path.c_str());
    }

    // Another program writes the file: new contents and a later modification time.
    void ChangeOnDisk(const std::string& text)
    {
        // The modification time is pushed 10 seconds past its old value, so the save sees a
        // changed time even when both writes fall within one timestamp step.
        auto before = std::filesystem::last_write_time(m_path);
        WriteFile(m_path, text);
        std::filesystem::last_write_time(m_path, before + std::chrono::seconds(10));
    }

    // Saves and answers the text of any message box shown meanwhile.
    std::string SaveAndCatchQuestion(ConfigFile& config)
    {
        // The tests expect any message box shown during the save to appear on stderr; an empty
        // capture means no question was asked.
        testing::internal::CaptureStderr();
        config.Save();
        return testing::internal::GetCapturedStderr();
    }

    TempDir m_dir;
    std::string m_path = m_dir.File("local_settings.txt");
    // This is the temporary file the save writes beside the settings. Tests expect it to be gone
    // after a finished or failed save, and kept with our content when the user declines to
    // overwrite.
    std::string m_tempPath = m_path + ".tmp";
};

const char kQuestionEnd[] = "\n\nhas been modified since it was loaded.\n\nDo you want to overwrite it?";

enum class Kind { Integer, Real, Text, Missing };

// Kind says which single getter should find the value; Missing means none of them should.
struct ValueCase {
    const char* line;
    const char* name;
    Kind kind;
    const char* value;  // expected value, as text
};

// Each setting answers only to the getter that matches its text: "1.2.3", "12abc" and ".5" are
// text, while a numeric font name is an integer. The name is split from the value by any run of
// blanks, '=' and ':'. A leading '#' makes a comment, but a later '#' belongs to the value.
// Trailing blanks stay in text values, and a final carriage return is dropped. With "===" there is
// no name, so nothing is found.
const ValueCase kValueCases[] = {
    {"TabSize = 4", "TabSize", Kind::Integer, "4"},
    {"ScrollRate = 1.5", "ScrollRate", Kind::Real, "1.5"},
    {"X = -3", "X", Kind::Integer, "-3"},
    {"X = 1.2.3", "X", Kind::Text, "1.2.3"},
    {"X = 12abc", "X", Kind::Text, "12abc"},
    {"PropFontName = Tahoma ", "PropFontName", Kind::Text, "Tahoma "},
    {"MainFontName = 123", "MainFontName", Kind::Integer, "123"},
    {"Foo=1", "Foo", Kind::Integer, "1"},
    {"Foo 1", "Foo", Kind::Integer, "1"},
    {"   Foo = 1", "Foo", Kind::Integer, "1"},
    {"Foo\t=\t1", "Foo", Kind::Integer, "1"},
    {"Foo:==  7", "Foo", Kind::Integer, "7"},
    {"# TabSize = 8", "TabSize", Kind::Missing, ""},
    {"  # TabSize = 8", "TabSize", Kind::Missing, ""},
    {"TabSize = 8 # eight", "TabSize", Kind::Text, "8 # eight"},
    {"Empty =", "Empty", Kind::Text, ""},
    {"Empty", "Empty", Kind::Text, ""},
    {"Path = /home/me/100%", "Path", Kind::Text, "/home/me/100%"},
    {"Ratio = .5", "Ratio", Kind::Text, ".5"},
    {"Windows = 4\r", "Windows", Kind::Integer, "4"},
    {"===", "", Kind::Missing, ""},
};

}  // namespace

// The defaults -999 and "(default)" come back from every getter whose kind differs from the case,
// so one line shows which getter found the value.
TEST_F(ConfigFileTest, ValueTypesFollowTheirText)
{
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.line);
        ClearReceivers();
        auto config = LoadText(std::string(c.line) + "\n");
        int asInt = config->GetInt(c.name, -999);
        float asReal = config->GetFloat(c.name, -999.0f);
        std::string asText = config->GetString(c.name, "(default)");
        EXPECT_EQ(asInt, c.kind == Kind::Integer ? std::stoi(c.value) : -999);
        EXPECT_EQ(asReal, c.kind == Kind::Real ? std::stof(c.value) : -999.0f);
        EXPECT_EQ(asText, c.kind == Kind::Text ? c.value : "(default)");
    }
}

// A file that does not exist loads as empty, and Save creates it without asking.
TEST_F(ConfigFileTest, MissingFileGivesDefaultsAndSaveCreatesIt)
{
    ConfigFile config("LocalSettings", m_path.c_str());
    EXPECT_EQ(config.GetInt("TabSize", 4), 4);
    EXPECT_STREQ(config.GetString("MainFontName", "Monospace"), "Monospace");
    config.SetInt("TabSize", 8);
    config.SetString("MainFontName", "DejaVu Sans Mono");
    std::string shown = SaveAndCatchQuestion(config);
    EXPECT_EQ(shown, "");
    std::string saved = ReadFile(m_path);
    EXPECT_NE(saved.find("TabSize = 8\n"), std::string::npos);
    EXPECT_NE(saved.find("MainFontName = DejaVu Sans Mono\n"), std::string::npos);
    // The temporary file must not outlive a save that worked.
    EXPECT_FALSE(PathExists(m_tempPath));
}

TEST_F(ConfigFileTest, SaveKeepsCommentsBlankLinesAndOrderAndAppendsNewSettings)
{
    // The comment line with printf-like % signs has to come back byte for byte.
    auto config = LoadText("# Vellix settings: 100% mine, printf says %s %d %n\n"
                           "\n"
                           "   TabSize=4   \n"
                           "MainFontName = Courier New  \n"
                           "ScrollRate = 1.5\n"
                           "----\n"
                           "LoadPreviousFilesOnStartup 1\n");
    config->SetInt("TabSize", 2);
    config->SetString("MainFontName", "Monospace");
    config->SetInt("MainWindowMaximised", 0);
    config->Save();
    // Rewritten settings take the form "Name = value", losing surrounding blanks. Reals are
    // written with two decimals, so the untouched 1.5 becomes "1.50". Lines that are not settings,
    // such as "----", stay where they were, and a new setting goes at the end.
    EXPECT_EQ(ReadFile(m_path), "# Vellix settings: 100% mine, printf says %s %d %n\n"
                                "\n"
                                "TabSize = 2\n"
                                "MainFontName = Monospace\n"
                                "ScrollRate = 1.50\n"
                                "----\n"
                                "LoadPreviousFilesOnStartup = 1\n"
                                "MainWindowMaximised = 0\n");
    EXPECT_FALSE(PathExists(m_tempPath));

    ClearReceivers();
    ConfigFile reloaded("LocalSettings", m_path.c_str());
    EXPECT_EQ(reloaded.GetInt("MainWindowMaximised", 1), 0);
    EXPECT_EQ(reloaded.GetInt("TabSize", 4), 2);
    EXPECT_FLOAT_EQ(reloaded.GetFloat("ScrollRate", 1.0f), 1.5f);
}

// Blanks at both ends of a text value survive, including the leading ones of "  <<  ", which are
// written after " = ".
TEST_F(ConfigFileTest, TextValuesKeepTrailingBlanksThroughASave)
{
    auto config = LoadText("Prefix = >>  \n");
    config->SetString("Suffix", "  <<  ");
    config->Save();
    EXPECT_EQ(ReadFile(m_path), "Prefix = >>  \nSuffix =   <<  \n");
}

// SetString("SIZE") replaces the value of Size, so names match in any case. GetString("size")
// answers "none" only because the value is an integer at that point. Passing GetString's own
// result back into SetString must keep the text, after which GetInt no longer finds an integer and
// gives its default.
TEST_F(ConfigFileTest, ASettingCanChangeItsType)
{
    auto config = LoadText("Size = big\n");
    config->SetInt("Size", 3);
    EXPECT_EQ(config->GetInt("Size", 0), 3);
    EXPECT_STREQ(config->GetString("size", "none"), "none");
    config->SetString("SIZE", "small");
    EXPECT_STREQ(config->GetString("Size", "none"), "small");
    config->SetString("Size", config->GetString("Size", ""));  // its own text
    EXPECT_STREQ(config->GetString("Size", "none"), "small");
    EXPECT_EQ(config->GetInt("Size", 0), 0);
}

// Both the 600-character comment and the 400-character value must come back in one piece, and the
// line after them must still be read.
TEST_F(ConfigFileTest, LinesLongerThan254CharactersStayWhole)
{
    std::string comment = "# " + std::string(600, 'c') + "\n";
    std::string value(400, 'v');
    auto config = LoadText(comment + "Long = " + value + "\nAfter = 1\n");
    EXPECT_EQ(config->GetString("Long", ""), value);
    EXPECT_EQ(config->GetInt("After", 0), 1);
    config->Save();
    EXPECT_EQ(ReadFile(m_path), comment + "Long = " + value + "\nAfter = 1\n");
}

// A NUL byte ends the text of its line; the line end and every later line still count.
TEST_F(ConfigFileTest, NulBytesEndTheirLineTextOnly)
{
    using namespace std::string_literals;
    struct Case {
        std::string text;
        int tabSize;  // -1: missing
        int next;     // -1: missing
        std::string saved;
    };
    // A setting line is written out again with its own line feed, so "Next = 2" without one is
    // saved with one. A file holding only a NUL saves as nothing. In "# note\0\r\n", the carriage
    // return after the NUL goes with the rest of the line text.
    const Case cases[] = {
        {"\0"s, -1, -1, ""},
        {"\0\nTabSize = 4\n"s, 4, -1, "\nTabSize = 4\n"},
        {"\0\0\0\n\0\nNext = 2"s, -1, 2, "\n\nNext = 2\n"},
        {"TabSize = 4\0junk\nNext = 2\n"s, 4, 2, "TabSize = 4\nNext = 2\n"},
        {"# note\0\r\nNext = 2\n"s, -1, 2, "# note\nNext = 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        ClearReceivers();
        auto config = LoadText(c.text);
        EXPECT_EQ(config->GetInt("TabSize", -1), c.tabSize);
        EXPECT_EQ(config->GetInt("Next", -1), c.next);
        config->Save();
        EXPECT_EQ(ReadFile(m_path), c.saved);
    }
}

// The last line has no line feed, so one is added before the new setting is appended.
TEST_F(ConfigFileTest, AppendedSettingStartsOnItsOwnLine)
{
    auto config = LoadText("TabSize = 4\n# the end");
    config->SetInt("MainWindowMaximised", 0);
    config->Save();
    EXPECT_EQ(ReadFile(m_path), "TabSize = 4\n# the end\nMainWindowMaximised = 0\n");
}

// Without an appended setting, the kept comment line is written exactly as it was read.
TEST_F(ConfigFileTest, KeptLastLineWithoutLineEndStaysSoWhenNothingIsAppended)
{
    auto config = LoadText("TabSize = 4\n# the end");
    config->Save();
    EXPECT_EQ(ReadFile(m_path), "TabSize = 4\n# the end");
}

// Carriage returns that end the file's last line go at load like those before a
// line feed: the save puts a line feed after that line, and the second load would
// otherwise read a different line than the first.
TEST_F(ConfigFileTest, SavedFileSavesToTheSameBytes)
{
    struct Case {
        const char* text;
        const char* saved;
    };
    // Only line feeds end a line, so "# x\r\rB = 2" stays one comment line with its carriage
    // returns. Carriage returns before a line feed, or at the very end of the file, are dropped.
    // "A b" becomes "A = b".
    const Case cases[] = {
        {"\r", "\nAdded = 1\n"},
        {"# the end\r\r", "# the end\nAdded = 1\n"},
        {"A b\r", "A = b\nAdded = 1\n"},
        {"A = 1\r\r\n# x\r\rB = 2\r", "A = 1\n# x\r\rB = 2\nAdded = 1\n"},
        {"A = b\r\rc\r\n", "A = b\r\rc\nAdded = 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        ClearReceivers();
        auto config = LoadText(c.text);
        config->SetInt("Added", 1);
        config->Save();
        std::string first = ReadFile(m_path);
        EXPECT_EQ(first, c.saved);

        // Loading the saved file and saving it again must give the same bytes, which fails if the
        // second load splits the lines differently from the first.
        ClearReceivers();
        ConfigFile again("LocalSettings", m_path.c_str());
        again.Save();
        EXPECT_EQ(ReadFile(m_path), first);
    }
}

// Of several lines with one name in any case, the first gives the value. The save writes that
// value into every such line and keeps each line's own spelling, so nothing is appended and later
// saves do not grow the file.
TEST_F(ConfigFileTest, NameOnSeveralLinesKeepsOneEntryAndTheFileDoesNotGrow)
{
    auto config = LoadText("TabSize = 2\nOther = x\ntabsize = 8\n");
    EXPECT_EQ(config->GetInt("TabSize", 0), 2);
    config->Save();
    std::string first = ReadFile(m_path);
    EXPECT_EQ(first, "TabSize = 2\nOther = x\ntabsize = 2\n");

    for (int run = 0; run < 2; ++run) {
        ClearReceivers();
        ConfigFile again("LocalSettings", m_path.c_str());
        again.Save();
        EXPECT_EQ(ReadFile(m_path), first);
    }
}

TEST_F(ConfigFileTest, ChangedFileIsReplacedOnlyWhenTheUserSaysYes)
{
    struct Case {
        const char* answer;
        const char* fileAfter;
        const char* tempAfter;  // null: no temporary file remains
    };
    // Answering "no" leaves the other program's content in the file, with ours kept in the
    // temporary file.
    const Case cases[] = {
        {"yes", "TabSize = 3\n", nullptr},
        {"no", "TabSize = 9\n", "TabSize = 3\n"},  // the other program's version stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ClearReceivers();
        std::filesystem::remove(m_tempPath);
        auto config = LoadText("TabSize = 4\n");
        config->SetInt("TabSize", 3);
        ChangeOnDisk("TabSize = 9\n");
        setenv("VELLIX_MESSAGE_ANSWERS", c.answer, 1);
        std::string shown = SaveAndCatchQuestion(*config);
        setenv("VELLIX_MESSAGE_ANSWERS", "", 1);
        // The question names the file by its full path between two blank lines.
        EXPECT_NE(shown.find("Vellix: The configuration file:\n\n" + m_path + kQuestionEnd),
                  std::string::npos)
            << shown;
        EXPECT_EQ(ReadFile(m_path), c.fileAfter);
        EXPECT_EQ(PathExists(m_tempPath), c.tempAfter != nullptr);
        if (c.tempAfter) {
            EXPECT_EQ(ReadFile(m_tempPath), c.tempAfter);
        }
    }
}

TEST_F(ConfigFileTest, NoQuestionForAnUnchangedFileOrAnEqualOne)
{
    auto config = LoadText("TabSize = 4\n");
    config->SetInt("TabSize", 5);
    setenv("VELLIX_MESSAGE_ANSWERS", "no", 1);
    EXPECT_EQ(SaveAndCatchQuestion(*config), "");
    EXPECT_EQ(ReadFile(m_path), "TabSize = 5\n");

    // The time moved but the bytes equal ours, so no question is expected.
    ChangeOnDisk("TabSize = 5\n");  // another program wrote what we hold
    EXPECT_EQ(SaveAndCatchQuestion(*config), "");
    EXPECT_EQ(ReadFile(m_path), "TabSize = 5\n");
}

// The time is set 100 seconds back, so our own first save is sure to move it. The second save must
// recognise that new time as its own write rather than as another program's change.
TEST_F(ConfigFileTest, SecondSaveOfOneRunDoesNotAskAboutItsOwnWrite)
{
    WriteFile(m_path, "TabSize = 4\n");
    auto old = std::filesystem::last_write_time(m_path) - std::chrono::seconds(100);
    std::filesystem::last_write_time(m_path, old);  // our own write will move the time
    ConfigFile config("LocalSettings", m_path.c_str());
    config.SetInt("TabSize", 5);
    config.Save();
    config.SetInt("TabSize", 6);
    setenv("VELLIX_MESSAGE_ANSWERS", "no", 1);
    EXPECT_EQ(SaveAndCatchQuestion(config), "");
    EXPECT_EQ(ReadFile(m_path), "TabSize = 6\n");
}

// Dotfile managers link the settings files: the link stays, its target gets
// the settings and keeps its mode.
TEST_F(ConfigFileTest, LinkedSettingsFileStaysALinkWithItsMode)
{
    // The settings path is a relative symlink into a dotfiles folder whose target has mode 0640.
    std::filesystem::create_directory(m_dir.File("dotfiles"));
    std::string target = m_dir.File("dotfiles/local_settings.txt");
    WriteFile(target, "TabSize = 4\n");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    std::filesystem::create_symlink("dotfiles/local_settings.txt", m_path);
    ConfigFile config("LocalSettings", m_path.c_str());
    config.SetInt("TabSize", 8);
    EXPECT_TRUE(config.Save());
    EXPECT_TRUE(std::filesystem::is_symlink(m_path));
    EXPECT_EQ(ReadFile(target), "TabSize = 8\n");
    // The new content goes to the target, and the target keeps its 0640 mode.
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

TEST_F(ConfigFileTest, FailedSaveIsReportedWithItsReason)
{
    ConfigFile config("LocalSettings", m_path.c_str());
    config.SetInt("TabSize", 5);
    // The link is made after the load found no file, so the save sees a change and asks; "yes"
    // lets the write reach /dev/full, where every write fails with ENOSPC.
    std::filesystem::create_symlink("/dev/full", m_path);  // every write fails: disk full
    setenv("VELLIX_MESSAGE_ANSWERS", "yes", 1);            // the file "changed": overwrite it
    testing::internal::CaptureStderr();
    EXPECT_FALSE(config.Save());
    std::string shown = testing::internal::GetCapturedStderr();
    setenv("VELLIX_MESSAGE_ANSWERS", "", 1);
    EXPECT_NE(shown.find("Couldn't save the settings file " + m_path + "\nNo space left on device"),
              std::string::npos)
        << shown;
    // A failed save must not leave its temporary file behind.
    EXPECT_FALSE(PathExists(m_tempPath));
}

TEST_F(ConfigFileTest, GetIntAnswersThroughTheCommandSystemInAnyCase)
{
    auto config = LoadText("TabSize = 4\nName = text\n");
    struct Case {
        const char* receiver;
        const char* command;
        const char* args;
        const char* answer;  // null: no answer
    };
    // Receiver, command and argument names match in any case. A missing name, a text value or no
    // argument at all answer "0", while another command or another receiver gives no answer.
    const Case cases[] = {
        {"LocalSettings", "GetInt", "TabSize", "4"},     {"localsettings", "getint", "tabsize", "4"},
        {"LOCALSETTINGS", "GETINT", "TabSize", "4"},     {"LocalSettings", "GetInt", "Missing", "0"},
        {"LocalSettings", "GetInt", "Name", "0"},        {"LocalSettings", "GetInt", nullptr, "0"},
        {"LocalSettings", "GetString", "Name", nullptr}, {"WidgetHistory", "GetInt", "TabSize", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.receiver) + " " + c.command);
        char* result = SendCommand("Script", c.receiver, c.command, c.args, true);
        if (!c.answer) {
            EXPECT_EQ(result, nullptr);
            continue;
        }
        ASSERT_NE(result, nullptr);
        // An answer of "0" must still be a real result, not the command system's "nothing" value.
        EXPECT_FALSE(IsNothing(result));
        EXPECT_STREQ(result, c.answer);
        FreeResult(result);
    }
}
