// The command line: options, several files, positions and errors.
#include "app/CommandLineArguments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The files that "exist" for these cases, as the parser sees them.
bool FakeExists(const char* path)
{
    // "/src/odd:12" exists, so the parser has to keep a name whose colon suffix looks like a line
    // number.
    static const char* const kExisting[] = {"/src/a.c", "/src/b.c", "/src/odd:12", "/etc/hosts"};
    for (const char* existing : kExisting)
        if (strcmp(path, existing) == 0)
            return true;
    return false;
}

// One row of the table: the arguments given after the program name and everything ParseCommandLine
// is expected to answer. The flags default to false, so most rows name only the action and the
// files.
struct ParseCase {
    const char* name;
    std::vector<const char*> args;  // after the program name
    CommandLineArguments::Action action;
    std::string files;  // "path@line:column" joined with ';'
    bool wait = false;
    bool newInstance = false;
    bool readStdin = false;
};

// Flattens the parsed files into one string so a row compares in a single check; two files give
// "/src/a.c@0:0;/src/b.c@0:0", and no files give "".
std::string Describe(const std::vector<FileArgument>& files)
{
    std::string text;
    for (const FileArgument& file : files) {
        if (!text.empty())
            text += ';';
        text += file.path + "@" + std::to_string(file.line) + ":" + std::to_string(file.column);
    }
    return text;
}

class ParseCommandLineTest : public testing::TestWithParam<ParseCase> {};

// Builds argv behind a fixed program name, parses relative to "/src" with FakeExists deciding
// which paths exist, and checks every field. The error text must be filled exactly when the action
// is Fail, and it is printed when that check fails.
TEST_P(ParseCommandLineTest, GivesActionFilesAndFlags)
{
    const ParseCase& c = GetParam();
    std::vector<const char*> argv = {"vellix"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    CommandLineArguments parsed =
        ParseCommandLine(static_cast<int>(argv.size()), argv.data(), "/src", FakeExists);
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(Describe(parsed.files), c.files);
    EXPECT_EQ(parsed.wait, c.wait);
    EXPECT_EQ(parsed.newInstance, c.newInstance);
    EXPECT_EQ(parsed.readStdin, c.readStdin);
    EXPECT_EQ(parsed.error.empty(), c.action != CommandLineArguments::Fail) << parsed.error;
}

using A = CommandLineArguments;

// Each case's name becomes its test name, so the names must be distinct identifiers. Some rows are
// easy to misread. "b.c:3:7:" drops a compiler's trailing colon. "notes:draft" and
// "b.c:1234567890" stay whole names because their suffixes are not usable numbers. "+4" applies
// only to the next file and fails when no file follows. After "--", words that start with a dash
// are file names. "--wait" counts even after the files.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommandLineTest,
    testing::Values(
        ParseCase{"Nothing", {}, A::Run, ""}, ParseCase{"Help", {"--help"}, A::ShowHelp, ""},
        ParseCase{"ShortHelp", {"-h"}, A::ShowHelp, ""},
        ParseCase{"Version", {"--version"}, A::ShowVersion, ""},
        ParseCase{"ShortVersion", {"-V"}, A::ShowVersion, ""},
        ParseCase{"UnknownOption", {"--frobnicate", "a.c"}, A::Fail, ""},
        ParseCase{"UnknownShortOption", {"-x"}, A::Fail, ""},
        ParseCase{"TwoFilesStayTwo", {"a.c", "b.c"}, A::Run, "/src/a.c@0:0;/src/b.c@0:0"},
        ParseCase{"NameWithBlank", {"my file.txt"}, A::Run, "/src/my file.txt@0:0"},
        ParseCase{"AbsolutePath", {"/etc/hosts"}, A::Run, "/etc/hosts@0:0"},
        ParseCase{"FileColonLine", {"b.c:3"}, A::Run, "/src/b.c@3:0"},
        ParseCase{"FileColonLineColumn", {"b.c:3:7"}, A::Run, "/src/b.c@3:7"},
        ParseCase{"CompilerTrailingColon", {"b.c:3:7:"}, A::Run, "/src/b.c@3:7"},
        ParseCase{"ExistingNameWithColonIsKept", {"odd:12"}, A::Run, "/src/odd:12@0:0"},
        ParseCase{"NewFileAtLine", {"new.c:9"}, A::Run, "/src/new.c@9:0"},
        ParseCase{"ColonWithoutNumber", {"notes:draft"}, A::Run, "/src/notes:draft@0:0"},
        ParseCase{"PlusLineBeforeFile", {"+42", "a.c"}, A::Run, "/src/a.c@42:0"},
        ParseCase{"PlusLineOnlyForNextFile", {"+4", "a.c", "b.c"}, A::Run, "/src/a.c@4:0;/src/b.c@0:0"},
        ParseCase{"PlusLineWithoutFile", {"+4"}, A::Fail, ""},
        ParseCase{"DoubleDashEndsOptions", {"--", "--help", "-x"}, A::Run, "/src/--help@0:0;/src/-x@0:0"},
        ParseCase{"WaitAndFile", {"--wait", "a.c"}, A::Run, "/src/a.c@0:0", true},
        ParseCase{"WaitAfterFilesWithPlaces",
                  {"+2", "a.c", "new.c:3:1", "--wait"},
                  A::Run,
                  "/src/a.c@2:0;/src/new.c@3:1",
                  true},
        ParseCase{"LineTooLongForANumberStaysAName", {"b.c:1234567890"}, A::Run, "/src/b.c:1234567890@0:0"},
        ParseCase{"NewInstance", {"--new-instance"}, A::Run, "", false, true},
        ParseCase{"DashReadsStdin", {"-"}, A::Run, "", false, false, true},
        ParseCase{"EmptyWordSkipped", {""}, A::Run, ""}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Only checks that each option and place form appears somewhere in the usage text; the layout is
// not checked.
TEST(CommandLineUsageTest, NamesEveryOption)
{
    std::string usage = CommandLineUsage();
    for (const char* option : {"--help", "--version", "--wait", "--new-instance", "FILE:LINE", "+LINE"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
