#pragma once
// The search in files looks at a whole file at once with a second copy of the
// pattern, compiled so that "^" and "$" match at every line end, and then asks
// the line's own pattern about each line where that copy found a match. This is
// sound only when every match within one line is also a match in the whole
// text, so patterns with lookarounds, atomic groups, possessive quantifiers,
// subject anchors, back-references, verbs or classes that can run across a line
// end are left to the line-by-line search.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

// Whether the pattern text only uses constructs that see the same thing in a
// line and in the whole text around it.
bool IsWholeFileSafe(const char* pattern);

// Whether a match of the pattern within a line ending in CR LF is still a
// match in the whole text, where the CR stands before the line end: true
// unless the pattern has a "$", which in the line matches before the CR.
bool IsWholeFileSafeWithCr(const char* pattern);

// The whole-text copy of a pattern compiled (from that text) as lineRegex was,
// JIT-compiled; null when the pattern is not safe for it or does not compile.
pcre2_code* CompileWholeFilePattern(const char* pattern, const pcre2_code* lineRegex);
