#include "document/IndentDetection.h"

#include "document/Document.h"

void IndentDetector::AddLine(const char* text, int length)
{
    int spaces = 0;
    while (spaces < length && text[spaces] == ' ')
        ++spaces;
    bool startsWithTab = length > 0 && text[0] == '\t';
    int blanks = spaces;
    while (blanks < length && (text[blanks] == ' ' || text[blanks] == '\t'))
        ++blanks;
    if (blanks == length || text[blanks] == '*')
        return;
    if (startsWithTab) {
        ++m_tabLines;
        return;
    }
    // A single space before text is more often alignment than a level.
    if (spaces > 1)
        ++m_spaceLines;
    if (blanks == spaces) {
        int step = spaces > m_previousSpaces ? spaces - m_previousSpaces : m_previousSpaces - spaces;
        if (step >= 1 && step <= 8)
            ++m_steps[step];
        m_previousSpaces = spaces;
    }
}

IndentStyle IndentDetector::Result() const
{
    IndentStyle style;
    if (m_tabLines == m_spaceLines)
        return style;
    style.known = true;
    style.tabs = m_tabLines > m_spaceLines;
    if (style.tabs)
        return style;
    // The step seen most often (a tie goes to the larger one); steps of one
    // column do not count as levels, so then the width stays unknown.
    int best = 0;
    for (int step = 2; step <= 8; ++step) {
        if (m_steps[step] > 0 && (best == 0 || m_steps[step] >= m_steps[best]))
            best = step;
    }
    style.width = best;
    return style;
}

void Document::DetectIndentationFromText()
{
    m_detectedTabsAsSpaces = -1;
    if (LocalSettingInt("DetectIndentation", 1) == 0)
        return;
    IndentDetector detector;
    int lines =
        GetLineCount() < IndentDetector::kMaxSampleLines ? GetLineCount() : IndentDetector::kMaxSampleLines;
    for (int y = 0; y < lines; ++y)
        detector.AddLine(GetLine(y), GetLineLength(y));
    IndentStyle style = detector.Result();
    if (!style.known)
        return;
    m_detectedTabsAsSpaces = style.tabs ? 0 : 1;
    if (!style.tabs && style.width > 0)
        UseTabSize(style.width);
}
