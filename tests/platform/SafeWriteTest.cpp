// The one safe writer: what a killed save leaves behind, the copy a save in
// place keeps, owner, mode and extended attributes, and the reasons of failures.
#include "TestSupport.h"

#include "platform/FileHelpers.h"
#include "platform/system/SystemSafeWrite.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sorted names let a directory's content be compared with a fixed list.
std::vector<std::string> Entries(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A child process begins a save, writes `written` bytes of the new text (the
// writer flushes every megabyte) and is killed before it finishes.
void KillMidSave(const std::string& path, size_t written)
{
    // The child ends through raise or _exit and never returns into the test runner. Exit code 3
    // means Begin failed and 4 that SIGKILL did not end it; the WIFSIGNALED check shows which.
    pid_t child = fork();
    if (child == 0) {
        SystemSafeWriter writer;
        if (writer.Begin(path.c_str()) != SafeWriteOk)
            _exit(3);
        std::string chunk(written, 'N');
        writer.Write(chunk.data(), chunk.size());
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << WEXITSTATUS(status);
}

struct KillCase {
    const char* name;
    bool hardLink;
};

class KilledSaveTest : public testing::TestWithParam<KillCase> {};

TEST_P(KilledSaveTest, LeavesTheOldBytesAndNoTemporary)
{
    TempDir dir;
    std::string path = dir.File("doc.txt");
    // 3 MiB of old text and 2 MiB written: with a flush every megabyte, at least two flushes
    // happen before the kill, and the old file stays longer than what was written.
    std::string old(3 << 20, 'o');
    WriteFile(path, old);
    if (GetParam().hardLink)
        fs::create_hard_link(path, dir.File("other.txt"));
    KillMidSave(path, 2 << 20);

    if (GetParam().hardLink) {
        // Written in place: the old bytes wait in the copy beside the file.
        ASSERT_TRUE(HasInterruptedSaveBackup(path.c_str()));
        // Restoring puts the old bytes back into the file. other.txt shares the file's data
        // through the hard link, so it shows them too, and the copy is gone afterwards.
        ASSERT_TRUE(RestoreInterruptedSaveBackup(path.c_str()));
        EXPECT_FALSE(HasInterruptedSaveBackup(path.c_str()));
        EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"doc.txt", "other.txt"}));
        EXPECT_TRUE(ReadFile(dir.File("other.txt")) == old);
    } else {
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"doc.txt"});
    }
    EXPECT_TRUE(ReadFile(path) == old);
}

INSTANTIATE_TEST_SUITE_P(Files, KilledSaveTest,
                         testing::Values(KillCase{"Plain", false}, KillCase{"HardLinked", true}),
                         [](const testing::TestParamInfo<KillCase>& info) { return info.param.name; });

// Stale temporaries of this file whose suffix has the temporary form are removed; those named
// after another file or with a different suffix are left alone.
TEST(SafeWriteTest, TemporariesOfKilledSavesGoAtTheNextSave)
{
    TempDir dir;
    std::string path = dir.File("notes.txt");
    WriteFile(path, "old\n");
    WriteFile(dir.File(".notes.txt.vellix-Ab12Cd"), "half");
    WriteFile(dir.File(".other.txt.vellix-Ab12Cd"), "not ours");
    WriteFile(dir.File(".notes.txt.vellix-mine"), "not a temporary name");
    ASSERT_TRUE(WriteFileSafely(path.c_str(), "new\n", 4, nullptr));
    EXPECT_EQ(ReadFile(path), "new\n");
    EXPECT_EQ(Entries(dir.Path()),
              (std::vector<std::string>{".notes.txt.vellix-mine", ".other.txt.vellix-Ab12Cd", "notes.txt"}));
}

TEST(SafeWriteTest, CopyEqualToTheFileIsDroppedWithoutAsking)
{
    TempDir dir;
    std::string path = dir.File("same.txt");
    WriteFile(path, "done\n");
    WriteFile(dir.File(".same.txt.vellix.backup"), "done\n");
    // A copy equal to the file is removed by the check itself and not reported.
    EXPECT_FALSE(HasInterruptedSaveBackup(path.c_str()));
    EXPECT_FALSE(PathExists(dir.File(".same.txt.vellix.backup")));

    WriteFile(dir.File(".same.txt.vellix.backup"), "before\n");
    EXPECT_TRUE(HasInterruptedSaveBackup(path.c_str()));
    // Discarding removes a differing copy without touching the file.
    EXPECT_TRUE(DiscardInterruptedSaveBackup(path.c_str()));
    EXPECT_EQ(ReadFile(path), "done\n");
}

const uid_t kNobody = 65534;

TEST(SafeWriteTest, OwnerSetuidSetgidAndExtendedAttributesAreKept)
{
    TempDir dir;
    std::string path = dir.File("tool.sh");
    WriteFile(path, "echo old\n");
    // user.* attributes can be set by the file's owner; the chown to nobody runs only as root,
    // since no one else may change the owner.
    ASSERT_EQ(setxattr(path.c_str(), "user.vellix.note", "kept", 4, 0), 0);
    bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    // 06750 sets setuid and setgid along with rwxr-x---, the bits the save must carry over.
    ASSERT_EQ(chmod(path.c_str(), 06750), 0);
    ASSERT_TRUE(WriteFileSafely(path.c_str(), "echo new\n", 9, nullptr));

    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 06750u);
    if (root) {
        EXPECT_EQ(status.st_uid, kNobody);
        EXPECT_EQ(status.st_gid, kNobody);
    }
    char value[16] = {};
    EXPECT_EQ(getxattr(path.c_str(), "user.vellix.note", value, sizeof(value)), 4);
    EXPECT_STREQ(value, "kept");
    EXPECT_EQ(ReadFile(path), "echo new\n");
}

TEST(SafeWriteTest, LinksAreFollowedAndModeIsKept)
{
    TempDir dir;
    fs::create_directory(dir.File("dotfiles"));
    std::string target = dir.File("dotfiles/settings.txt");
    WriteFile(target, "A = 1\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    std::string link = dir.File("settings.txt");
    fs::create_symlink("dotfiles/settings.txt", link);
    // The link is resolved and the target rewritten; the link itself stays, and no temporary is
    // left in the target's folder.
    ASSERT_TRUE(WriteFileSafely(link.c_str(), "A = 2\n", 6, nullptr));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "A = 2\n");
    struct stat status;
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir.File("dotfiles")), std::vector<std::string>{"settings.txt"});
}

struct FailureCase {
    const char* name;
    const char* reason;
};

class SaveFailureTest : public testing::TestWithParam<FailureCase> {};

// Each failure gives the errno the system named, for the message.
TEST_P(SaveFailureTest, FailureCarriesTheSystemsReason)
{
    TempDir dir;
    std::string path;
    std::string which = GetParam().name;
    // Writing through a link to /dev/full fails with no space left, a path under missing folders
    // fails on the folder, and an existing directory as the target fails on itself.
    if (which == "DiskFull") {
        path = dir.File("full.txt");
        fs::create_symlink("/dev/full", path);
    } else if (which == "MissingDirectory") {
        path = dir.File("no/such/file.txt");
    } else {
        path = dir.File("directory");
        fs::create_directory(path);
    }
    int error = 0;
    EXPECT_FALSE(WriteFileSafely(path.c_str(), "bytes", 5, &error));
    // FileErrorText turns the errno that WriteFileSafely stored into the text compared here.
    EXPECT_STREQ(FileErrorText(error), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Failures, SaveFailureTest,
                         testing::Values(FailureCase{"DiskFull", "No space left on device"},
                                         FailureCase{"MissingDirectory", "No such file or directory"},
                                         FailureCase{"Directory", "Is a directory"}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(SafeWriteTest, WriteProtectionIsSeenEvenByRoot)
{
    TempDir dir;
    std::string path = dir.File("ro.txt");
    WriteFile(path, "x");
    EXPECT_FALSE(FileLacksWritePermission(path.c_str()));
    // 0444 clears every write bit; the check is expected to report that even when run as root, and
    // a missing file counts as not protected.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(FileLacksWritePermission(path.c_str()));
    EXPECT_FALSE(FileLacksWritePermission(dir.File("missing").c_str()));
}

}  // namespace
