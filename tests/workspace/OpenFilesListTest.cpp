// The list of files reopened at the next start: its escaping, the round trip
// through a restart, and what a damaged or stale list does.
#include "WorkspaceTestSupport.h"

#include "core/FatalAssert.h"
#include "workspace/OpenFilesList.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Parameterized fixture: each instance gets one path string from the list instantiated below.
class EscapeTest : public testing::TestWithParam<const char*> {};

}  // namespace

// Escaping must remove every character that has a meaning in a line of the list (comma, hash,
// double quote, backslash, line breaks), and unescaping must give back the exact bytes; both
// results are heap strings released with free.
TEST_P(EscapeTest, EveryPathReadsBackAsItself)
{
    char* escaped = EscapeListPath(GetParam());
    // strpbrk returns null only when none of the listed characters occurs; the escaped text is
    // printed if one does.
    EXPECT_EQ(strpbrk(escaped, ",#\"\\\n\r"), nullptr) << escaped;
    char* back = UnescapeListPath(escaped);
    EXPECT_STREQ(back, GetParam());
    free(escaped);
    free(back);
}

// Besides the special characters, a percent sign followed by two hex digits must come back as
// written, and so must multi-byte UTF-8 and a trailing space.
INSTANTIATE_TEST_SUITE_P(Paths, EscapeTest,
                         testing::Values("/plain/path.txt", "/with space/a b.txt", "/comma,dir/x,y.txt",
                                         "/hash#dir/#x.txt", "/quote\"d/\"q\".txt", "/percent%41/100%.txt",
                                         "/back\\slash/\\#.txt", "/new\nline.txt",
                                         "/caf\xc3\xa9/\xe6\x97\xa5.txt", "/trailing space /x "));

// A list edited by hand may wrap a path in double quotes, which are dropped, and may hold percent
// signs without two hex digits after them, as in "%/" or a final "%4", which stay as written.
TEST(UnescapeTest, HandWrittenQuotesAndStrayPercentSigns)
{
    char* quoted = UnescapeListPath("\"/a dir/file.txt\"");
    EXPECT_STREQ(quoted, "/a dir/file.txt");
    char* stray = UnescapeListPath("/50%/x%4");
    EXPECT_STREQ(stray, "/50%/x%4");
    free(quoted);
    free(stray);
}

TEST_F(WorkspaceTest, ProjectFileRoundTripWithAwkwardPaths)
{
    std::vector<std::string> names = {"with space/a b.txt", "comma,dir/x,y.txt", "hash#dir/#x.txt",
                                      "caf\xc3\xa9/\xe6\x97\xa5.txt", "plain.txt"};
    std::vector<std::string> paths;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string text;
        for (int line = 0; line < 50; ++line)
            text += "line\n";
        paths.push_back(MakeFile(names[i], text));
        int index = m_dvm->OpenAndActivate(paths.back().c_str());
        ASSERT_GE(index, 0) << names[i];
        m_dvm->GetDocument(index)->SetCursor(0, static_cast<int>(10 + i), false);
    }
    // The untitled document is open at the restart but must not appear in the list.
    m_dvm->NewUntitled();
    // Activating paths[2] last makes it the most recent, so before the restart the recency order
    // is paths[2], the untitled document, paths[4], and so on.
    std::string current = paths[2];
    m_dvm->Activate(m_dvm->FindByPath(current.c_str()));
    Restart();
    ASSERT_TRUE(m_dvm->LoadOpenFilesList());
    // Both lists are sorted because only the set of reopened paths is compared here; order is
    // checked through the current and the second most recent documents.
    std::vector<std::string> reopened = DocPaths();
    std::sort(reopened.begin(), reopened.end());
    std::vector<std::string> sortedPaths = paths;
    std::sort(sortedPaths.begin(), sortedPaths.end());
    EXPECT_EQ(reopened, sortedPaths) << "untitled documents are not listed";
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(m_dvm->GetDocument(m_dvm->FindByPath(paths[i].c_str()))->m_cursorY,
                  static_cast<int>(10 + i));
    // With the untitled document unlisted, paths[4] follows paths[2] in the restored order, which
    // the next check reads as the second most recent.
    EXPECT_EQ(CurrentPath(), current) << "the most recent document is current again";
    // The recency order of the last run is restored.
    EXPECT_EQ(std::string(m_dvm->GetDocument(m_dvm->NthMostRecent(1))->GetPath()), paths[4]);
}

// The list is read only after a Frame, the step after which the change is expected on disk.
TEST_F(WorkspaceTest, ProjectFileIsWrittenWhenTheListChanges)
{
    std::string a = MakeFile("a.txt");
    m_dvm->OpenAndActivate(a.c_str());
    Frame();
    // Each entry is the path, a comma and a space, and the cursor line; closing the only document
    // leaves an empty file rather than no file.
    EXPECT_EQ(ReadFile(m_home.File("opened_files.prj")), a + ", 0\n");
    Do("Close");
    Frame();
    EXPECT_EQ(ReadFile(m_home.File("opened_files.prj")), "");
}

// Only good.txt and other.txt open: the missing file, the blank line, the bare commas, the
// unterminated quote, the directory, /dev/null and the garbage bytes are skipped. good.txt is
// listed twice but opens once; its later entry with line -5 leaves the cursor at the top, and it
// ends current.
TEST_F(WorkspaceTest, StaleAndDamagedProjectFilesLoadWhatTheyCan)
{
    std::string good = MakeFile("good.txt", "1\n2\n3\n4\n");
    std::string other = MakeFile("other.txt", "1\n2\n");
    // The directory gives an entry whose path exists but is not a regular file.
    mkdir(m_files.File("a directory").c_str(), 0755);
    std::string text = m_files.File("missing.txt") + ", 3\n" + "\n" + ",,,\n" + "\"unterminated, 2\n" +
                       m_files.File("a directory") + ", 1\n" + "/dev/null, 0\n" +
                       std::string("\x01\xff\xfe garbage\n") + good + ", 2\n" + other + "\n" + good +
                       ", -5\n";
    WriteFile(m_home.File("opened_files.prj"), text);
    // No answers are queued, and stderr is captured because shown message boxes appear there
    // marked "[message box]"; loading a damaged list must not ask anything.
    SetAnswers("");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(m_dvm->LoadOpenFilesList());
    std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes.find("[message box]"), std::string::npos) << "no message box at start-up: " << boxes;
    EXPECT_FALSE(FatalAssertReported());
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{good, other}));
    EXPECT_EQ(m_dvm->GetDocument(1)->m_cursorY, 0) << "a line without a number opens at the top";
    EXPECT_EQ(m_dvm->GetDocument(0)->m_cursorY, 0) << "a negative line is the top";
    EXPECT_EQ(CurrentPath(), good);
}

// Without a list file the load reports false and opens nothing.
TEST_F(WorkspaceTest, MissingProjectFileOpensNothing)
{
    EXPECT_FALSE(m_dvm->LoadOpenFilesList());
    EXPECT_EQ(m_dvm->GetDocCount(), 0);
}
