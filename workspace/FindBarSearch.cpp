// The find bar's searches: the pattern, find next, replace, replace all with
// back-references, and the start and stop of a search in files.
#include "workspace/FindBar.h"

#include "core/StringHelpers.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "core/Utf8Text.h"
#include "gui/EditBox.h"
#include "gui/Toggle.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The pattern of the Find box: its text as a regular expression or escaped,
// between word boundaries for "Whole word only". A heap string.
char* PatternText(const char* text, bool regExp, bool wholeWord)
{
    char* escaped = regExp ? NewStr(text) : EscapeRegexChars(text);
    const char* boundary = wholeWord ? "\\b" : "";
    char* pattern = NewStrJoin(boundary, escaped, boundary);
    std::free(escaped);
    return pattern;
}

}  // namespace

void FindBar::FreeRegex()
{
    pcre2_code_free(m_regex);
    m_regex = nullptr;
}

bool FindBar::CompilePattern()
{
    FreeRegex();
    char* pattern = PatternText(m_findBox->GetText(), m_regExp->m_isOn, m_wholeWord->m_isOn);
    // Documents are UTF-8: letters beyond ASCII match ignoring case and count
    // as word characters, and bytes that are not UTF-8 simply never match.
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (!m_matchCase->m_isOn)
        options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    m_regex = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, options, &error,
                            &offset, nullptr);
    std::free(pattern);
    if (!m_regex) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof(message));
        ShowStatus(false, "Regular expression compilation failed at offset %d: %s", static_cast<int>(offset),
                   reinterpret_cast<const char*>(message));
        return false;
    }
    return true;
}

void FindBar::SelectMatch(Document* document, int line)
{
    document->SetCursor(m_ovector[0], line, false);
    document->SetCursor(m_ovector[1], line, true);
}

// The matcher gave up on the pattern (match limit, JIT stack, ...): the user's
// pattern is at fault, so this is shown and the search ends there.
int FindBar::ReportMatchError(int code)
{
    PCRE2_UCHAR message[256];
    if (pcre2_get_error_message(code, message, sizeof(message)) < 0)
        snprintf(reinterpret_cast<char*>(message), sizeof(message), "error %d", code);
    ShowStatus(true, "Search stopped: %s", reinterpret_cast<const char*>(message));
    return code;
}

int FindBar::FindInDoc()
{
    if (m_mode > 1 || !CompilePattern())
        return 0;
    DocView* view = CurrentView();
    if (!view)
        return 0;
    Document* document = view->GetDocument();
    bool backwards = m_backwards->m_isOn;
    int x = document->m_cursorX, y = document->m_cursorY;
    int x1, y1, x2, y2;
    if (document->GetSelection(&x1, &y1, &x2, &y2)) {
        x = backwards ? x1 : x2;
        y = backwards ? y1 : y2;
    }
    int line = 0;
    int r = document->FindInDocument(m_regex, x, y, backwards, m_ovector, kOvectorSize, &line);
    if (r < PCRE2_ERROR_NOMATCH)
        return ReportMatchError(r);
    if (r <= 0) {
        ShowStatus(false, "Search wrapped");
        if (backwards)
            document->SetCursor(INT_MAX, INT_MAX, false);
        else
            document->SetCursor(0, 0, false);
        // From the document's very start (or end) the first search already covered everything.
        bool coveredAll = x == document->m_cursorX && y == document->m_cursorY;
        if (!coveredAll)
            r = document->FindInDocument(m_regex, document->m_cursorX, document->m_cursorY, backwards,
                                         m_ovector, kOvectorSize, &line);
        if (r < PCRE2_ERROR_NOMATCH)
            return ReportMatchError(r);
        if (r <= 0) {
            ShowStatus(false, "No match found");
            return r;
        }
    }
    SelectMatch(document, line);
    view->SetScrollMargin(0.3f);
    return r;
}

char* FindBar::ExpandReplacement(const char* text, int r, const char* line)
{
    std::string out;
    for (const char* p = text; *p;) {
        if (p[0] != '\\' || !std::isdigit(static_cast<unsigned char>(p[1]))) {
            out.append(p++, 1);
            continue;
        }
        int n = std::atoi(p + 1);
        for (++p; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        }
        if (n >= r || n >= kOvectorSize / 3) {
            ShowStatus(true, "Regular expression didn't capture enough substrings for \\%d to be valid", n);
            continue;
        }
        int start = m_ovector[2 * n];
        int end = m_ovector[2 * n + 1];
        if (start >= 0 && end > start)
            out.append(line + start, end - start);
    }
    return NewStrN(out.data(), static_cast<int>(out.size()));
}

int FindBar::ReplaceSelectedMatch(Document* document, int r, int line)
{
    char* replacement = ExpandReplacement(m_replaceBox->GetText(), r, document->GetLine(line));
    int length = static_cast<int>(std::strlen(replacement));
    // An empty selection would make DeleteSelection delete the character at the cursor.
    if (m_ovector[1] > m_ovector[0])
        document->DeleteSelection();
    else
        document->SetCursor(m_ovector[0], line, false);
    bool columnMode = document->m_columnMode;
    document->m_columnMode = false;
    document->InsertText(replacement);
    document->m_columnMode = columnMode;
    std::free(replacement);
    return length;
}

void FindBar::ReplaceInDoc()
{
    Document* document = m_mode == 1 ? CurrentDocument() : nullptr;
    if (!document)
        return;
    int x1, y1, x2, y2;
    bool hadSelection = document->GetSelection(&x1, &y1, &x2, &y2);
    if (hadSelection)
        document->SetCursor(x1, y1, false);
    int r = FindInDoc();
    if (r <= 0)
        return;
    int nx1, ny1, nx2, ny2;
    if (!hadSelection || !document->GetSelection(&nx1, &ny1, &nx2, &ny2) || nx1 != x1 || ny1 != y1 ||
        nx2 != x2 || ny2 != y2)
        return;
    bool opened = !document->m_inUndoGroup;
    if (opened)
        document->BeginUndoGroup();
    ReplaceSelectedMatch(document, r, ny1);
    if (opened)
        document->EndUndoGroup();
    FindInDoc();
}

void FindBar::ReplaceAllInDoc()
{
    Document* document = m_mode == 1 ? CurrentDocument() : nullptr;
    if (!document || !CompilePattern())
        return;
    int cursorX = document->m_cursorX, cursorY = document->m_cursorY;
    document->SetCursor(0, 0, false);
    bool opened = !document->m_inUndoGroup;
    if (opened)
        document->BeginUndoGroup();
    int count = 0;
    int x = 0, line = 0;
    int r;
    while ((r = document->FindInDocument(m_regex, x, line, false, m_ovector, kOvectorSize, &line)) >= 1) {
        SelectMatch(document, line);
        int start = m_ovector[0];
        bool empty = m_ovector[1] == start;
        x = start + ReplaceSelectedMatch(document, r, line);
        ++count;
        if (!empty)
            continue;
        // An empty match would be found again at the same place: step over one character.
        int length = document->GetLineLength(line);
        if (x < length) {
            x += Utf8CharLength(document->GetLine(line), length, x);
        } else if (line + 1 < document->GetLineCount()) {
            x = 0;
            ++line;
        } else {
            break;
        }
    }
    if (opened)
        document->EndUndoGroup();
    if (r < PCRE2_ERROR_NOMATCH)
        ReportMatchError(r);
    else if (count > 0)
        ShowStatus(false, "%d replacements made", count);
    else
        ShowStatus(false, "No match found");
    document->SetCursor(cursorX, cursorY, false);
}

void FindBar::FindInFiles()
{
    if (m_mode < 2 || m_search.IsRunning() || !CompilePattern())
        return;
    const char* replacement = m_mode == 3 ? m_replaceBox->GetText() : nullptr;
    char* pattern = PatternText(m_findBox->GetText(), m_regExp->m_isOn, m_wholeWord->m_isOn);
    m_search.Start(m_pathBox->GetText(), m_filterBox->GetText(), m_regex, replacement, pattern);
    std::free(pattern);
}

void FindBar::StopSearch()
{
    // Whatever the mode is now: a search started in mode 2 or 3 must stay stoppable.
    if (m_search.IsRunning())
        m_search.Stop();
}
