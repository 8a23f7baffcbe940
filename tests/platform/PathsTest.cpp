/*
 * Checks NormalisePath, which rewrites a path in place, and the IsRelativePath and JoinPath
 * helpers. Backslashes become slashes, repeated and trailing separators collapse, and "." parts
 * go. A ".." removes the part before it, stays at the start of a relative path and is dropped at
 * the root. Names that only contain dots and letter case are kept, and a relative path that
 * cancels out becomes ".".
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
// Works on a copy, and the c_str conversion cuts the string at the terminator NormalisePath
// writes, since the result can be shorter than the input.
std::string Normalised(const std::string& path)
{
    std::string buffer = path;
    NormalisePath(buffer.data());
    return buffer.c_str();
}
}

struct NormaliseCase {
    const char* input;
    const char* expected;
};

class NormalisePathTest : public testing::TestWithParam<NormaliseCase> {};

TEST_P(NormalisePathTest, RewritesToTheProgramsForm)
{
    EXPECT_EQ(Normalised(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NormalisePathTest,
    testing::Values(NormaliseCase{"/a//b/../c/", "/a/c"}, NormaliseCase{"\\a\\\\b\\..\\c\\", "/a/c"},
                    NormaliseCase{"/Dir//sub/../File.TXT", "/Dir/File.TXT"},
                    NormaliseCase{"/a/b..c/d", "/a/b..c/d"}, NormaliseCase{"/a/..b/c..", "/a/..b/c.."},
                    NormaliseCase{"/a/b/c/../../d", "/a/d"}, NormaliseCase{"/a/./b/.", "/a/b"},
                    NormaliseCase{"/a/..", "/"}, NormaliseCase{"/..", "/"}, NormaliseCase{"/", "/"},
                    NormaliseCase{"////", "/"}, NormaliseCase{"a/b/../c", "a/c"},
                    NormaliseCase{"../a/../../b", "../../b"}, NormaliseCase{"a/..", "."},
                    NormaliseCase{"", ""}));

TEST(Paths, OnlyALeadingSeparatorMakesAPathFull)
{
    // Only a leading slash or backslash makes a path full. A drive prefix such as "C:" does not,
    // and the empty string counts as relative.
    EXPECT_FALSE(IsRelativePath("\\share\\notes.txt"));
    EXPECT_FALSE(IsRelativePath("/usr/share"));
    EXPECT_FALSE(IsRelativePath("/"));
    EXPECT_TRUE(IsRelativePath("notes.txt"));
    EXPECT_TRUE(IsRelativePath("./notes.txt"));
    EXPECT_TRUE(IsRelativePath("C:/work"));
    EXPECT_TRUE(IsRelativePath(""));
}

TEST(Paths, JoinPathPutsOneSlashBetween)
{
    // JoinPath returns a heap string that the caller releases with free.
    char* joined = JoinPath("/work", "notes.txt");
    EXPECT_STREQ(joined, "/work/notes.txt");
    free(joined);
}
