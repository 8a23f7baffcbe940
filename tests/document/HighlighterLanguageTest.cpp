/*
 * Checks the matcher of a highlighter language. MatchAt finds the keyword, number, string, comment
 * or multi-line string token that starts at a position. BlockCommentState tells whether a line
 * leaves a block comment open or closed. StartsInsideBlockComment and StateAtLine look back over
 * earlier lines through a callback that hands out each line's bytes and length. A fixture builds a
 * C-like language in code, and the table helpers run each case through both the explicit-length
 * and the zero-terminated forms of MatchAt.
 */
#include "document/HighlighterLanguage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A C-like language built in code: line and block comments, a multi-line
// string delimiter, and keywords where "in" comes before "int".
class LanguageFixture : public testing::Test {
protected:
    LanguageFixture()
    {
        // Adding "in" before "int" checks that a shorter keyword which prefixes a longer one does
        // not cut the match short.
        for (const char* keyword : {"in", "int", "if", "else", "#include"})
            m_language.AddKeyword(keyword);
        m_language.SetDelimiter(TokenKind::LineComment, "//");
        m_language.SetDelimiter(TokenKind::BlockCommentStart, "/*");
        m_language.SetDelimiter(TokenKind::BlockCommentEnd, "*/");
        m_language.SetDelimiter(TokenKind::MultilineString, "\"\"\"");
    }

    HighlighterLanguage m_language;
};

struct MatchCase {
    const char* line;
    int pos;
    bool found;
    TokenKind kind;
    int length;
    const char* text;  // the token's own text; null for numbers and strings
};

// Checks one case against an explicit length, so lines may hold NUL bytes; the trace names the
// line and position in any failure.
void ExpectMatch(const HighlighterLanguage& language, const MatchCase& c, int lineLength)
{
    SCOPED_TRACE(testing::Message() << "line '" << c.line << "' at " << c.pos);
    const SyntaxToken* token = language.MatchAt(c.line, lineLength, c.pos);
    ASSERT_EQ(token != nullptr, c.found);
    if (!token)
        return;
    EXPECT_EQ(token->m_kind, c.kind);
    EXPECT_EQ(token->m_length, c.length);
    if (c.text)
        EXPECT_STREQ(token->m_text, c.text);
    else
        EXPECT_EQ(token->m_text, nullptr);
    EXPECT_LE(c.pos + token->m_length, lineLength) << "a token never reaches past the line";
}

void ExpectMatches(const HighlighterLanguage& language, const std::vector<MatchCase>& cases)
{
    for (const MatchCase& c : cases) {
        ExpectMatch(language, c, static_cast<int>(strlen(c.line)));
        // The zero-terminated form answers the same.
        const SyntaxToken* a = language.MatchAt(c.line, c.pos);
        EXPECT_EQ(a != nullptr, c.found) << c.line;
    }
}

// K also fills the kind of the cases that expect no match, where ExpectMatch returns before
// reading it.
const TokenKind K = TokenKind::Keyword;

TEST_F(LanguageFixture, KeywordsOnlyBetweenSeparators)
{
    // A keyword matches only with a separator or a line edge on both sides. Space, tab, '(', ')',
    // '=' and ';' count as separators; letters, '_' and '.' do not.
    ExpectMatches(m_language, {
                                  {"int x", 0, true, K, 3, "int"},  // "in" is followed by "t"
                                  {"in x", 0, true, K, 2, "in"},
                                  {"if(x)", 0, true, K, 2, "if"},
                                  {"a(if)", 2, true, K, 2, "if"},
                                  {"if", 0, true, K, 2, "if"},  // end of line follows
                                  {"x=if;", 2, true, K, 2, "if"},
                                  {"\tif (x)", 1, true, K, 2, "if"},  // tab-indented code
                                  {"if\tx", 0, true, K, 2, "if"},
                                  {"#include <a.h>", 0, true, K, 8, "#include"},
                                  {"xif", 1, false, K, 0, nullptr},  // inside an identifier
                                  {"ifx", 0, false, K, 0, nullptr},
                                  {"my_if", 3, false, K, 0, nullptr},
                                  {"a.if", 2, false, K, 0, nullptr},  // "." is no separator
                                  {"If", 0, false, K, 0, nullptr},    // case matters
                                  {"elsewhere", 0, false, K, 0, nullptr},
                              });
}

TEST_F(LanguageFixture, KeywordsNeverMatchInsideUtf8Identifiers)
{
    // Every byte of a multibyte UTF-8 character is a word byte, so "é" before or after a keyword
    // blocks it. In "naïve in" the keyword starts at byte 7, because "ï" takes two bytes.
    ExpectMatches(m_language,
                  {
                      {"\xc3\xa9if", 2, false, K, 0, nullptr},       // "éif"
                      {"if\xc3\xa9", 0, false, K, 0, nullptr},       // "ifé"
                      {"na\xc3\xafve in", 7, true, K, 2, "in"},      // "naïve in"
                      {"\xe2\x86\x92int", 3, false, K, 0, nullptr},  // "→int"
                      {"int\xe2\x80\x8b", 0, false, K, 0, nullptr},  // a zero-width space is a word byte too
                  });
}

TEST_F(LanguageFixture, Numbers)
{
    const TokenKind N = TokenKind::Number;
    // A number needs a line start or non-word byte before it and runs over the letters and digits
    // after it, so "12abc" is one 5-byte number. A '.' after digits continues it, as in "3.14",
    // while '+' and '_' end it, so "1.5e+10" gives 4 bytes and then 2.
    ExpectMatches(m_language, {
                                  {"0x1F;", 0, true, N, 4, nullptr},
                                  {"12abc", 0, true, N, 5, nullptr},
                                  {"3.14)", 0, true, N, 4, nullptr},
                                  {"1.5e10", 0, true, N, 6, nullptr},
                                  {"1.5e+10", 0, true, N, 4, nullptr},  // "+" separates
                                  {"1.5e+10", 5, true, N, 2, nullptr},
                                  {"(42)", 1, true, N, 2, nullptr},
                                  {"a-1", 2, true, N, 1, nullptr},
                                  {"1_000", 0, true, N, 1, nullptr},
                                  {"7", 0, true, N, 1, nullptr},
                                  {"0XABCDEFabcdef9 ", 0, true, N, 15, nullptr},
                                  {"x12", 1, false, N, 0, nullptr},
                                  {"v2", 1, false, N, 0, nullptr},
                                  {"\xc3\xa9"
                                   "2",
                                   2, false, N, 0, nullptr},  // "é2"
                                  {".5", 1, false, N, 0, nullptr},
                              });
}

TEST_F(LanguageFixture, StringsUpToTheSameQuote)
{
    const TokenKind S = TokenKind::String;
    // A string starts at a quote that no word byte precedes and ends at the next quote of the same
    // kind, with no escapes. At index 4 of x = "a\"b", the backslash is plain, so the string is
    // the 4 bytes "a\".
    ExpectMatches(m_language, {
                                  {"'a'b", 0, true, S, 3, nullptr},
                                  {"\"abc", 0, true, S, 4, nullptr},  // unclosed: to the end of the line
                                  {"f(\"x\")", 2, true, S, 3, nullptr},
                                  {"\"it's\" x", 0, true, S, 6, nullptr},  // the other quote does not close
                                  {"'say \"hi\"'", 0, true, S, 10, nullptr},
                                  {"\"\"", 0, true, S, 2, nullptr},
                                  {"x = \"a\\\"b\"", 4, true, S, 4, nullptr},  // a backslash does not escape
                                  {"\"a\\\\\" b", 0, true, S, 5, nullptr},
                                  {"it's", 2, false, S, 0, nullptr},  // after a letter: no string
                                  {"x\"a\"", 1, false, S, 0, nullptr},
                              });
}

// Prefixed strings colour from their prefix (Python r b f u and pairs, C and
// C++ L u U u8 and raw strings); a prefix before a multi-line delimiter is text.
TEST_F(LanguageFixture, PrefixedAndRawStrings)
{
    const TokenKind S = TokenKind::String;
    // A prefix counts only at a word start and is part of the length, so rb"x" is 5 bytes. A raw
    // string R"xy( ends only at )xy", so R"xy(a)")xy" runs 12 bytes past the inner )"; an unclosed
    // raw string runs to the line end.
    ExpectMatches(m_language, {
                                  {"r'a\\b' x", 0, true, S, 6, nullptr},
                                  {"rb\"x\" y", 0, true, S, 5, nullptr},
                                  {"f'{a}'", 0, true, S, 6, nullptr},
                                  {"x = b'\\x00'", 4, true, S, 7, nullptr},
                                  {"u8\"\xC3\xA9\";", 0, true, S, 6, nullptr},
                                  {"L'x'", 0, true, S, 4, nullptr},
                                  {"R\"(a\"b)\" x", 0, true, S, 8, nullptr},
                                  {"R\"xy(a)\")xy\";", 0, true, S, 12, nullptr},
                                  {"R\"(open", 0, true, S, 7, nullptr},
                                  {"f'{a}'", 1, false, S, 0, nullptr},  // the quote after the prefix
                                  {"xr'a'", 1, false, S, 0, nullptr},
                                  {"bar'", 0, false, S, 0, nullptr},
                                  {"r\"\"\"doc", 0, false, S, 0, nullptr},
                                  {"r\"\"\"doc", 1, true, TokenKind::MultilineString, 3, "\"\"\""},
                              });
}

// "# define" and "#  include" are the keywords "#define" and "#include".
TEST_F(LanguageFixture, BlanksAfterTheHashOfAKeyword)
{
    // Blanks between '#' and the rest of a keyword are skipped and counted, so "#  include" is 10
    // bytes. The word must still end at a separator, so "# definitely" gives no match, and such a
    // match carries a null text.
    m_language.AddKeyword("#define");
    ExpectMatches(m_language, {
                                  {"# define X", 0, true, K, 8, nullptr},
                                  {"#  include <a>", 0, true, K, 10, nullptr},
                                  {"#\tdefine", 0, true, K, 8, nullptr},
                                  {"# definitely", 0, false, K, 0, nullptr},
                                  {"# ", 0, false, K, 0, nullptr},
                              });
}

TEST_F(LanguageFixture, StringMayHoldNulBytesWhenLengthIsGiven)
{
    // With the explicit length 7, the string runs past the NUL at index 2 to the quote at index 4,
    // 5 bytes in all; starting on the NUL finds nothing.
    const char line[] = {'"', 'a', 0, 'b', '"', ' ', 'x'};
    ExpectMatch(m_language, {line, 0, true, TokenKind::String, 5, nullptr}, sizeof(line));
    ExpectMatch(m_language, {line, 2, false, TokenKind::String, 0, nullptr}, sizeof(line));
}

TEST_F(LanguageFixture, CommentAndStringDelimitersAnywhere)
{
    // Unlike keywords, comment and multi-line delimiters match even inside words. A lone "/" is
    // not "//", and a position past the line end finds nothing.
    ExpectMatches(m_language, {
                                  {"x // if", 2, true, TokenKind::LineComment, 2, "//"},
                                  {"a//b", 1, true, TokenKind::LineComment, 2, "//"},  // inside a word
                                  {"//if", 0, true, TokenKind::LineComment, 2, "//"},
                                  {"x/*y", 1, true, TokenKind::BlockCommentStart, 2, "/*"},
                                  {"y*/x", 1, true, TokenKind::BlockCommentEnd, 2, "*/"},
                                  {"x = \"\"\"doc", 4, true, TokenKind::MultilineString, 3, "\"\"\""},
                                  {"doc\"\"\"", 3, true, TokenKind::MultilineString, 3, "\"\"\""},
                                  {"/", 0, false, K, 0, nullptr},
                                  {"x", 5, false, K, 0, nullptr},  // past the end
                              });
}

TEST_F(LanguageFixture, NumberResultIsSharedAndOverwritten)
{
    // The number result lives in storage that the language reuses: the next MatchAt returns the
    // same pointer, now describing the string, so a caller reads a result before calling again.
    const SyntaxToken* first = m_language.MatchAt("12", 0);
    ASSERT_NE(first, nullptr);
    const SyntaxToken* second = m_language.MatchAt("'abcd'", 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->m_kind, TokenKind::String);
    EXPECT_EQ(second->m_length, 6);
}

TEST_F(LanguageFixture, BlockCommentStateOfALine)
{
    const struct {
        const char* line;
        int state;
    } cases[] = {
        {"/* a */", -1},         {"*/ a /*", 1},       {"/* a", 1},  {"x */", -1},
        {"int x;", 0},           {"// /*", 0},  // a start after the line comment does not count
        {"a /* b */ c /* d", 1}, {"/* a */ b */", -1}, {"/**/", -1}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_language.BlockCommentState(c.line), c.state) << c.line;
}

std::string Repeated(const std::string& piece, size_t bytes)
{
    std::string text;
    while (text.size() < bytes)
        text += piece;
    return text;
}

// Whatever the tokens on a long line, each of the three tokens (line comment,
// block start, block end) is searched through the line about once.
TEST_F(LanguageFixture, BlockCommentStateReadsALongLineInOnePass)
{
    const struct {
        std::string line;
        int state;
    } cases[] = {
        {Repeated("/* x ", 200 * 1024), 1},
        // Overlapping "*/*/": the scan pairs them in threes, and 51200 pairs end open.
        {Repeated("*/", 100 * 1024), 1},
        {Repeated("/* x */ ", 200 * 1024), -1},
        {Repeated("*/ /* ", 200 * 1024) + "// */ /*", -1},
        {"// " + Repeated("/* x ", 200 * 1024), 0},
    };
    for (const auto& c : cases) {
        // The bound of 3 * length + 16 allows about one pass over the line per token. At least
        // length steps shows that the whole line was read.
        int64_t steps = 0;
        int length = static_cast<int>(c.line.size());
        EXPECT_EQ(m_language.BlockCommentState(c.line.c_str(), length, &steps), c.state)
            << c.line.substr(0, 12);
        EXPECT_LE(steps, 3 * static_cast<int64_t>(length) + 16) << c.line.substr(0, 12);
        EXPECT_GE(steps, length) << c.line.substr(0, 12);
    }
}

// The plain reading of the rule: search both tokens again after each one.
int RescanningBlockCommentState(const std::string& line)
{
    size_t lineComment = line.find("//");
    int result = 0;
    size_t at = 0;
    for (;;) {
        size_t start = line.find("/*", at);
        if (start >= lineComment)
            start = std::string::npos;
        size_t end = line.find("*/", at);
        if (start == end)
            return result;
        if (start != std::string::npos && (end == std::string::npos || end < start)) {
            result = 1;
            at = start + 2;
        } else {
            result = -1;
            at = end + 2;
        }
    }
}

// Every line of up to eight characters from "/* x" gives what the plain rule gives.
TEST_F(LanguageFixture, BlockCommentStateAgreesWithRescanningOnAllShortLines)
{
    const char kAlphabet[] = "/* x";
    for (int length = 0; length <= 8; ++length) {
        int count = 1 << (2 * length);
        for (int n = 0; n < count; ++n) {
            std::string line;
            for (int i = 0, rest = n; i < length; ++i, rest >>= 2)
                line += kAlphabet[rest & 3];
            ASSERT_EQ(m_language.BlockCommentState(line.c_str()), RescanningBlockCommentState(line)) << line;
        }
    }
}

TEST(HighlighterLanguage, BlockCommentStateNeedsBothTokens)
{
    // Without an end token the state is 0 whatever the line holds. Without a line comment token,
    // "//" is plain text, so the "<!--" after it still opens.
    HighlighterLanguage noBlock;
    noBlock.SetDelimiter(TokenKind::LineComment, "#");
    noBlock.SetDelimiter(TokenKind::BlockCommentStart, "/*");
    EXPECT_EQ(noBlock.BlockCommentState("/* a"), 0);

    HighlighterLanguage noLineComment;
    noLineComment.SetDelimiter(TokenKind::BlockCommentStart, "<!--");
    noLineComment.SetDelimiter(TokenKind::BlockCommentEnd, "-->");
    EXPECT_EQ(noLineComment.BlockCommentState("// <!-- a"), 1);
    EXPECT_EQ(noLineComment.BlockCommentState("a --> b"), -1);
}

class LookBack : public LanguageFixture {
protected:
    // The callback hands out each earlier line's bytes and length by index from m_lines, which
    // each test fills before asking.
    bool InsideAt(int line)
    {
        return m_language.StartsInsideBlockComment(line, [this](int i, int* length) {
            *length = static_cast<int>(m_lines[i].size());
            return m_lines[i].data();
        });
    }

    std::vector<std::string> m_lines;
};

TEST_F(LookBack, BlockCommentSpansLines)
{
    m_lines = {"int a; /* opens", "still inside", "closes */ int b;", "int c;", "/**/ x /*", "y"};
    const bool expected[] = {false, true, true, false, false, true};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(InsideAt(i), expected[i]) << "line " << i;
}

TEST_F(LookBack, MultiLineStringsSpanLinesAndHideCommentTokens)
{
    m_lines = {"x = \"\"\"first /* not a comment",
               "middle",
               "last\"\"\" y # s = '\"\"\"'",
               "z",
               "s = '/*' + t",
               "u"};
    const bool inString[] = {false, true, true, false, false, false};
    for (int i = 0; i < 6; ++i) {
        HighlighterLanguage::LineState state = m_language.StateAtLine(i, [this](int line, int* length) {
            *length = static_cast<int>(m_lines[line].size());
            return m_lines[line].data();
        });
        EXPECT_EQ(state.inString, inString[i]) << "line " << i;
        EXPECT_FALSE(state.inComment) << "line " << i;
    }
}

TEST_F(LookBack, SeesAtMost200LinesAbove)
{
    m_lines.assign(300, "text");
    m_lines[0] = "/* opened on the first line";
    EXPECT_TRUE(InsideAt(150));
    EXPECT_TRUE(InsideAt(kBlockCommentLookBack));       // line 0 is the 200th line above
    EXPECT_FALSE(InsideAt(kBlockCommentLookBack + 1));  // opened 201 lines above: not seen
    m_lines[120] = "*/";
    EXPECT_FALSE(InsideAt(150));
    m_lines[299] = "/*";
    EXPECT_FALSE(InsideAt(299));  // the line itself is not looked at
}

TEST(HighlighterLanguage, PatternsMatchWholeNamesIgnoringCase)
{
    // Patterns compare against the whole name without regard to case. "*.c" takes any prefix, even
    // an empty one, but the name must end in ".c".
    HighlighterLanguage language;
    language.AddPattern("*.c");
    language.AddPattern("Makefile");
    EXPECT_EQ(language.m_patterns.Size(), 2);
    const struct {
        const char* name;
        bool matches;
    } cases[] = {
        {"main.c", true},       {"MAIN.C", true},       {".c", true},          {"Makefile", true},
        {"makefile", true},     {"main.cc", false},     {"main.c.bak", false}, {"mainxc", false},
        {"Makefile.am", false}, {"GNUmakefile", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(language.DoesPatternMatchFilename(c.name), c.matches) << c.name;
}

TEST(HighlighterLanguage, TabSizeIsOfferedOnlyWhenUsable)
{
    HighlighterLanguage language;
    const struct {
        int stored;
        int offered;
    } cases[] = {{-1, -1}, {0, -1}, {1, 1}, {4, 4}, {20, 20}, {21, -1}};
    for (const auto& c : cases) {
        language.m_tabSize = c.stored;
        EXPECT_EQ(language.GetTabSize(), c.offered) << c.stored;
    }
}

}  // namespace
