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
#include <cstdlib>
#include <cstring>

namespace {

// A growing heap string for the expanded replacement.
struct Builder {
    char* text = nullptr;
    int length = 0;
    int capacity = 0;

    void Append(const char* bytes, int count)
    {
        if (length + count + 1 > capacity) {
            capacity = (length + count + 1) * 2;
            text = static_cast<char*>(std::realloc(text, capacity));
        }
        std::memcpy(text + length, bytes, count);
        length += count;
        text[length] = 0;
    }
};

}  // namespace

void FindBar::FreeRegex()
{
    pcre2_code_free(m_regex);
    m_regex = nullptr;
}

bool FindBar::CompilePattern()
{
    FreeRegex();
    const char* text = m_findBox->GetText();
    char* escaped = m_regExp->m_isOn ? NewStr(text) : EscapeRegexChars(text);
    Builder pattern;
    if (m_wholeWord->m_isOn)
        pattern.Append("\\b", 2);
    pattern.Append(escaped, static_cast<int>(std::strlen(escaped)));
    if (m_wholeWord->m_isOn)
        pattern.Append("\\b", 2);
    std::free(escaped);
    // Documents are UTF-8: letters beyond ASCII match ignoring case and count
    // as word characters, and bytes that are not UTF-8 simply never match.
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (!m_matchCase->m_isOn)
        options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    m_regex = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.text ? pattern.text : ""), pattern.length,
                            options, &error, &offset, nullptr);
    std::free(pattern.text);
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
    Builder out;
    out.Append("", 0);
    for (const char* p = text; *p;) {
        if (p[0] != '\\' || !std::isdigit(static_cast<unsigned char>(p[1]))) {
            out.Append(p++, 1);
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
            out.Append(line + start, end - start);
    }
    return out.text;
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
    if (count > 0)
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
    m_search.Start(m_pathBox->GetText(), m_filterBox->GetText(), m_regex, replacement);
}

void FindBar::StopSearch()
{
    // Whatever the mode is now: a search started in mode 2 or 3 must stay stoppable.
    if (m_search.IsRunning())
        m_search.Stop();
}
