// The search in files on its worker pool: the results must read exactly as
// when one worker searches line by line, a stop must leave the workers idle and
// every rewritten file reported, and a binary file is never rewritten.
#include "FindInFilesTestSupport.h"
#include "platform/ThreadPool.h"
#include "workspace/FileSearcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FindInFilesPoolTest : public FindInFilesTest {
protected:
    // A small tree with the shapes a search meets: nested folders, a file
    // without a last line end, CR LF lines, empty lines, a long line, a binary
    // file, an empty file, a zero byte after the binary probe, files larger
    // than one read and names that sort differently by case.
    void MakeTree()
    {
        Make("a.txt", "foo bar\nno match\n\nfoo\nbar foo baz\n");
        Make("B.txt", "x = 12345;\n  foo  \nlast line without end foo");
        Make("crlf.txt", "foo\r\nbar\r\n\r\nfoo bar\r\n");
        Make("crlf2.txt", "\t foo \r\nto\r\nlast o\r\nmixed foo\nfoo");
        Make("late.txt", std::string(9000, 'a') + "\nfoo" + std::string(1, '\0') + "foo\nfoo\n");
        Make("big.txt", std::string(100000, 'b') + "\r\n" + std::string(200000, 'c') + " foo\n");
        Make("empty.txt", "");
        Make("sub/deep/c.c", "int foo(void);\n// word\nwordy words word.\n\n\nend\n");
        Make("sub/d.h", std::string(70000, 'x') + "foo\n" + "short foo\n");
        Make("sub/bin.dat", std::string("foo\0bar\nfoo\n", 12));
        MakeChunkEdges();
        for (int i = 0; i < 40; ++i)
            Make("many/f" + std::to_string(i) + ".txt",
                 "line\n" + std::string(i % 3 == 0 ? "foo here\n" : "none\n") + "a  b\n");
    }

    // Files read in several pieces: a match across the end of the first read,
    // a line longer than a read, a CR LF split by the end of a read, and a
    // last line without a line end after more than one read.
    void MakeChunkEdges()
    {
        const size_t piece = FileSearcher::kChunkSize;
        m_edges = {
            {"edge/straddle.txt",
             std::string(100, 'y') + "\n" + std::string(piece - 103, 'z') + " foo word\nafter\n"},
            {"edge/long.txt", "start\n" + std::string(piece + 5000, 'q') + " foo end\nfoo\n\n"},
            {"edge/crlf.txt", "foo\r\n" + std::string(piece - 10, 'w') + " foo\r\nbar foo\r\n\r\nend o\r\n"},
            {"edge/noend.txt", "line foo\n" + std::string(piece, 'm') + "\nword o\nlast foo"},
        };
        for (const auto& [name, bytes] : m_edges)
            Make(name, bytes);
    }
    std::vector<std::pair<std::string, std::string>> m_edges;  // name, bytes

    std::vector<ResultRow> Search(const char* pattern, bool caseless, int threads, bool wholeFile)
    {
        Pattern regex(pattern, caseless);
        m_search.SetThreadCount(threads);
        EXPECT_TRUE(m_search.Start(Root().c_str(), "*", regex.Get(), nullptr, wholeFile ? pattern : nullptr));
        while (m_search.Advance()) {
        }
        return Rows();
    }
};

struct PoolCase {
    const char* pattern;
    bool caseless;
};

class PoolOrderCases : public FindInFilesPoolTest, public testing::WithParamInterface<PoolCase> {};

TEST_P(PoolOrderCases, ManyWorkersAndWholeFilesGiveTheResultsOfOneWorkerReadingLines)
{
    MakeTree();
    std::vector<ResultRow> one = Search(GetParam().pattern, GetParam().caseless, 1, false);
    int total = m_search.m_total;
    ASSERT_GE(one.size(), 7u);
    EXPECT_EQ(one.back().text, "Total of " + std::to_string(total) + " matches found");
    EXPECT_EQ(Search(GetParam().pattern, GetParam().caseless, 4, false), one);
    EXPECT_EQ(Search(GetParam().pattern, GetParam().caseless, 1, true), one);
    EXPECT_EQ(Search(GetParam().pattern, GetParam().caseless, 6, true), one);
    EXPECT_EQ(m_search.GetThreadCount(), std::min(6, ThreadPool::ProcessorCount()) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, PoolOrderCases,
    testing::Values(PoolCase{"foo", false}, PoolCase{"FOO", true}, PoolCase{"^foo", false},
                    PoolCase{"foo$", false}, PoolCase{"^$", false}, PoolCase{"x*", false},
                    PoolCase{"\\bword\\b", false}, PoolCase{"[0-9]+;", false}, PoolCase{"a\\s+b", false},
                    PoolCase{"bar\\s*$", false}, PoolCase{"o(?=o)", false}, PoolCase{"(?<!f)oo", false},
                    PoolCase{"[^x]oo", false}, PoolCase{"end\\z", false}, PoolCase{"e.*o", true},
                    PoolCase{"o\\s", false}, PoolCase{"o\\b", false}, PoolCase{"\\s$", false},
                    PoolCase{"foo\\s*", false}, PoolCase{"b\\s+c", false}));

// The lines of a file (without their line ends, CR included) that pass a test.
std::set<int> LinesWhere(const std::string& bytes, bool (*passes)(const std::string&))
{
    std::set<int> lines;
    size_t start = 0;
    for (int number = 1; start < bytes.size(); ++number) {
        size_t end = bytes.find('\n', start);
        std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (passes(line))
            lines.insert(number);
        start = end == std::string::npos ? bytes.size() : end + 1;
    }
    return lines;
}

struct EdgeCase {
    const char* pattern;
    bool (*passes)(const std::string& line);
};

class ChunkEdgeCases : public FindInFilesPoolTest, public testing::WithParamInterface<EdgeCase> {};

// Files read in several pieces give the lines a plain reading of each line
// gives, whether the search looks at whole pieces or at single lines.
TEST_P(ChunkEdgeCases, FilesReadInPiecesGiveEveryMatchingLine)
{
    MakeChunkEdges();
    for (bool wholeFile : {false, true}) {
        std::vector<ResultRow> rows = Search(GetParam().pattern, false, 3, wholeFile);
        for (const auto& [name, bytes] : m_edges) {
            std::string path = Root() + "/" + name;
            std::set<int> found;
            for (const ResultRow& row : rows)
                if (row.path == path)
                    found.insert(row.line + 1);
            EXPECT_EQ(found, LinesWhere(bytes, GetParam().passes))
                << name << (wholeFile ? " whole" : " lines");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, ChunkEdgeCases,
    testing::Values(
        EdgeCase{"foo", [](const std::string& line) { return line.find("foo") != std::string::npos; }},
        EdgeCase{"o$", [](const std::string& line) { return !line.empty() && line.back() == 'o'; }},
        EdgeCase{"^foo", [](const std::string& line) { return line.rfind("foo", 0) == 0; }},
        EdgeCase{"^$", [](const std::string& line) { return line.empty(); }}));

// A replacement finds its matches across the ends of reads too, and rewrites
// every one of them.
TEST_F(FindInFilesPoolTest, ReplacementAcrossPiecesRewritesEveryMatch)
{
    MakeChunkEdges();
    Pattern regex("foo");
    m_search.SetThreadCount(3);
    ASSERT_TRUE(m_search.Start(Root().c_str(), "*", regex.Get(), "bar", "foo"));
    while (m_search.Advance()) {
    }
    for (const auto& [name, bytes] : m_edges) {
        std::string expected = bytes;
        for (size_t at = expected.find("foo"); at != std::string::npos; at = expected.find("foo", at))
            expected.replace(at, 3, "bar");
        EXPECT_EQ(ReadFile(Root() + "/" + name), expected) << name;
    }
}

TEST_F(FindInFilesPoolTest, StopLeavesNoWorkerRunningAndNoSummary)
{
    for (int i = 0; i < 400; ++i)
        Make("s" + std::to_string(i) + ".txt", std::string(20000, 'y') + "\nfoo\n");
    Pattern regex("foo");
    m_search.SetThreadCount(4);
    ASSERT_TRUE(m_search.Start(Root().c_str(), "*", regex.Get(), nullptr));
    m_search.Advance(0.0);
    m_search.Stop();
    EXPECT_FALSE(m_search.IsRunning());
    int done = m_search.GetFilesDone();
    std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[texts.size() - 2], "");
    EXPECT_EQ(texts.back(), "Stopped");
    // The workers were waited for: nothing more is searched or shown.
    EXPECT_FALSE(m_search.Advance());
    EXPECT_EQ(m_search.GetFilesDone(), done);
    EXPECT_EQ(Texts(), texts);
    EXPECT_LT(done, 400);
}

// Every file changed on disk by a stopped replacement has its line; the others
// are untouched, and no temporary file is left.
TEST_F(FindInFilesPoolTest, StoppedReplacementReportsEveryRewrittenFile)
{
    const std::string before = std::string(20000, 'y') + "\nfoo\n";
    for (int i = 0; i < 300; ++i)
        Make("r" + std::to_string(i) + ".txt", before);
    Pattern regex("foo");
    m_search.SetThreadCount(4);
    ASSERT_TRUE(m_search.Start(Root().c_str(), "*", regex.Get(), "bar", "foo"));
    m_search.Advance(0.0);
    m_search.Stop();
    int changed = 0;
    for (const auto& entry : fs::directory_iterator(Root())) {
        std::string path = entry.path().string();
        ASSERT_EQ(path.find(".tmp"), std::string::npos) << path;
        std::string bytes = ReadFile(path);
        if (bytes == before)
            continue;
        EXPECT_EQ(bytes, std::string(20000, 'y') + "\nbar\n");
        // The view shows the line indented, its run of blanks collapsed to one.
        EXPECT_TRUE(HasLine(" " + path + " 1 replacements made")) << path;
        ++changed;
    }
    EXPECT_EQ(m_search.m_total, changed);
    EXPECT_EQ(Texts().back(), "Stopped");
}

TEST_F(FindInFilesPoolTest, BinaryFilesAreNeverRewrittenByAnyWorker)
{
    std::string binary("foo\0bar\nfoo\n", 12);
    std::vector<std::string> binaries;
    for (int i = 0; i < 30; ++i) {
        binaries.push_back(Make("d" + std::to_string(i) + "/b.bin", binary));
        Make("d" + std::to_string(i) + "/t.txt", "foo\n");
    }
    Pattern regex("foo");
    m_search.SetThreadCount(8);
    ASSERT_TRUE(m_search.Start(Root().c_str(), "*", regex.Get(), "bar", "foo"));
    while (m_search.Advance()) {
    }
    for (const std::string& path : binaries) {
        EXPECT_EQ(ReadFile(path), binary);
        EXPECT_TRUE(HasLine("Binary file " + path + " matches: not changed"));
    }
    EXPECT_EQ(m_search.m_total, 30);
    EXPECT_TRUE(HasLine("Total of 30 replacements made"));
}

}
