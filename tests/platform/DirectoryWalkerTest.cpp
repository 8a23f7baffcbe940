/*
 * Tests a walker that answers a directory's entries one at a time, either flat or recursively, and
 * reports failures through an error text and the fatal-assert counter. The Walk helper calls
 * GetNextItem until it answers null, rebuilds each entry's path relative to the root from the
 * walker's current directory, and checks that there is no current directory once the walk has
 * ended. MakeTree builds trees in a temporary directory from path lists in which a trailing slash
 * marks a folder. The tests cover name order, the order folders are visited in, backslashes in the
 * root, missing roots and roots that are files, unreadable subfolders and symbolic links.
 */
#include "platform/DirectoryWalker.h"

#include "TestSupport.h"
#include "core/FatalAssert.h"
#include "platform/system/SystemFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
// Each answered entry as "directory/name", with "/" behind directories.
std::vector<std::string> Walk(const std::string& root, bool recursive)
{
    DirectoryWalker walker(root.c_str(), recursive);
    std::vector<std::string> seen;
    while (DirectoryEntry* entry = walker.GetNextItem()) {
        // Strips the root and the slash after it; for example, root "/t" with current directory
        // "/t/c" and name "c1" gives "c/c1".
        std::string path = std::string(walker.GetCurrentDirectory()) + "/" + entry->name;
        seen.push_back(path.substr(root.size() + 1) + (entry->isDirectory ? "/" : ""));
    }
    EXPECT_EQ(walker.GetCurrentDirectory(), nullptr);
    return seen;
}

void MakeTree(const TempDir& temp, const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        // A trailing slash makes a folder. Each file holds its own path as its contents.
        if (path.back() == '/')
            std::filesystem::create_directories(temp.File(path));
        else
            WriteFile(temp.File(path), path);
    }
}
}

TEST(DirectoryWalker, FlatWalkAnswersFilesAndFoldersSortedByName)
{
    TempDir temp;
    MakeTree(temp, {"b.txt", "a.txt", "C/", "A.txt", "d", "C/inner.txt"});
    // Names compare without regard to case, with the uppercase name first on a tie, so "C/"
    // follows "b.txt". Folders sort among the files, and the flat walk leaves out "C/inner.txt".
    std::vector<std::string> expected = {"A.txt", "a.txt", "b.txt", "C/", "d"};
    EXPECT_EQ(Walk(temp.Path(), false), expected);
}

TEST(DirectoryWalker, RecursiveWalkAnswersAFoldersFilesBeforeItsSubfolders)
{
    TempDir temp;
    MakeTree(temp, {"a", "b", "c/", "c/c1", "c/c2", "c/d/", "c/d/d1", "e/", "e/e1", "f/"});
    // Subfolders are visited last found first, each one completely.
    std::vector<std::string> expected = {"a", "b", "e/e1", "c/c1", "c/c2", "c/d/d1"};
    EXPECT_EQ(Walk(temp.Path(), true), expected);
}

TEST(DirectoryWalker, BackslashesInTheRootBecomeSlashes)
{
    TempDir temp;
    MakeTree(temp, {"x/", "x/y.txt"});
    // The root is joined to its last part with a backslash.
    std::string root = temp.Path() + "\\x";
    DirectoryWalker walker(root.c_str(), false);
    ASSERT_NE(walker.GetNextItem(), nullptr);
    EXPECT_EQ(walker.GetCurrentDirectory(), temp.Path() + "/x");
    EXPECT_EQ(walker.GetError(), nullptr);
}

TEST(DirectoryWalker, MissingRootIsReportedAndEndsTheWalk)
{
    TempDir temp;
    std::string root = temp.File("missing");
    // The counter is reset first because the missing root counts as one failure.
    ResetFatalAssertForTests();
    // Stderr is captured because the walker prints the failure there.
    testing::internal::CaptureStderr();
    DirectoryWalker walker(root.c_str(), true);
    // The error is already set right after construction, before any GetNextItem call.
    EXPECT_STREQ(walker.GetError(), "Path not found");
    EXPECT_EQ(walker.GetNextItem(), nullptr);
    // Once ended, the walk stays ended.
    EXPECT_EQ(walker.GetNextItem(), nullptr);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("DirectoryWalker::GetNextItem: Path not found"), std::string::npos);
    // Two GetNextItem calls still give one counted failure.
    EXPECT_EQ(FatalAssertFailureCount(), 1);
    EXPECT_EQ(walker.GetCurrentDirectory(), nullptr);
    ResetFatalAssertForTests();
}

TEST(DirectoryWalker, RootThatIsAFileReportsTheSystemText)
{
    TempDir temp;
    WriteFile(temp.File("plain"), "x");
    ResetFatalAssertForTests();
    testing::internal::CaptureStderr();
    DirectoryWalker walker(temp.File("plain").c_str(), false);
    // A root that is a plain file gives the system's own error text.
    EXPECT_STREQ(walker.GetError(), "Not a directory");
    EXPECT_EQ(walker.GetNextItem(), nullptr);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("DirectoryWalker::GetNextItem: Not a directory"), std::string::npos);
    ResetFatalAssertForTests();
}

TEST(DirectoryWalker, UnreadableSubfolderIsPassedOverSilently)
{
    TempDir temp;
    MakeTree(temp, {"a", "locked/", "locked/secret", "open/", "open/o1"});
    std::string locked = temp.File("locked");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // If the folder can still be read without permission, as root can, the test restores the
    // permissions and skips.
    if (SystemMayRead(locked.c_str())) {
        std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
        GTEST_SKIP() << "this user may read a folder without read permission (root)";
    }
    ResetFatalAssertForTests();
    std::vector<std::string> expected = {"a", "open/o1"};
    // Nothing inside "locked" appears, and no failure is counted.
    EXPECT_EQ(Walk(temp.Path(), true), expected);
    EXPECT_EQ(FatalAssertFailureCount(), 0);
    // Restores the permissions so the temporary tree can be removed.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST(DirectoryWalker, RecursiveWalkDoesNotFollowLinkedFolders)
{
    TempDir temp;
    MakeTree(temp, {"a", "sub/", "sub/s1", "elsewhere/", "elsewhere/e1"});
    // This link points back at the root, so following it would loop forever.
    std::filesystem::create_directory_symlink(temp.Path(), temp.File("sub/loop"));
    std::filesystem::create_symlink(temp.File("a"), temp.File("sub/link-to-a"));
    // The link to a file is answered like a file, while the linked folder "loop" is neither
    // answered nor entered.
    std::vector<std::string> recursive = {"a", "sub/link-to-a", "sub/s1", "elsewhere/e1"};
    EXPECT_EQ(Walk(temp.Path(), true), recursive);
    // A flat walk answers the linked folder as a folder.
    std::vector<std::string> flat = {"link-to-a", "loop/", "s1"};
    EXPECT_EQ(Walk(temp.File("sub"), false), flat);
}
