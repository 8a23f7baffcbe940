#include "document/HighlighterLanguage.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Keywords, numbers and strings must stand between these. The tab counts as
// the space does, so that tab-indented code is coloured like space-indented.
const char kSeparators[] = " \t()[]{}-=+*&%!|,;:";

// The shared result of number and string matches; matching allocates nothing.
SyntaxToken g_matchResult = {0, nullptr, TokenKind::Number};

SyntaxToken* NewToken(TokenKind kind, const char* text)
{
    return new SyntaxToken{static_cast<int32_t>(strlen(text)), NewStr(text), kind};
}

void DeleteToken(SyntaxToken* token)
{
    if (!token)
        return;
    free(token->m_text);
    delete token;
}

bool StartsWithToken(const char* p, int left, const SyntaxToken* token)
{
    return token && token->m_length <= left && memcmp(p, token->m_text, token->m_length) == 0;
}

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == 'x' || c == 'X' || c == '.' || (c >= 'a' && c <= 'f') ||
           (c >= 'A' && c <= 'F');
}

// Position of the token in the line at or after `from`, or -1.
int FindToken(std::string_view line, int from, const SyntaxToken* token)
{
    size_t at = line.find(std::string_view(token->m_text, token->m_length), from);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

const SyntaxToken* NumberOrStringResult(TokenKind kind, int length)
{
    g_matchResult.m_kind = kind;
    g_matchResult.m_length = length;
    return &g_matchResult;
}

// Length of a string-literal prefix at p: one or two of the letters that mark
// raw, byte, format and wide strings (Python's r b f u rb fr ..., C++'s L u U
// u8 R ...) directly before a quote; 0 when there is none.
int StringPrefixLength(const char* p, int left)
{
    static const char kPrefixLetters[] = "rRbBfFuUlL8";
    if (!strchr(kPrefixLetters, p[0]) || p[0] == '8')
        return 0;
    for (int n = 1; n <= 3 && n < left; ++n) {
        if (p[n] == '"' || p[n] == '\'')
            return n;
        if (!strchr(kPrefixLetters, p[n - 1]) || !strchr(kPrefixLetters, p[n]))
            return 0;
    }
    return 0;
}

// Length of a C++ raw string R"delim( ... )delim" that starts at the quote
// (q), or 0 when q does not open one. Unclosed, it runs to the end of the line.
int RawStringLength(const char* q, int left)
{
    int open = 1;
    while (open < left && open <= 17 && q[open] != '(' && q[open] != ' ' && q[open] != '"' && q[open] != '\\')
        ++open;
    if (open >= left || q[open] != '(')
        return 0;
    std::string closing(1, ')');
    closing.append(q + 1, open - 1).push_back('"');
    std::string_view text(q, left);
    size_t end = text.find(closing, open + 1);
    return end == std::string_view::npos ? left : static_cast<int>(end + closing.size());
}

// Length of a quoted string at q: to the next same quote, both included, or to
// the end of the line when it is not closed.
int QuotedLength(const char* q, int left)
{
    const void* close = memchr(q + 1, *q, left - 1);
    return close ? static_cast<int>(static_cast<const char*>(close) - q) + 1 : left;
}

}  // namespace

HighlighterLanguage::HighlighterLanguage()
    : m_name(NewStr("Unknown")),
      m_tabSize(-1),
      m_tabsAsSpaces(-1),
      m_lineComment(nullptr),
      m_blockCommentStart(nullptr),
      m_blockCommentEnd(nullptr),
      m_multilineString(nullptr)
{
}

HighlighterLanguage::~HighlighterLanguage()
{
    free(m_name);
    for (int i = 0; i < m_patterns.Size(); ++i)
        pcre2_code_free(m_patterns.GetData(i));
    for (LinkedList<SyntaxToken*>& list : m_keywords) {
        for (int i = 0; i < list.Size(); ++i)
            DeleteToken(list.GetData(i));
    }
    DeleteToken(m_lineComment);
    DeleteToken(m_blockCommentStart);
    DeleteToken(m_blockCommentEnd);
    DeleteToken(m_multilineString);
}

void HighlighterLanguage::SetName(const char* name)
{
    free(m_name);
    m_name = NewStr(name);
}

void HighlighterLanguage::AddPattern(const char* pattern)
{
    // "." becomes "\.", "*" becomes ".*", and the whole name must match.
    int size = 2 * static_cast<int>(strlen(pattern)) + 1;
    char* converted = static_cast<char*>(malloc(size + 2));
    converted[0] = '^';
    GlobToRegex(pattern, converted + 1, size);
    strcat(converted, "$");

    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(converted), PCRE2_ZERO_TERMINATED,
                                     PCRE2_CASELESS | PCRE2_DOLLAR_ENDONLY, &error, &errorOffset, nullptr);
    if (FatalAssert(code != nullptr, "PCRE couldn't compile the regular expression '%s'", converted))
        m_patterns.PutDataAtEnd(code);
    free(converted);
}

void HighlighterLanguage::AddKeyword(const char* text)
{
    unsigned char first = static_cast<unsigned char>(text[0]);
    m_keywords[first].PutDataAtEnd(NewToken(TokenKind::Keyword, text));
}

SyntaxToken** HighlighterLanguage::DelimiterSlot(TokenKind kind)
{
    switch (kind) {
    case TokenKind::LineComment:
        return &m_lineComment;
    case TokenKind::BlockCommentStart:
        return &m_blockCommentStart;
    case TokenKind::BlockCommentEnd:
        return &m_blockCommentEnd;
    case TokenKind::MultilineString:
        return &m_multilineString;
    default:
        return nullptr;
    }
}

void HighlighterLanguage::SetDelimiter(TokenKind kind, const char* text)
{
    SyntaxToken** slot = DelimiterSlot(kind);
    FatalAssert(slot != nullptr, "HighlighterLanguage::SetDelimiter given kind %d", static_cast<int>(kind));
    if (!slot || !text[0])
        return;
    DeleteToken(*slot);
    *slot = NewToken(kind, text);
}

// One match record per thread serves every pattern: a record made for each
// match would also allocate the matcher's working memory each time, which
// costs more than the match when thousands of documents are opened.
bool HighlighterLanguage::DoesPatternMatchFilename(const char* name)
{
    thread_local std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> match(
        pcre2_match_data_create(1, nullptr), pcre2_match_data_free);
    PCRE2_SIZE length = strlen(name);
    for (auto* node = m_patterns.First(); node; node = node->next) {
        int result =
            pcre2_match(node->data, reinterpret_cast<PCRE2_SPTR>(name), length, 0, 0, match.get(), nullptr);
        if (result > 0)
            return true;
        if (result != PCRE2_ERROR_NOMATCH)
            DebugOut("HighlighterLanguage::DoesPatternMatchFilename regular expression matching error %d\n",
                     result);
    }
    return false;
}

void HighlighterLanguage::CompilePatternsToMachineCode()
{
    for (auto* node = m_patterns.First(); node; node = node->next)
        pcre2_jit_compile(node->data, PCRE2_JIT_COMPLETE);  // nothing without JIT support
}

bool HighlighterLanguage::IsSeparator(char c)
{
    return c != 0 && strchr(kSeparators, c) != nullptr;
}

const SyntaxToken* HighlighterLanguage::MatchDelimiter(const char* p, int left) const
{
    for (const SyntaxToken* token :
         {m_lineComment, m_blockCommentStart, m_blockCommentEnd, m_multilineString}) {
        if (StartsWithToken(p, left, token))
            return token;
    }
    return nullptr;
}

const SyntaxToken* HighlighterLanguage::MatchKeyword(const char* p, int left) const
{
    const SyntaxToken* exact = MatchExactKeyword(p, left);
    // "# define" is "#define": blanks after a "#" that starts a keyword are skipped.
    if (!exact && *p == '#' && left > 1 && (p[1] == ' ' || p[1] == '\t')) {
        int blanks = 1;
        while (blanks < left && (p[blanks] == ' ' || p[blanks] == '\t'))
            ++blanks;
        if (blanks == left)
            return nullptr;
        std::string joined(1, '#');
        joined.append(p + blanks, left - blanks);
        const SyntaxToken* keyword = MatchExactKeyword(joined.c_str(), static_cast<int>(joined.size()));
        if (keyword && keyword->m_length > 1)
            return NumberOrStringResult(TokenKind::Keyword, keyword->m_length + blanks - 1);
        return nullptr;
    }
    return exact;
}

const SyntaxToken* HighlighterLanguage::MatchExactKeyword(const char* p, int left) const
{
    const LinkedList<SyntaxToken*>& list = m_keywords[static_cast<unsigned char>(*p)];
    for (const LinkedList<SyntaxToken*>::Node* node = list.First(); node; node = node->next) {
        const SyntaxToken* keyword = node->data;
        if (StartsWithToken(p, left, keyword) &&
            (keyword->m_length == left || IsSeparator(p[keyword->m_length])))
            return keyword;
    }
    return nullptr;
}

const SyntaxToken* HighlighterLanguage::MatchAt(const char* line, int length, int pos) const
{
    if (pos < 0 || pos >= length)
        return nullptr;
    const char* p = line + pos;
    int left = length - pos;
    if (const SyntaxToken* delimiter = MatchDelimiter(p, left))
        return delimiter;
    if (pos > 0 && !IsSeparator(line[pos - 1]))
        return nullptr;

    if (*p >= '0' && *p <= '9') {
        int n = 1;
        while (n < left && IsNumberChar(p[n]))
            ++n;
        return NumberOrStringResult(TokenKind::Number, n);
    }
    if (*p == '"' || *p == '\'')
        return NumberOrStringResult(TokenKind::String, QuotedLength(p, left));
    // A prefixed string (r'...', f"...", u8"...", R"(...)") is coloured from its
    // prefix; before a multi-line delimiter the prefix is plain text and the
    // delimiter is found at the quote.
    if (int prefix = StringPrefixLength(p, left)) {
        const char* q = p + prefix;
        if (!StartsWithToken(q, left - prefix, m_multilineString)) {
            int raw = *q == '"' && p[prefix - 1] == 'R' ? RawStringLength(q, left - prefix) : 0;
            return NumberOrStringResult(TokenKind::String,
                                        prefix + (raw ? raw : QuotedLength(q, left - prefix)));
        }
    }
    return MatchKeyword(p, left);
}

const SyntaxToken* HighlighterLanguage::MatchAt(const char* line, int pos) const
{
    return MatchAt(line, static_cast<int>(strlen(line)), pos);
}

int HighlighterLanguage::BlockCommentState(const char* line, int length) const
{
    return BlockCommentState(line, length, nullptr);
}

int HighlighterLanguage::BlockCommentState(const char* line, int length, int64_t* steps) const
{
    if (!m_blockCommentStart || !m_blockCommentEnd)
        return 0;
    std::string_view text(line, length);
    // Each token's next occurrence is searched again only once the scan has
    // passed it, and never again once it is missing, so the line is read about
    // once per token however many openers lack a partner.
    auto find = [&](int from, const SyntaxToken* token) {
        int found = FindToken(text, from, token);
        if (steps)
            *steps += (found < 0 ? length : found + token->m_length) - from;
        return found;
    };
    int lineComment = m_lineComment ? find(0, m_lineComment) : -1;
    int start = find(0, m_blockCommentStart);
    int end = find(0, m_blockCommentEnd);
    int result = 0;
    for (;;) {
        if (lineComment >= 0 && start >= lineComment)
            start = -1;
        if (start == end)
            return result;  // neither, or both at one place
        int at;
        if (start >= 0 && (end < 0 || end < start)) {
            result = 1;
            at = start + m_blockCommentStart->m_length;
        } else {
            result = -1;
            at = end + m_blockCommentEnd->m_length;
        }
        if (start >= 0 && start < at)
            start = find(at, m_blockCommentStart);
        if (end >= 0 && end < at)
            end = find(at, m_blockCommentEnd);
    }
}

int HighlighterLanguage::BlockCommentState(const char* line) const
{
    return BlockCommentState(line, static_cast<int>(strlen(line)));
}

bool HighlighterLanguage::StartsInsideBlockComment(int firstLine, const LineText& lineText) const
{
    return StateAtLine(firstLine, lineText).inComment;
}

void HighlighterLanguage::ScanLine(const char* line, int length, LineState* state) const
{
    // A very long line is judged by its block-comment tokens alone.
    if (length > kLongestScannedLine) {
        int change = BlockCommentState(line, length);
        if (change != 0)
            state->inComment = change > 0;
        return;
    }
    for (int p = 0; p < length;) {
        const SyntaxToken* token = MatchAt(line, length, p);
        if (token && state->inComment && token->m_kind != TokenKind::BlockCommentEnd)
            token = nullptr;
        if (token && state->inString && token->m_kind != TokenKind::MultilineString)
            token = nullptr;
        if (!token || token->m_length <= 0) {
            ++p;
            continue;
        }
        switch (token->m_kind) {
        case TokenKind::LineComment:
            return;
        case TokenKind::BlockCommentStart:
            state->inComment = true;
            break;
        case TokenKind::BlockCommentEnd:
            state->inComment = false;
            break;
        case TokenKind::MultilineString:
            state->inString = !state->inString;
            break;
        default:
            break;
        }
        p += token->m_length;
    }
}

HighlighterLanguage::LineState HighlighterLanguage::StateAtLine(int firstLine, const LineText& lineText) const
{
    LineState state;
    int from = firstLine > kBlockCommentLookBack ? firstLine - kBlockCommentLookBack : 0;
    for (int i = from; i < firstLine; ++i) {
        int length = 0;
        const char* text = lineText(i, &length);
        ScanLine(text, length, &state);
    }
    return state;
}

int HighlighterLanguage::GetTabSize() const
{
    return m_tabSize >= 1 && m_tabSize <= 20 ? m_tabSize : -1;
}
