// Regular-expression search and bracket matching in a Document.
#include "document/Document.h"

#include <cstdint>
#include <cstdlib>

#include "core/FatalAssert.h"

namespace {

// One match data block, reused while the caller asks for the same number of pairs.
pcre2_match_data* MatchData(int pairs)
{
    static pcre2_match_data* data = nullptr;
    static int dataPairs = 0;
    if (pairs < 1)
        pairs = 1;
    if (data && dataPairs == pairs)
        return data;
    pcre2_match_data_free(data);
    data = pcre2_match_data_create(pairs, nullptr);
    dataPairs = pairs;
    return data;
}

// One pcre2_match; the caller's ovector receives the pairs that fit. Answers
// PCRE2_ERROR_NOMATCH (-1) for no match and the matcher's own error code (below
// -1) when it gave up, for example at its match limit on a pattern that
// backtracks without end: that is the user's pattern, not an internal fault.
int Match(pcre2_code* pattern, const LineText& line, int start, int* ovector, int ovectorSize,
          int* matchStart)
{
    pcre2_match_data* data = MatchData(ovectorSize / 3);
    if (start > line.length)
        start = line.length;
    if (start < 0)
        start = 0;
    int result =
        pcre2_match(pattern, reinterpret_cast<PCRE2_SPTR>(line.Text()), line.length, start, 0, data, nullptr);
    if (result < 0)
        return result;
    PCRE2_SIZE* pairs = pcre2_get_ovector_pointer(data);
    int count = static_cast<int>(pcre2_get_ovector_count(data));
    for (int i = 0; i < 2 * count && i < ovectorSize; ++i)
        ovector[i] = pairs[i] == PCRE2_UNSET ? -1 : static_cast<int>(pairs[i]);
    *matchStart = static_cast<int>(pairs[0]);
    return result;
}

}

int Document::FindInLine(pcre2_code* pattern, int line, int start, bool backwards, int* ovector,
                         int ovectorSize)
{
    LineText text = Line(line);
    int matchStart = 0;
    if (!backwards)
        return Match(pattern, text, start, ovector, ovectorSize, &matchStart);

    // Walk the matches from the line's start; the last one that starts before
    // `start` is searched once more so that the ovector describes it.
    int found = -1;
    int offset = 0;
    int result;
    while ((result = Match(pattern, text, offset, ovector, ovectorSize, &matchStart)) >= 0 &&
           matchStart < start) {
        found = offset;
        offset = matchStart + 1;
        if (offset > text.length)
            break;
    }
    if (result < PCRE2_ERROR_NOMATCH)
        return result;
    if (found < 0)
        return result >= 0 ? 0 : -1;
    return Match(pattern, text, found, ovector, ovectorSize, &matchStart);
}

int Document::FindInDocument(pcre2_code* pattern, int x, int y, bool backwards, int* ovector, int ovectorSize,
                             int* lineFound)
{
    // Many lines are searched with the same pattern: compile it to machine code
    // (does nothing when JIT is unavailable or already done).
    pcre2_jit_compile(pattern, PCRE2_JIT_COMPLETE);
    int step = backwards ? -1 : 1;
    for (int line = y; line >= 0 && line < m_lines.Size(); line += step) {
        int start = line == y && x != -1 ? x : (backwards ? Line(line).length : 0);
        int result = FindInLine(pattern, line, start, backwards, ovector, ovectorSize);
        if (result > 0) {
            *lineFound = line;
            return result;
        }
        if (result < PCRE2_ERROR_NOMATCH)
            return result;
    }
    return 0;
}

bool Document::FindMatchingBrace(int x, int y, int maxLines, int* foundX, int* foundY, int maxBytes)
{
    if (y < 0 || y >= m_lines.Size()) {
        FatalAssert(false, "Document::FindMathingBrace: Line %d doesn't exist", y);
        return false;
    }
    if (x < 0 || x >= Line(y).length) {
        FatalAssert(false, "Document::FindMatchingBrace: String index %d out of bounds", x);
        return false;
    }
    static const char kOpen[] = "([{";
    static const char kClose[] = ")]}";
    char start = CharAt(x, y);
    char partner = 0;
    bool forwards = false;
    for (int i = 0; i < 3; ++i) {
        if (start == kOpen[i]) {
            partner = kClose[i];
            forwards = true;
        } else if (start == kClose[i]) {
            partner = kOpen[i];
        }
    }
    if (!partner) {
        FatalAssert(false, "Document::FindMatchingBrace: start position does not contain a brace");
        start = ')';
        partner = '(';
    }

    int depth = 0;
    int step = forwards ? 1 : -1;
    int64_t budget = maxBytes;
    m_lastBraceSteps = 0;
    for (int line = y, scanned = 0; line >= 0 && line < m_lines.Size() && scanned < maxLines && budget > 0;
         line += step, ++scanned) {
        LineText text = Line(line);
        int i = line == y ? x : (forwards ? 0 : text.length - 1);
        int end = forwards ? text.length : -1;
        if (std::abs(static_cast<int64_t>(end) - i) > budget)
            end = static_cast<int>(i + step * budget);
        budget -= std::abs(static_cast<int64_t>(end) - i) + 1;
        m_lastBraceSteps += std::abs(static_cast<int64_t>(end) - i);
        for (; i != end; i += step) {
            char ch = text.Text()[i];
            if (ch == start) {
                ++depth;
            } else if (ch == partner && --depth == 0) {
                *foundX = i;
                *foundY = line;
                return true;
            }
        }
    }
    return false;
}
