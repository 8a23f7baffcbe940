// The search in files compared with GNU grep over a real tree: for each pattern
// the set of (file, line) results must be the same.
#include "FindInFilesTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace {

const char* kTree = "/usr/lib/python3.11";

using Hits = std::set<std::pair<std::string, int>>;

// grep over the same files: every name matching "*.py" ignoring case below the
// tree, symbolic links to files included, directories reached through links not.
Hits GrepHits(const std::string& pattern, bool caseless)
{
    std::string command =
        std::string("find ") + kTree +
        " -iname '*.py' \\( -type f -o -type l \\) -print0 | LC_ALL=C xargs -0 grep -nEa --null -H " +
        (caseless ? "-i " : "") + "-e '" + pattern + "'";
    Hits hits;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return hits;
    char* line = nullptr;
    size_t capacity = 0;
    while (getline(&line, &capacity, pipe) > 0) {
        std::string path(line);
        hits.insert({path, atoi(line + path.size() + 1)});
    }
    free(line);
    pclose(pipe);
    return hits;
}

struct GrepCase {
    const char* pattern;
    bool caseless;
};

class FindInFilesGrepTest : public FindInFilesTest, public testing::WithParamInterface<GrepCase> {};

TEST_P(FindInFilesGrepTest, SameLinesAsGrep)
{
    if (!PathExists(kTree))
        GTEST_SKIP() << kTree << " is not installed on this machine";
    Pattern regex(GetParam().pattern, GetParam().caseless);
    ASSERT_NE(regex.Get(), nullptr);
    // With the pattern's text each file is searched as one text, as the find bar does.
    ASSERT_TRUE(m_search.Start(kTree, "*.py", regex.Get(), nullptr, GetParam().pattern));
    while (m_search.Advance()) {
    }
    Hits ours;
    std::set<std::string> binary;
    for (const ResultRow& row : Rows()) {
        if (row.line >= 0)
            ours.insert({row.path, row.line + 1});
        else if (row.text.rfind("Binary file ", 0) == 0)
            binary.insert(std::string(kTree) + "/" + row.text.substr(12, row.text.size() - 20));
    }
    Hits theirs;
    for (const auto& hit : GrepHits(GetParam().pattern, GetParam().caseless))
        if (!binary.count(hit.first))
            theirs.insert(hit);
    EXPECT_GT(theirs.size(), 0u);
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(m_search.m_total, static_cast<int>(ours.size()));
}

INSTANTIATE_TEST_SUITE_P(Patterns, FindInFilesGrepTest,
                         testing::Values(GrepCase{"socket", false}, GrepCase{"import os", false},
                                         GrepCase{"^class [A-Z][a-z]+", false},
                                         GrepCase{"def __init__\\(self, [a-z]+\\)", false},
                                         GrepCase{"raise [A-Za-z]+Error", false},
                                         GrepCase{"[0-9]{5,}", false}, GrepCase{"TODO", true},
                                         GrepCase{"x *= *[0-9]+ *[;,]", false}));

}
