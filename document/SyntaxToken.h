#pragma once
// A token of a highlighting language (keyword, comment or string delimiter), or
// the result of matching a number or a quoted string in a line.
#include <cstdint>

enum class TokenKind : int32_t {
    LineComment = 0,
    BlockCommentStart = 1,
    BlockCommentEnd = 2,
    Keyword = 3,
    Number = 4,
    String = 5,
    MultilineString = 6,
};

struct SyntaxToken {
    int32_t m_length;  // characters the token covers
    char* m_text;      // heap string; null for number and string results
    TokenKind m_kind;
};
