// The file positions that lines of tool output point at.
#include "scripting/MessageLocation.h"

#include <gtest/gtest.h>

// One line of tool output and the location expected in it. A null file means no location is found,
// and then the line is not checked.
struct LocationCase {
    const char* text;
    const char* file;  // null: no location
    int line;
};

class MessageLocationTest : public testing::TestWithParam<LocationCase> {};

TEST_P(MessageLocationTest, FindsTheFileAndLine)
{
    const LocationCase& c = GetParam();
    MessageLocation location;
    bool found = FindMessageLocation(c.text, &location);
    ASSERT_EQ(found, c.file != nullptr) << c.text;
    if (found) {
        EXPECT_EQ(location.file, c.file);
        EXPECT_EQ(location.line, c.line);
    }
}

// A location is a name followed by ":" and digits, or the File "...", line N form. Names may hold
// spaces. The following give no location: an empty name, an indented bare name, digits followed by
// "/", a line number of zero, one too long, or a bracketed make target. "time 12:30:45" still
// matches, because only the text itself is examined here.
INSTANTIATE_TEST_SUITE_P(
    Lines, MessageLocationTest,
    testing::Values(
        LocationCase{"main.c:3:12: error: 'x' undeclared", "main.c", 3},
        LocationCase{"/src/a b/util.cpp:120: warning: unused", "/src/a b/util.cpp", 120},
        LocationCase{"lib/x.py:7", "lib/x.py", 7}, LocationCase{"notes.txt:12,done", "notes.txt", 12},
        LocationCase{"In file included from /usr/include/stdio.h:28,", "/usr/include/stdio.h", 28},
        LocationCase{"                 from main.c:1:", "main.c", 1},
        LocationCase{"  File \"/home/u/tool.py\", line 41, in <module>", "/home/u/tool.py", 41},
        LocationCase{"File \"a.py\", line 2", "a.py", 2}, LocationCase{"C:12:5: odd but fine", "C", 12},
        LocationCase{"http://host:8080/x", nullptr, 0},       // a port is followed by "/"
        LocationCase{"time 12:30:45 passed", "time 12", 30},  // no such file: no link later
        LocationCase{"make: *** [Makefile:4: all] Error 1", nullptr, 0},
        LocationCase{":3: no file", nullptr, 0}, LocationCase{"  indented:3: no", nullptr, 0},
        LocationCase{"x.c:0: line zero", nullptr, 0}, LocationCase{"x.c:123456789012: too long", nullptr, 0},
        LocationCase{"", nullptr, 0}, LocationCase{"plain text", nullptr, 0}));
