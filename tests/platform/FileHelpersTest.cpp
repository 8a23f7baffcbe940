/*
 * Tests the free file helpers against a temporary directory. They cover creating nested folders,
 * comparing two files byte by byte, existence, type, size, modification time, rename and delete,
 * the read-only check, flushing an open stream, and changing and reading the current directory.
 * Missing paths must answer false or zero. Permission tests skip themselves when the user can read
 * or write regardless, as root can.
 */
#include "platform/FileHelpers.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

TEST(CreateDirectories, MakesEveryMissingLevel)
{
    TempDir temp;
    std::string deepest = temp.File("a/b/c");
    // Only the first level exists beforehand, so both "b" and "c" must be created.
    std::filesystem::create_directory(temp.File("a"));
    EXPECT_TRUE(CreateDirectories(deepest.c_str()));
    EXPECT_TRUE(IsDirectory(temp.File("a/b").c_str()));
    EXPECT_TRUE(IsDirectory(deepest.c_str()));
    // Everything present already.
    EXPECT_TRUE(CreateDirectories(deepest.c_str()));
}

TEST(CreateDirectories, FailsWhenAFileIsInTheWay)
{
    TempDir temp;
    WriteFile(temp.File("a"), "not a folder");
    // A file where a folder should be makes both calls fail, and no level is created beneath it.
    EXPECT_FALSE(CreateDirectories(temp.File("a").c_str()));
    EXPECT_FALSE(CreateDirectories(temp.File("a/b/c").c_str()));
    EXPECT_FALSE(PathExists(temp.File("a/b")));
}

// One comparison case: the two file contents and whether they count as equal.
struct EqualCase {
    const char* first;
    const char* second;
    bool equal;
};

class FilesEqualTest : public testing::TestWithParam<EqualCase> {};

TEST_P(FilesEqualTest, ComparesEveryByteToTheEnd)
{
    TempDir temp;
    WriteFile(temp.File("first"), GetParam().first);
    WriteFile(temp.File("second"), GetParam().second);
    EXPECT_EQ(FilesEqual(temp.File("first").c_str(), temp.File("second").c_str()), GetParam().equal);
}

// A missing trailing newline or a carriage return makes files differ, so line endings are not
// normalised.
INSTANTIATE_TEST_SUITE_P(Files, FilesEqualTest,
                         testing::Values(EqualCase{"same\nlines\n", "same\nlines\n", true},
                                         EqualCase{"", "", true},
                                         EqualCase{"same\nlines\n", "same\nlines", false},
                                         EqualCase{"abc", "abd", false},
                                         EqualCase{"line\r\n", "line\n", false}));

TEST(FilesEqual, LongFilesDifferingAtTheEnd)
{
    TempDir temp;
    // The differing byte comes only after 100000 equal bytes.
    std::string body(100000, 'x');
    WriteFile(temp.File("first"), body + "1");
    WriteFile(temp.File("second"), body + "2");
    EXPECT_FALSE(FilesEqual(temp.File("first").c_str(), temp.File("second").c_str()));
    WriteFile(temp.File("second"), body + "1");
    EXPECT_TRUE(FilesEqual(temp.File("first").c_str(), temp.File("second").c_str()));
}

TEST(FilesEqual, MissingFilesAndFoldersAreNeverEqual)
{
    TempDir temp;
    std::string missing = temp.File("missing");
    // A missing path compared with itself is still unequal, and so is a folder.
    EXPECT_FALSE(FilesEqual(missing.c_str(), missing.c_str()));
    std::filesystem::create_directory(temp.File("dir"));
    EXPECT_FALSE(FilesEqual(temp.File("dir").c_str(), temp.File("dir").c_str()));
}

TEST(FileHelpers, QueriesOnMissingFilesAnswerFalseOrZero)
{
    TempDir temp;
    std::string missing = temp.File("missing");
    EXPECT_FALSE(FileExists(missing.c_str()));
    EXPECT_FALSE(IsDirectory(missing.c_str()));
    EXPECT_FALSE(IsReadOnlyFile(missing.c_str()));
    EXPECT_FALSE(DeleteFile(missing.c_str()));
    EXPECT_FALSE(RenameFile(missing.c_str(), temp.File("other").c_str()));
    EXPECT_EQ(GetFileModTime(missing.c_str()), 0);
    EXPECT_EQ(GetFileSize(missing.c_str()), 0);
}

TEST(FileHelpers, ExistsRenameDeleteSizeAndTime)
{
    TempDir temp;
    std::string from = temp.File("from.txt"), to = temp.File("to.txt");
    WriteFile(from, "12345");
    // The modification time is set explicitly so that it can be compared below.
    std::filesystem::last_write_time(from, std::filesystem::file_time_type::clock::now());
    EXPECT_TRUE(FileExists(from.c_str()));
    EXPECT_FALSE(IsDirectory(from.c_str()));
    EXPECT_TRUE(IsDirectory(temp.Path().c_str()));
    EXPECT_EQ(GetFileSize(from.c_str()), 5);
    FileTime modTime = GetFileModTime(from.c_str());
    auto written = std::filesystem::last_write_time(from);
    // Converts the file clock to whole seconds since the epoch, which is the unit GetFileModTime
    // must answer in.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    EXPECT_EQ(modTime, seconds.count());

    EXPECT_TRUE(RenameFile(from.c_str(), to.c_str()));
    EXPECT_FALSE(FileExists(from.c_str()));
    EXPECT_EQ(ReadFile(to), "12345");
    EXPECT_TRUE(DeleteFile(to.c_str()));
    EXPECT_FALSE(FileExists(to.c_str()));
}

TEST(FileHelpers, ReadOnlyMeansTheUserMayNotWrite)
{
    TempDir temp;
    std::string path = temp.File("locked.txt");
    WriteFile(path, "text");
    EXPECT_FALSE(IsReadOnlyFile(path.c_str()));
    // Leaves read permission only, removing write permission for everyone.
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // If the file can still be opened for update, write permission is not enforced for this user.
    if (FILE* probe = fopen(path.c_str(), "r+")) {
        fclose(probe);
        GTEST_SKIP() << "this user may write a file without write permission (root)";
    }
    EXPECT_TRUE(IsReadOnlyFile(path.c_str()));
}

TEST(FileHelpers, FlushFileToDiskKeepsWhatWasWritten)
{
    TempDir temp;
    std::string path = temp.File("flushed.txt");
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("kept", file);
    // The contents are read back through a separate read while the stream is still open.
    EXPECT_TRUE(FlushFileToDisk(file));
    EXPECT_EQ(ReadFile(path), "kept");
    fclose(file);
}

TEST(FileHelpers, ChDirAndGetCwdRoundTrip)
{
    TempDir temp;
    char before[4096], inside[4096];
    ASSERT_TRUE(GetCwd(before, sizeof(before)));
    ASSERT_TRUE(ChDir(temp.Path().c_str()));
    EXPECT_TRUE(GetCwd(inside, sizeof(inside)));
    EXPECT_TRUE(ChDir(before));
    // Both paths are made canonical because the directory GetCwd reports may be spelled
    // differently from temp.Path().
    EXPECT_EQ(std::filesystem::canonical(inside), std::filesystem::canonical(temp.Path()));
    EXPECT_FALSE(ChDir(temp.File("missing").c_str()));
    // A two-byte buffer is too small for the restored directory's path, so GetCwd must fail.
    char tiny[2];
    EXPECT_FALSE(GetCwd(tiny, sizeof(tiny)));
}
