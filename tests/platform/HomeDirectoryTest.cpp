/*
 * Checks that PrepareHomeDirectory makes a Vellix folder under the given base and returns its
 * path. It creates missing parents, takes over a former Gravix folder only when no Vellix folder
 * exists yet, and reports on stderr when the folder can't be created. PrepareHomeDirectory returns
 * a heap string that the caller frees, which the Prepared helper handles. The last test reads the
 * process-wide home from GetHomeDirectory and expects the same pointer from repeated calls.
 */
#include "platform/HomeDirectory.h"

#include "TestSupport.h"
#include "core/FatalAssert.h"
#include "platform/FileHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Copies the returned path into a std::string and frees the original, which the caller owns.
std::string Prepared(const std::string& base)
{
    char* home = PrepareHomeDirectory(base.c_str());
    std::string path = home;
    free(home);
    return path;
}
}

TEST(HomeDirectory, CreatedWithMissingParents)
{
    TempDir temp;
    std::string base = temp.File("not/yet");
    // The base has a trailing slash, yet exactly one slash is expected before Vellix.
    EXPECT_EQ(Prepared(base + "/"), base + "/Vellix");
    EXPECT_TRUE(IsDirectory((base + "/Vellix").c_str()));
}

TEST(HomeDirectory, FormerProductsFolderIsTakenOver)
{
    TempDir temp;
    std::filesystem::create_directory(temp.File("Gravix"));
    WriteFile(temp.File("Gravix/local_settings.txt"), "FontSize 12\n");
    // With only the former folder present, its contents move to Vellix and the former folder no
    // longer exists.
    EXPECT_EQ(Prepared(temp.Path()), temp.File("Vellix"));
    EXPECT_EQ(ReadFile(temp.File("Vellix/local_settings.txt")), "FontSize 12\n");
    EXPECT_FALSE(PathExists(temp.File("Gravix")));
}

TEST(HomeDirectory, ExistingHomeLeavesTheFormerFolderAlone)
{
    TempDir temp;
    std::filesystem::create_directory(temp.File("Gravix"));
    std::filesystem::create_directory(temp.File("Vellix"));
    WriteFile(temp.File("Vellix/recent_files.txt"), "mine\n");
    // When both folders exist, Vellix is used as it is and Gravix is left in place.
    EXPECT_EQ(Prepared(temp.Path()), temp.File("Vellix"));
    EXPECT_TRUE(IsDirectory(temp.File("Gravix").c_str()));
    EXPECT_EQ(ReadFile(temp.File("Vellix/recent_files.txt")), "mine\n");
}

// Only the last component is renamed: a base folder whose own name contains
// "Vellix" must not be mistaken for the home.
TEST(HomeDirectory, BaseNamedLikeTheProductKeepsItsName)
{
    TempDir temp;
    std::string base = temp.File("Vellix-config");
    std::filesystem::create_directories(base + "/Gravix");
    EXPECT_EQ(Prepared(base), base + "/Vellix");
    EXPECT_TRUE(IsDirectory((base + "/Vellix").c_str()));
    EXPECT_FALSE(PathExists(temp.File("Gravix-config")));
}

TEST(HomeDirectory, FailureToCreateIsReported)
{
    TempDir temp;
    // A plain file at the base path makes creating a folder beneath it fail.
    WriteFile(temp.File("file"), "in the way");
    // These reset calls bracket the expected failure, so fatal-assert state neither reaches in
    // from earlier tests nor leaks into later ones.
    ResetFatalAssertForTests();
    testing::internal::CaptureStderr();
    std::string home = Prepared(temp.File("file"));
    std::string shown = testing::internal::GetCapturedStderr();
    // A path is still returned on failure, and the message quotes that same path.
    std::string message = "Home directory '" + home + "' does not exist and could not be created";
    EXPECT_NE(shown.find(message), std::string::npos);
    ResetFatalAssertForTests();
}

TEST(HomeDirectory, ProcessHomeIsUnderXdgConfigHome)
{
    const char* home = GetHomeDirectory();
    // The home is expected directly under TestConfigHome. A second call returns the very same
    // pointer, so the value is kept rather than rebuilt.
    EXPECT_EQ(home, TestConfigHome() + "/Vellix");
    EXPECT_TRUE(IsDirectory(home));
    EXPECT_EQ(GetHomeDirectory(), home);
}
