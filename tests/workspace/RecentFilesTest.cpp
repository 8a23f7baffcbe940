// The recently closed files: five at most, oldest dropped, exact-case identity,
// and the file they are kept in.
#include "TestSupport.h"
#include "workspace/RecentFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies every entry by index; index 0 is the most recently added.
std::vector<std::string> Entries(RecentFiles& recent)
{
    std::vector<std::string> entries;
    for (int i = 0; i < recent.Size(); ++i)
        entries.push_back(recent.Get(i));
    return entries;
}

}  // namespace

// The sixth path pushes out "/1", the oldest.
TEST(RecentFilesTest, FiveAtMostTheOldestGoes)
{
    RecentFiles recent;
    for (const char* path : {"/1", "/2", "/3", "/4", "/5", "/6"})
        recent.Add(path);
    EXPECT_EQ(Entries(recent), (std::vector<std::string>{"/6", "/5", "/4", "/3", "/2"}));
}

// Adding a path already listed moves it to the front instead of adding it twice: x, y, z added in
// turn become z, y, x, and re-adding x gives x, z, y. "/a/X.txt" differs only in letter case and
// is added as a fourth entry.
TEST(RecentFilesTest, AnEqualPathMovesToTheFrontComparedExactly)
{
    RecentFiles recent;
    for (const char* path : {"/a/x.txt", "/a/y.txt", "/a/z.txt"})
        recent.Add(path);
    recent.Add("/a/x.txt");
    EXPECT_EQ(Entries(recent), (std::vector<std::string>{"/a/x.txt", "/a/z.txt", "/a/y.txt"}));
    recent.Add("/a/X.txt");
    EXPECT_EQ(recent.Size(), 4) << "another letter case is another file";
    EXPECT_STREQ(recent.Get(0), "/a/X.txt");
}

// The file lists paths oldest first, one per line with no escaping, so commas and hashes are
// written as they are; loading them in file order puts the newest in front again.
TEST(RecentFilesTest, SaveAndLoadKeepTheOrder)
{
    TempDir dir;
    RecentFiles recent;
    for (const char* path : {"/a b/1.txt", "/c,d/#2.txt", "/caf\xc3\xa9/3.txt"})
        recent.Add(path);
    ASSERT_TRUE(recent.Save(dir.File("recent_files.txt").c_str()));
    EXPECT_EQ(ReadFile(dir.File("recent_files.txt")), "/a b/1.txt\n/c,d/#2.txt\n/caf\xc3\xa9/3.txt\n");
    RecentFiles loaded;
    ASSERT_TRUE(loaded.Load(dir.File("recent_files.txt").c_str()));
    EXPECT_EQ(Entries(loaded), Entries(recent));
}

// Trace: "/one" loses its CR, the two blank lines and the overlong line are skipped, "/two"
// follows, the repeated "/one" moves to the front, and "/three", with no final line break, comes
// last and so first.
TEST(RecentFilesTest, DamagedFilesLoadWhatTheyCan)
{
    TempDir dir;
    std::string tooLong = "/" + std::string(5000, 'x');
    WriteFile(dir.File("recent_files.txt"), "/one\r\n\n\n" + tooLong + "\n/two\n/one\n/three");
    RecentFiles recent;
    ASSERT_TRUE(recent.Load(dir.File("recent_files.txt").c_str()));
    EXPECT_EQ(Entries(recent), (std::vector<std::string>{"/three", "/one", "/two"}));

    RecentFiles missing;
    EXPECT_FALSE(missing.Load(dir.File("none.txt").c_str()));
    EXPECT_EQ(missing.Size(), 0);
}

// A path cannot hold a NUL byte: such a line is skipped, and only that line.
TEST(RecentFilesTest, LineWithANulByteIsSkippedAlone)
{
    TempDir dir;
    // The explicit length of 24 keeps the embedded NUL bytes that a plain C string would cut off;
    // "/t\0wo", "\0" and the unterminated "/fo\0" are dropped, "/one" and "/three" stay.
    WriteFile(dir.File("recent_files.txt"), std::string("/one\n/t\0wo\n\0\n/three\n/fo\0", 24));
    RecentFiles recent;
    ASSERT_TRUE(recent.Load(dir.File("recent_files.txt").c_str()));
    EXPECT_EQ(Entries(recent), (std::vector<std::string>{"/three", "/one"}));
}
