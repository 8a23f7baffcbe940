/*
 * Tests TextFileReader's line reading and tokenising: default and replaced separators, '#'
 * comments and the escaped '\#', double quotes, CRLF endings, a last line without a line feed,
 * buffer growth, line counts and embedded NUL bytes. The free helper TokensOf writes one text to a
 * temp file, reads its first line and drains every token, and the TokenCase tables feed it
 * expected results. The TextReaderFile fixture keeps one reader alive across several ReadLine
 * calls. Tests that expect a fatal-assert report reset the shared counter before and after, so
 * counts stay per test.
 */
#include "platform/TextReader.h"

#include "core/FatalAssert.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;

// Every token of the first line of `text`, checking TokenAvailable on the way.
Tokens TokensOf(const TempDir& dir, const std::string& text, const char* separators)
{
    // Each call overwrites the same file in the shared folder, so the cases run one after another
    // on one path.
    std::string path = dir.File("tokens.txt");
    WriteFile(path, text);
    TextFileReader reader(path.c_str());
    EXPECT_TRUE(reader.IsOpen());
    // A null pointer keeps the default separators, which the table shows include space, tab, comma
    // and colon.
    if (separators)
        reader.SetSeparators(separators);
    Tokens tokens;
    // Only an empty file has no first line: "\n" still yields a line, just with no tokens.
    if (!reader.ReadLine())
        return tokens;
    for (;;) {
        // TokenAvailable is asked before each NextToken so both are checked at the same position;
        // after "d" in "d  \n", for example, it must already say false despite the trailing
        // spaces.
        bool available = reader.TokenAvailable();
        char* token = reader.NextToken();
        EXPECT_EQ(available, token != nullptr) << text;
        if (!token)
            break;
        tokens.push_back(token);
    }
    // Once the tokens run out, a further call must keep returning null instead of reading past the
    // line.
    EXPECT_EQ(reader.NextToken(), nullptr);
    return tokens;
}

// One table row: input text, an optional separator set that replaces the defaults, and the tokens
// expected from its first line.
struct TokenCase {
    const char* text;
    const char* separators;  // null: the default ones
    Tokens tokens;
};

}  // namespace

TEST(TextReader, SplitsLinesIntoTokens)
{
    // Runs of separators never yield empty tokens. A custom set replaces the defaults entirely, so
    // with "," alone " 12" keeps its space. Quoted text stays one token with its quotes, while an
    // escaped quote starts nothing. In the last row only the first 15 characters "0123456789abcde"
    // count as separators, so 'f' survives as the only token of "1f2e3".
    const TokenCase cases[] = {
        {"  a,b:c\td  \n", nullptr, {"a", "b", "c", "d"}},
        {"a,,,b::c\n", nullptr, {"a", "b", "c"}},
        {"# only a comment\n", nullptr, {}},
        {"\n", nullptr, {}},
        {" \t,: \n", nullptr, {}},
        {"key = x # note\n", nullptr, {"key", "=", "x"}},
        {"key = x # note\n", " \t=", {"key", "x"}},
        {"notes\\#1.txt, 12\n", ",", {"notes #1.txt", " 12"}},
        {"\\#start\n", nullptr, {"#start"}},
        {"label = \"File Open\" x\n", nullptr, {"label", "=", "\"File Open\"", "x"}},
        {"label = \"File Open\" x\n", " \t=", {"label", "\"File Open\"", "x"}},
        {"\"at start\" next\n", nullptr, {"\"at start\"", "next"}},
        {"\"ab\"cd\n", nullptr, {"\"ab\"", "d"}},
        {"x \"y\"\n", nullptr, {"x", "\"y\""}},
        {"say \\\"hi there\\\"\n", nullptr, {"say", "\\\"hi", "there\\\""}},
        {"\"never closed, at all\n", nullptr, {"\"never closed, at all"}},
        {"a \"b # c\" d\n", nullptr, {"a", "\"b "}},  // "#" ends the line even inside quotes
        {"1f2e3\n", "0123456789abcdefXYZ", {"f"}},    // only 15 separators are taken
    };
    // One folder serves every case because TokensOf rewrites the same file each time.
    TempDir dir;
    for (const TokenCase& c : cases)
        EXPECT_EQ(TokensOf(dir, c.text, c.separators), c.tokens) << c.text;
}

namespace {

// Readers of files written into a fresh folder.
class TextReaderFile : public testing::Test {
protected:
    // Writes the text, then replaces any earlier reader, so the returned reference is valid only
    // until the next Open or the end of the test.
    TextFileReader& Open(const std::string& text)
    {
        WriteFile(m_path, text);
        m_reader = std::make_unique<TextFileReader>(m_path.c_str());
        EXPECT_TRUE(m_reader->IsOpen());
        return *m_reader;
    }

    TempDir m_dir;
    // Declared after m_dir, so the folder already exists when this path is built.
    std::string m_path = m_dir.File("reader.txt");
    // Held by pointer so Open can create the reader after the file is written, and the reader
    // lives on after Open returns.
    std::unique_ptr<TextFileReader> m_reader;
};

}  // namespace

TEST_F(TextReaderFile, LastLineWithoutLineFeedIsDelivered)
{
    // Mixes a CRLF ending with a final line that has no line feed at all.
    TextFileReader& reader = Open("first\r\nsecond line");
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_STREQ(reader.NextToken(), "first");  // no carriage return left in it
    EXPECT_EQ(reader.NextToken(), nullptr);
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_STREQ(reader.NextToken(), "second");
    EXPECT_STREQ(reader.NextToken(), "line");
    // After the unterminated last line has been delivered, there is nothing more to read.
    EXPECT_FALSE(reader.ReadLine());
}

TEST_F(TextReaderFile, EmptyFileHasNoLines)
{
    TextFileReader& reader = Open("");
    EXPECT_FALSE(reader.ReadLine());
    // Without a line read, there are no tokens either.
    EXPECT_EQ(reader.NextToken(), nullptr);
}

TEST_F(TextReaderFile, MissingFileIsNotOpen)
{
    // A path in the fresh folder that is never written.
    std::string path = m_dir.File("missing.txt");
    TextFileReader reader(path.c_str());
    EXPECT_FALSE(reader.IsOpen());
    // The name is kept even when opening failed, so it can still be reported.
    EXPECT_EQ(reader.GetFilename(), path);
    EXPECT_FALSE(reader.ReadLine());
}

TEST_F(TextReaderFile, CountsLines)
{
    TextFileReader& reader = Open("1\n\n# three\n4\n5\n6\nseven\n8\n");
    for (int line = 1; line <= 7; ++line)
        ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetLineNumber(), 7);
    EXPECT_STREQ(reader.NextToken(), "seven");
}

TEST_F(TextReaderFile, LongLinesGrowTheBuffer)
{
    // The first line is 307 bytes with its CRLF and must end with a 512-byte buffer; short lines
    // leave it at 128, as the NUL test below shows.
    std::string word(300, 'w');
    TextFileReader& reader = Open(word + " tail\r\nnext\n");
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetCapacity(), 512);
    EXPECT_EQ(reader.NextToken(), word);
    EXPECT_STREQ(reader.NextToken(), "tail");
    EXPECT_EQ(reader.NextToken(), nullptr);
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_STREQ(reader.NextToken(), "next");
    // The long line still counts as a single line.
    EXPECT_EQ(reader.GetLineNumber(), 2);
}

TEST_F(TextReaderFile, LineBeyond65536CharactersIsReportedAndStillRead)
{
    // Clears earlier reports so the expected count comes only from this line.
    ResetFatalAssertForTests();
    std::string word(70000, 'h');
    TextFileReader& reader = Open(word + "\nafter\n");
    ASSERT_TRUE(reader.ReadLine());
    // The over-long line is reported exactly once, yet its 70000-character token comes back whole.
    EXPECT_EQ(FatalAssertFailureCount(), 1);
    EXPECT_EQ(reader.NextToken(), word);
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_STREQ(reader.NextToken(), "after");
    // Leaves the counter clean for the tests that follow.
    ResetFatalAssertForTests();
}

// NUL bytes separate tokens like separators do (even inside quotes) and never
// end the line: lines are measured by the bytes read.
TEST(TextReader, NulBytesEndTokensOnly)
{
    using namespace std::string_literals;
    // std::string keeps the embedded NULs that a plain C literal would cut short.
    struct NulCase {
        std::string text;
        Tokens tokens;
    };
    // Leading and repeated NULs vanish like separators, 300 of them included. A NUL inside a quote
    // splits it, and the rest of that line comes back as one token. A NUL before '#' does not stop
    // the comment. The CR after a NUL is still stripped.
    const NulCase cases[] = {
        {"\0"s, {}},
        {"\0\0\n"s, {}},
        {"a\0b c\n"s, {"a", "b", "c"}},
        {"\0key=x\0\0, y\0\n"s, {"key=x", "y"}},
        {"a\"b\0c\" d\n"s, {"a\"b", "c\" d"}},
        {"a\0# comment\0b\n"s, {"a"}},
        {"x\0\r\n"s, {"x"}},
        {std::string(300, '\0') + "tail\n", {"tail"}},
    };
    TempDir dir;
    for (const NulCase& c : cases)
        EXPECT_EQ(TokensOf(dir, c.text, nullptr), c.tokens) << testing::PrintToString(c.text);
}

TEST_F(TextReaderFile, LinesWithNulBytesKeepTheBufferSizeAndTheLineCount)
{
    ResetFatalAssertForTests();
    std::string text;
    // Forty 3-byte lines "a", NUL, line feed, then a last line without a line feed.
    for (int line = 0; line < 40; ++line)
        text += std::string("a\0", 2) + "\n";
    TextFileReader& reader = Open(text + "last");
    for (int line = 1; line <= 40; ++line) {
        ASSERT_TRUE(reader.ReadLine());
        EXPECT_EQ(reader.GetLineNumber(), line);
        EXPECT_STREQ(reader.NextToken(), "a");
        EXPECT_EQ(reader.NextToken(), nullptr);
    }
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_STREQ(reader.NextToken(), "last");
    EXPECT_FALSE(reader.ReadLine());
    // Because lines are measured by the bytes read, a NUL never looks like a cut-off line, so the
    // buffer keeps its 128 bytes and nothing is reported.
    EXPECT_EQ(reader.GetCapacity(), 128);
    EXPECT_EQ(FatalAssertFailureCount(), 0);
    ResetFatalAssertForTests();
}
