// Where the program finds its data folder: beside the binary in a build, under
// PREFIX/share/vellix when installed as PREFIX/bin/vellix.
#include "TestSupport.h"

#include "platform/ProgramDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Folders are created under a fresh test folder, program names the folder the binary is taken to
// live in, and expected is the base FindDataBase should write.
struct DataCase {
    const char* name;
    std::vector<const char*> folders;  // made under the test folder
    const char* program;               // the program's folder, under the test folder
    const char* expected;              // null: none found
};

class FindDataBaseTest : public testing::TestWithParam<DataCase> {};

TEST_P(FindDataBaseTest, ChoosesTheFolderThatHoldsData)
{
    TempDir root;
    for (const char* folder : GetParam().folders)
        std::filesystem::create_directories(root.File(folder));
    // Prefilled, so that a failing call's effect on the buffer is not mistaken for a found path.
    char found[4096] = "unchanged";
    bool ok = FindDataBase(root.File(GetParam().program).c_str(), found, sizeof(found));
    if (GetParam().expected) {
        ASSERT_TRUE(ok);
        EXPECT_EQ(std::string(found), root.File(GetParam().expected));
    } else {
        EXPECT_FALSE(ok);
    }
}

// A data folder beside the program wins over the share folder, and a share folder counts only when
// it holds a data folder.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FindDataBaseTest,
    testing::Values(
        DataCase{"Build", {"build/data"}, "build", "build"},
        DataCase{
            "Installed", {"prefix/bin", "prefix/share/vellix/data"}, "prefix/bin", "prefix/share/vellix"},
        DataCase{"BesideWinsOverInstalled",
                 {"prefix/bin/data", "prefix/share/vellix/data"},
                 "prefix/bin",
                 "prefix/bin"},
        DataCase{"ShareWithoutDataFolder", {"prefix/bin", "prefix/share/vellix"}, "prefix/bin", nullptr},
        DataCase{"NothingAnywhere", {"prefix/bin"}, "prefix/bin", nullptr}),
    [](const testing::TestParamInfo<DataCase>& info) { return info.param.name; });

TEST(FindDataBaseTest, TooSmallABufferFindsNothing)
{
    TempDir root;
    std::filesystem::create_directories(root.File("build/data"));
    // Eight bytes cannot hold the found path, so the call fails.
    char found[8];
    EXPECT_FALSE(FindDataBase(root.File("build").c_str(), found, sizeof(found)));
}

}  // namespace
