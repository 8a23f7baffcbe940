/*
 * Checks the string helpers case by case: thousands separators on signed ints up to INT_MAX,
 * glob-to-regex conversion and regex escaping, including truncation into small buffers,
 * case-insensitive prefix, equality and ordering, word-boundary tests on mixed ASCII and UTF-8
 * text, and heap copies that the caller frees. Helpers that return malloc'd strings are unwrapped
 * through Take, so each expectation compares a std::string and no result is leaked.
 */
#include "core/StringHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {
// Takes ownership of a heap result: copies it, frees it, and maps null to "(null)" so a null
// return shows up as a failed comparison instead of building a std::string from a null pointer.
std::string Take(char* heap)
{
    std::string text = heap ? heap : "(null)";
    free(heap);
    return text;
}
}

TEST(StringHelpers, FormatWithCommas)
{
    struct Case {
        int value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {-1234567, "-1,234,567"},
        {123456, "123,456"},
        {INT_MAX, "2,147,483,647"},
    };
    for (const Case& c : cases) {
        // 16 bytes fit the longest case: "2,147,483,647" is 13 characters, "-1,234,567" is 10,
        // each plus the terminator.
        char out[16];
        FormatWithCommas(out, c.value);
        EXPECT_STREQ(out, c.text) << c.value;
    }
}

TEST(StringHelpers, GlobToRegexAndEscape)
{
    char out[1000];
    GlobToRegex("*.txt", out, sizeof(out));
    EXPECT_STREQ(out, ".*\\.txt");
    GlobToRegex("a*b", out, 4);  // ".*" would overflow: cut, always terminated
    EXPECT_EQ(std::string(out), "a.*");
    // With size 4, only three characters fit: "ab" and then the first byte of the two-byte escape
    // for ".", so the cut can fall inside an escape.
    GlobToRegex("ab.c", out, 4);
    EXPECT_EQ(std::string(out), "ab\\");

    EXPECT_EQ(Take(EscapeRegexChars("a.b")), "a\\.b");
    // Every regex metacharacter in the input gains a backslash, the backslash itself included.
    EXPECT_EQ(Take(EscapeRegexChars("^[]()?{$.*+|\\")), "\\^\\[\\]\\(\\)\\?\\{\\$\\.\\*\\+\\|\\\\");
    // A closing brace and "-" are not among the escaped characters.
    EXPECT_EQ(Take(EscapeRegexChars("}plain-text")), "}plain-text");
}

TEST(StringHelpers, StartsWithNoCaseAndEquality)
{
    EXPECT_TRUE(StartsWithNoCase("Ctrl+S", "ctrl+"));
    // A text shorter than the prefix does not match, even when it is a prefix of the prefix.
    EXPECT_FALSE(StartsWithNoCase("Ct", "Ctrl"));
    EXPECT_TRUE(StartsWithNoCase("anything", ""));
    EXPECT_TRUE(EqualsNoCase("OutputWindow", "outputwindow"));
    EXPECT_FALSE(EqualsNoCase("Output", "OutputWindow"));
    // Case is ignored: "flip" sorts before "Render" because f < r, and "sleep" after it because s
    // > r. A case-sensitive compare would rank "R" before both lowercase words.
    EXPECT_LT(CompareNoCase("flip", "Render"), 0);
    EXPECT_GT(CompareNoCase("sleep", "Render"), 0);
}

TEST(StringHelpers, WordBoundaries)
{
    // Byte offsets: "ab cd_e(" fills 0-7 and the UTF-8 "é" takes bytes 8-9. Each case asks whether
    // a boundary lies between the character ch and the byte at pos.
    const char* text = "ab cd_e(é";
    struct Case {
        char ch;
        int pos;
        bool boundary;
    };
    const Case cases[] = {
        {'a', 1, false},     // letter to letter
        {'b', 2, true},      // letter to blank
        {' ', 2, false},     // blank to blank
        {' ', 3, true},      // blank to letter
        {'d', 5, false},     // "_" is a word character
        {'e', 7, true},      // letter to "("
        {'(', 8, true},      // "(" to a UTF-8 letter
        {'\xc3', 9, false},  // inside one UTF-8 sequence
        {'a', -1, true},    {'a', 42, true},
    };
    // Positions outside the text, -1 and 42, count as boundaries.
    for (const Case& c : cases)
        EXPECT_EQ(IsWordBoundary(c.ch, text, c.pos), c.boundary) << "pos " << c.pos;
}

TEST(StringHelpers, NewStrCopies)
{
    const char original[] = "hello";
    char* copy = NewStr(original);
    EXPECT_NE(copy, original);
    EXPECT_STREQ(copy, "hello");
    free(copy);
    // NewStrN copies the first 3 of the 5 bytes and terminates the copy.
    EXPECT_EQ(Take(NewStrN("hello", 3)), "hel");
}
