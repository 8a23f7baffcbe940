// The command-line file path.
#include "app/CommandLinePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Each case lists the arguments after the program name and the absolute path expected, or null
// when the arguments name no file.
struct CommandLinePathCase {
    const char* name;
    std::vector<const char*> args;  // after the program name
    const char* expected;           // null: no path
};

class CommandLinePathTest : public testing::TestWithParam<CommandLinePathCase> {};

TEST_P(CommandLinePathTest, GivesOneAbsolutePath)
{
    // The program name takes argv[0], so the case's arguments start at index 1; relative paths are
    // joined to "/home/me/src", e.g. "notes.txt" gives "/home/me/src/notes.txt".
    std::vector<const char*> argv = {"vellix"};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    char* path = CommandLinePath(static_cast<int>(argv.size()), argv.data(), "/home/me/src");
    if (GetParam().expected)
        EXPECT_STREQ(path, GetParam().expected);
    else
        EXPECT_EQ(path, nullptr);
    // The path is heap memory the caller frees; free on null does nothing, so the no-path cases
    // need no branch.
    free(path);
}

// Test names come from each case's name. The cases show surrounding quotes stripped, separate
// words joined by one space into one path, and ".." kept as given rather than resolved.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLinePathTest,
    testing::Values(CommandLinePathCase{"None", {}, nullptr}, CommandLinePathCase{"Empty", {""}, nullptr},
                    CommandLinePathCase{"Absolute", {"/etc/hosts"}, "/etc/hosts"},
                    CommandLinePathCase{"Relative", {"notes.txt"}, "/home/me/src/notes.txt"},
                    CommandLinePathCase{"RelativeWithDirectory", {"../doc/a.md"}, "/home/me/src/../doc/a.md"},
                    CommandLinePathCase{"Quoted", {"\"/tmp/my file.txt\""}, "/tmp/my file.txt"},
                    CommandLinePathCase{"TwoWordsAreOnePath", {"my", "file.txt"}, "/home/me/src/my file.txt"},
                    CommandLinePathCase{"OnlyAQuote", {"\""}, nullptr}),
    [](const testing::TestParamInfo<CommandLinePathCase>& info) { return info.param.name; });

}  // namespace
