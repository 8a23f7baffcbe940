#include "document/HighlighterLanguage.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdlib>
#include <cstring>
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
    FatalAssert(code != nullptr, "PCRE couldn't compile the regular expression '%s'", converted);
    if (code)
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

bool HighlighterLanguage::DoesPatternMatchFilename(const char* name)
{
    pcre2_match_data* match = pcre2_match_data_create(1, nullptr);
    bool found = false;
    for (int i = 0; i < m_patterns.Size() && !found; ++i) {
        int result = pcre2_match(m_patterns.GetData(i), reinterpret_cast<PCRE2_SPTR>(name), strlen(name), 0,
                                 0, match, nullptr);
        if (result <= 0 && result != PCRE2_ERROR_NOMATCH)
            DebugOut("HighlighterLanguage::DoesPatternMatchFilename regular expression matching error %d\n",
                     result);
        found = result > 0;
    }
    pcre2_match_data_free(match);
    return found;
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
    if (*p == '"' || *p == '\'') {
        // Up to the same quote, or to the end of the line when it is not closed.
        const void* close = memchr(p + 1, *p, left - 1);
        int n = close ? static_cast<int>(static_cast<const char*>(close) - p) + 1 : left;
        return NumberOrStringResult(TokenKind::String, n);
    }
    return MatchKeyword(p, left);
}

const SyntaxToken* HighlighterLanguage::MatchAt(const char* line, int pos) const
{
    return MatchAt(line, static_cast<int>(strlen(line)), pos);
}

int HighlighterLanguage::BlockCommentState(const char* line, int length) const
{
    if (!m_blockCommentStart || !m_blockCommentEnd)
        return 0;
    std::string_view text(line, length);
    int lineComment = m_lineComment ? FindToken(text, 0, m_lineComment) : -1;
    int result = 0;
    int at = 0;
    for (;;) {
        int start = FindToken(text, at, m_blockCommentStart);
        if (lineComment >= 0 && start >= lineComment)
            start = -1;
        int end = FindToken(text, at, m_blockCommentEnd);
        if (start == end)
            return result;  // neither, or both at one place
        if (start >= 0 && (end < 0 || end < start)) {
            result = 1;
            at = start + m_blockCommentStart->m_length;
        } else {
            result = -1;
            at = end + m_blockCommentEnd->m_length;
        }
    }
}

int HighlighterLanguage::BlockCommentState(const char* line) const
{
    return BlockCommentState(line, static_cast<int>(strlen(line)));
}

bool HighlighterLanguage::StartsInsideBlockComment(int firstLine, const LineText& lineText) const
{
    bool inside = false;
    int from = firstLine > kBlockCommentLookBack ? firstLine - kBlockCommentLookBack : 0;
    for (int i = from; i < firstLine; ++i) {
        int length = 0;
        const char* text = lineText(i, &length);
        int state = BlockCommentState(text, length);
        if (state != 0)
            inside = state > 0;
    }
    return inside;
}

int HighlighterLanguage::GetTabSize() const
{
    return m_tabSize >= 1 && m_tabSize <= 20 ? m_tabSize : -1;
}
