/*
 * Checks the search-in-files runner end to end over small trees built in a temporary root. It
 * covers the rows written to the results view, the counters behind the summary, how the root and
 * the filter are read, and stopping part way. It also covers files that can't be opened, binary
 * files and files where the matcher gives up. Replacement cases check the rewritten bytes, the
 * file permissions, hard links, per-line line ends and empty matches, and that no temporary file
 * is left behind.
 */
#include "FindInFilesTestSupport.h"

#include "core/FatalAssert.h"
#include "platform/FileHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Counts regular files at any depth below the directory. Replacement tests use it to show that no
// temporary file was left next to a rewritten one.
int FileCount(const std::string& directory)
{
    int count = 0;
    for (auto it = fs::recursive_directory_iterator(directory); it != fs::recursive_directory_iterator();
         ++it)
        count += it->is_regular_file() ? 1 : 0;
    return count;
}

TEST_F(FindInFilesTest, ResultsAreLinkedAndCounted)
{
    // Blanks after the line number collapse with it; a CR LF line end is no part of the text.
    std::string a = Make("a.c", "int foo;\nbar\nfoo  and\tfoo\n\t  foo  \r\n");
    Make("notes.txt", "foo\n");
    std::string b = Make("sub/b.H", "no\nfoo\n");
    Make("sub/deep/c.c", "nothing\n");
    ASSERT_TRUE(Run("foo", "*.c; *.h"));
    std::vector<ResultRow> expected = {
        {"", "", -1},
        {"Searching in " + Root() + "/...", "", -1},
        {"a.c:", "", -1},
        {" 1: int foo;", a, 0},
        {" 3: foo and foo", a, 2},
        {" 4: foo ", a, 3},
        {"sub/b.H:", "", -1},
        {" 2: foo", b, 1},
        {"", "", -1},
        {"Path contained 4 files", "", -1},
        {"Filter matched 3 files", "", -1},
        {"Match found in 2 files", "", -1},
        {"Total of 4 matches found", "", -1},
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(m_search.m_filesSeen, 4);
    EXPECT_EQ(m_search.m_filesFiltered, 3);
    EXPECT_EQ(m_search.m_filesMatched, 2);
    EXPECT_EQ(m_search.m_total, 4);
    EXPECT_FALSE(m_search.IsRunning());
    // After a complete run the view's cursor is expected on its first row.
    EXPECT_EQ(m_view->m_cursorLine, 0);
}

TEST_F(FindInFilesTest, RootIsNormalisedAndEmptyFilterSearchesEverything)
{
    Make("x/one.txt", "foo\n");
    Make("two", "foo\n");
    Pattern regex("foo");
    // Doubled slashes, "x/.." and the trailing slash all have to reduce to Root() itself, as
    // GetSearchRoot checks below.
    std::string root = Root() + "//x/..//";
    ASSERT_TRUE(m_search.Start(root.c_str(), "", regex.Get(), nullptr));
    while (m_search.Advance()) {
    }
    EXPECT_STREQ(m_search.GetSearchRoot(), Root().c_str());
    EXPECT_TRUE(HasLine("two:"));
    EXPECT_TRUE(HasLine("x/one.txt:"));
    // An empty filter lets "two" through even though it has no extension.
    EXPECT_TRUE(HasLine("Filter matched 2 files"));
}

TEST_F(FindInFilesTest, MissingRootReportsThePathAndRunsNothing)
{
    std::string missing = Root() + "/missing";
    Pattern regex("foo");
    EXPECT_FALSE(m_search.Start(missing.c_str(), "*", regex.Get(), nullptr));
    EXPECT_FALSE(m_search.IsRunning());
    // Start returns false. It has still written the blank row and the header before "Path not
    // found".
    EXPECT_EQ(Texts(), (std::vector<std::string>{"", "Searching in " + missing + "/...", "Path not found"}));
}

TEST_F(FindInFilesTest, StopInTheMiddleWritesStoppedAndNoSummary)
{
    for (int i = 0; i < 5; ++i)
        Make("f" + std::to_string(i) + ".txt", "foo\n");
    Pattern regex("foo");
    ASSERT_TRUE(m_search.Start(Root().c_str(), "*", regex.Get(), nullptr));
    // One Advance with a zero argument, then Stop. After that a further Advance must report
    // nothing left to do, and no "Path contained" summary may appear.
    m_search.Advance(0.0);
    m_search.Stop();
    EXPECT_FALSE(m_search.IsRunning());
    EXPECT_FALSE(m_search.Advance());
    std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "");
    EXPECT_EQ(texts.back(), "Stopped");
    EXPECT_FALSE(HasLine("Path contained 5 files"));
}

TEST_F(FindInFilesTest, UnreadableFileIsReportedAndTheWalkGoesOn)
{
    std::string locked = Make("a.txt", "foo\n");
    Make("b.txt", "foo\n");
    // No one but root may read it, its owner included.
    fs::permissions(locked, fs::perms::none);
    // The lambda returns 0 when both expected lines are present, 2 when Run fails and 3 when a
    // line is missing.
    ExpectUnprivileged([&]() {
        if (!Run("foo"))
            return 2;
        return HasLine("Couldn't open file " + locked) && HasLine("Match found in 1 files") ? 0 : 3;
    });
}

TEST_F(FindInFilesTest, PipeInTheTreeIsReportedInsteadOfRead)
{
    // A FIFO with no writer would block a plain read. It must be reported as unopenable both in a
    // search and in a replacement, while "z.txt" is still rewritten.
    std::string pipe = m_root.File("pipe.txt");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    Make("z.txt", "foo\n");
    ASSERT_TRUE(Run("foo"));
    EXPECT_TRUE(HasLine("Couldn't open file " + pipe));
    EXPECT_TRUE(HasLine("Match found in 1 files"));
    ASSERT_TRUE(Run("foo", "*", "bar"));
    EXPECT_TRUE(HasLine("Couldn't open file " + pipe));
    EXPECT_EQ(ReadFile(m_root.File("z.txt")), "bar\n");
}

TEST_F(FindInFilesTest, ReplaceRewritesKeepsPermissionsAndLeavesNoTemporaryFile)
{
    std::string path = Make("r.c", "foo x foo\nnone\nfoo\n");
    std::string other = Make("s.c", "nothing here\n");
    // The mode is set to 0640 so the test can check that the rewrite keeps the file's permissions.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    struct stat before;
    ASSERT_EQ(stat(other.c_str(), &before), 0);
    ASSERT_TRUE(Run("foo", "*.c", "bar"));
    EXPECT_EQ(ReadFile(path), "bar x bar\nnone\nbar\n");
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FileCount(Root()), 2);
    struct stat after;
    ASSERT_EQ(stat(other.c_str(), &after), 0);
    // An unchanged inode shows that a file without matches is left in place and not rewritten.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Texts()[1], "Replacing in " + Root() + "/...");
    // The view turns the two leading spaces into one.
    EXPECT_TRUE(HasLine(" " + path + " 3 replacements made"));
    EXPECT_TRUE(HasLine("Replacements made in 1 files"));
    EXPECT_EQ(Texts().back(), "Total of 3 replacements made");
    EXPECT_EQ(m_search.m_total, 3);
}

TEST_F(FindInFilesTest, ReadOnlyFileIsReportedAndLeftAlone)
{
    std::string path = Make("ro.txt", "foo\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ExpectUnprivileged([&]() {
        if (!Run("foo", "*", "bar"))
            return 2;
        // The lambda returns 0 only when the refusal is reported and the total is 0. Afterwards
        // the bytes and the file count show that nothing was written.
        return HasLine("Couldn't replace in file " + path) && HasLine("Total of 0 replacements made") ? 0 : 3;
    });
    EXPECT_EQ(ReadFile(path), "foo\n");
    EXPECT_EQ(FileCount(Root()), 1);
}

// A file with a second name is rewritten in place, so that both names keep
// sharing it; the rewrite must not read back what it has just written.
TEST_F(FindInFilesTest, HardLinkedFileIsRewrittenInPlace)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "a line that grows: foo\n";
    std::string path = Make("linked.c", text);
    std::string other = m_root.File("other-name.txt");
    fs::create_hard_link(path, other);
    ASSERT_TRUE(Run("foo", "*.c", "a longer replacement"));
    std::string expected;
    for (int i = 0; i < 100000; ++i)
        expected += "a line that grows: a longer replacement\n";
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(ReadFile(other), expected);
    // A rewrite that wrote a new file and renamed it over the old one would break the link. Both
    // names showing the grown text and a link count of 2 rule that out.
    EXPECT_EQ(fs::hard_link_count(path), 2u);
}

TEST_F(FindInFilesTest, ReplacementTextIsInsertedLiterally)
{
    std::string path = Make("r.txt", "foo\n");
    // "(o+)" matches "oo" once, and "<\1>" goes in as written, with no group substitution: "foo"
    // becomes "f<\1>".
    ASSERT_TRUE(Run("(o+)", "*", "<\\1>"));
    EXPECT_EQ(ReadFile(path), "f<\\1>\n");
}

// "." and other relative folders mean the folder the editor was started from.
TEST_F(FindInFilesTest, ARelativeRootMeansTheWorkingDirectory)
{
    std::string path = Make("src/main.c", "foo\n");
    char before[4096];
    ASSERT_TRUE(GetCwd(before, sizeof(before)));
    ASSERT_TRUE(ChDir(Root().c_str()));
    bool dot = Run("foo", "*", nullptr, ".");
    std::vector<ResultRow> rows = Rows();
    bool sub = Run("foo", "*", nullptr, "src");
    // The working directory is restored before the assertions, so a failed ASSERT can't leave the
    // process inside the temporary root. The rows of the "." run are copied first; HasLine below
    // then checks the "src" run.
    ChDir(before);
    ASSERT_TRUE(dot);
    ASSERT_TRUE(sub);
    EXPECT_EQ(rows[1].text, "Searching in " + Root() + "/...");
    EXPECT_TRUE(std::count(rows.begin(), rows.end(), ResultRow{" 1: foo", path, 0}) == 1);
    EXPECT_TRUE(HasLine("Searching in " + Root() + "/src/..."));
}

// The matcher giving up on a line ends that file's search with a line in the
// results and a status-bar error; the walk goes on with the other files.
TEST_F(FindInFilesTest, AMatcherThatGivesUpStopsOneFileNotTheProgram)
{
    std::string runaway = std::string(60, 'a') + "b";
    std::string path = Make("a.txt", "aa\n" + runaway + "\na\n");
    std::string other = Make("b.txt", "aaa\n");
    // The counter is reset so the final check can show that giving up raises no fatal assertion.
    ResetFatalAssertForTests();
    ASSERT_TRUE(Run("(a+)+$"));
    EXPECT_TRUE(HasLine("Search stopped in " + path + ": match limit exceeded"));
    EXPECT_TRUE(HasLine(" 1: aaa"));
    EXPECT_TRUE(HasLine("Match found in 2 files"));

    // Replacing: what came before the line stands, the rest of the file is kept.
    ASSERT_TRUE(Run("(a+)+$", "*", "X"));
    // Only "aa" before the runaway line was replaced. The last line "a" would match but is kept as
    // it was, because the file's search ended at the runaway line.
    EXPECT_EQ(ReadFile(path), "X\n" + runaway + "\na\n");
    EXPECT_EQ(ReadFile(other), "X\n");
    EXPECT_EQ(FatalAssertFailureCount(), 0);
}

TEST_F(FindInFilesTest, BinaryFileIsReportedOnceAndNeverRewritten)
{
    // The NUL in the first bytes marks the file binary. It gets the single "Binary file" row and
    // no per-line rows, so no " 2: foo".
    std::string binary("foo\0bar\nfoo\nfoo\n", 16);
    std::string path = Make("bin.dat", binary);
    // A NUL after the first 8 KiB does not make a file binary.
    std::string late = std::string(9000, 'a') + "\n" + std::string("\0foo\n", 5);
    std::string text = Make("late.txt", late);
    ASSERT_TRUE(Run("foo"));
    EXPECT_TRUE(HasLine("Binary file bin.dat matches"));
    EXPECT_FALSE(HasLine(" 2: foo"));
    EXPECT_TRUE(HasLine("late.txt:"));
    EXPECT_EQ(m_search.m_filesMatched, 2);
    // Both files count as matched, but only late.txt's one line adds to m_total; the binary file
    // adds nothing.
    EXPECT_EQ(m_search.m_total, 1);

    ASSERT_TRUE(Run("foo", "*", "bar"));
    EXPECT_EQ(ReadFile(path), binary);
    EXPECT_TRUE(HasLine("Binary file " + path + " matches: not changed"));
    EXPECT_EQ(ReadFile(text), std::string(9000, 'a') + "\n" + std::string("\0bar\n", 5));
    // Two files remain, so the rewrite of late.txt left no temporary file behind.
    EXPECT_EQ(FileCount(Root()), 2);
}

TEST_F(FindInFilesTest, LongLinesAreSearchedAndRewrittenWhole)
{
    std::string longLine = std::string(5000, 'a') + "foo" + std::string(5000, 'b') + "foo";
    std::string path = Make("long.txt", longLine + "\nshort foo\n" + longLine);
    ASSERT_TRUE(Run("foo"));
    std::vector<int> lines;
    for (const ResultRow& row : Rows())
        if (row.line >= 0)
            lines.push_back(row.line);
    // Line numbers are zero-based. The third line, which has no line end, is still searched.
    EXPECT_EQ(lines, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m_search.m_total, 3);

    ASSERT_TRUE(Run("foo", "*", "X"));
    std::string changed = std::string(5000, 'a') + "X" + std::string(5000, 'b') + "X";
    EXPECT_EQ(ReadFile(path), changed + "\nshort X\n" + changed);
    // Two occurrences on each long line plus one on the short line make 5. The last line is
    // written back without a line end, as it was read.
    EXPECT_EQ(m_search.m_total, 5);
}

struct ReplaceCase {
    const char* pattern;
    const char* replacement;
    const char* before;
    const char* after;
};

// Each case writes one file "f.txt", replaces every match in it and compares the bytes.
class ReplaceLineCases : public FindInFilesTest, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceLineCases, EachLineIsRewrittenWithItsOwnLineEnd)
{
    std::string path = Make("f.txt", GetParam().before);
    ASSERT_TRUE(Run(GetParam().pattern, "*", GetParam().replacement));
    EXPECT_EQ(ReadFile(path), GetParam().after) << "pattern '" << GetParam().pattern << "'";
    // A count of 1 shows that the rewrite left no temporary file.
    EXPECT_EQ(FileCount(Root()), 1);
}

// Trace for "x*" on "axb": an empty match before 'a' gives "-", "x" itself gives "-", an empty
// match before 'b' gives "-" and one at the end gives "-", so the line becomes "-a--b-". In the
// "a" to "aa" case the inserted text is not searched again, so three 'a' become six.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReplaceLineCases,
    testing::Values(
        // Mixed line ends stay as they were, line by line.
        ReplaceCase{"foo", "bar", "a foo\r\nb foo\nc\r\nfoo", "a bar\r\nb bar\nc\r\nbar"},
        // The line end is not part of the subject, so blanks at the end go and it stays.
        ReplaceCase{"\\s+$", "", "x  \r\ny \n\n", "x\r\ny\n\n"},
        ReplaceCase{"$", "!", "ab\r\ncd", "ab!\r\ncd!"},
        // "^" matches only at the start of the line, also after a replacement.
        ReplaceCase{"^a", "b", "aaa\n", "baa\n"}, ReplaceCase{"^", "> ", "a\n\nb\n", "> a\n> \n> b\n"},
        // Empty matches: the search moves on and ends.
        ReplaceCase{"x*", "-", "axb\n", "-a--b-\n"}, ReplaceCase{"", "-", "ab\n", "-a-b-\n"},
        ReplaceCase{"\\b", "|", "ab cd\n", "|ab| |cd|\n"},
        // Moving on after an empty match never splits a UTF-8 sequence.
        ReplaceCase{"z*", ".", "\xc3\xa9\n", ".\xc3\xa9.\n"}, ReplaceCase{"a", "aa", "aaa\n", "aaaaaa\n"}));

}
