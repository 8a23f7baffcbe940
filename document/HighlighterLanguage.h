#pragma once
// One language of the syntax highlighter, read from a file of data/syntax: its
// file-name patterns, keywords, comment and multi-line-string delimiters and
// optional tab settings. It finds the token that starts at a position of a line
// and tells what a line does to the block-comment state.
#include "core/LinkedList.h"
#include "document/SyntaxToken.h"

#include <cstdint>
#include <functional>

struct pcre2_real_code_8;

// Lines looked at above the first visible line to find an open block comment
// or multi-line string.
constexpr int kBlockCommentLookBack = 200;

class HighlighterLanguage {
public:
    HighlighterLanguage();
    // Languages of the process-wide list live for the whole run; others (tests)
    // are deleted with everything they own.
    ~HighlighterLanguage();
    HighlighterLanguage(const HighlighterLanguage&) = delete;
    HighlighterLanguage& operator=(const HighlighterLanguage&) = delete;

    void SetName(const char* name);
    // Turns a file-name pattern ("*.c") into an anchored regular expression and
    // compiles it ignoring case; one that does not compile is reported and never
    // matches.
    void AddPattern(const char* pattern);
    void AddKeyword(const char* text);
    // Sets the line-comment, block-comment or multi-line-string token (the kind
    // says which), replacing an earlier one.
    void SetDelimiter(TokenKind kind, const char* text);

    // Whether one of the patterns matches the file name (no directory part).
    bool DoesPatternMatchFilename(const char* name);
    // Compiles the file-name patterns to machine code (where the system
    // allows it): each match is then several times faster.
    void CompilePatternsToMachineCode();

    // The token that starts at byte `pos` of a line of `length` bytes, or null.
    // Number and string results share one record that the next call overwrites.
    const SyntaxToken* MatchAt(const char* line, int length, int pos) const;
    const SyntaxToken* MatchAt(const char* line, int pos) const;

    // 1 when the line leaves a block comment open, -1 when it closes one (or
    // opens and closes), 0 when it has no block-comment token.
    int BlockCommentState(const char* line, int length) const;
    int BlockCommentState(const char* line) const;
    // The same, adding to *steps the bytes its token searches looked at (tests
    // check that a line is read a bounded number of times).
    int BlockCommentState(const char* line, int length, int64_t* steps) const;

    // Gives the text of a line as (pointer, length).
    using LineText = std::function<const char*(int line, int* length)>;
    // Whether `firstLine` starts inside a block comment, judged from at most
    // kBlockCommentLookBack lines above it.
    bool StartsInsideBlockComment(int firstLine, const LineText& lineText) const;

    // What is open where a line starts: a block comment or a multi-line string.
    struct LineState {
        bool inComment = false;
        bool inString = false;
    };
    // Carries the state over one line, token by token as the view colours it:
    // inside a comment only its end counts, inside a string only the delimiter,
    // a line comment ends the line and quoted strings hide what they hold.
    void ScanLine(const char* line, int length, LineState* state) const;
    // The state at the start of `firstLine`, from at most kBlockCommentLookBack
    // lines above it.
    LineState StateAtLine(int firstLine, const LineText& lineText) const;
    // Lines longer than this are judged by their block-comment tokens alone.
    static constexpr int kLongestScannedLine = 1 << 16;

    // The tab size a document can use: the file's value when it is a usable
    // width (1 to 20), else -1 (not set).
    int GetTabSize() const;

    static bool IsSeparator(char c);

    char* m_name;
    LinkedList<pcre2_real_code_8*> m_patterns;
    LinkedList<SyntaxToken*> m_keywords[256];
    int32_t m_tabSize;
    int32_t m_tabsAsSpaces;
    SyntaxToken* m_lineComment;
    SyntaxToken* m_blockCommentStart;
    SyntaxToken* m_blockCommentEnd;
    SyntaxToken* m_multilineString;

private:
    SyntaxToken** DelimiterSlot(TokenKind kind);
    // Which delimiter of the language starts at p, in the order line comment,
    // block start, block end, multi-line string.
    const SyntaxToken* MatchDelimiter(const char* p, int left) const;
    const SyntaxToken* MatchKeyword(const char* p, int left) const;
    // The first keyword that p starts with, followed by a separator or the end.
    const SyntaxToken* MatchExactKeyword(const char* p, int left) const;
};
