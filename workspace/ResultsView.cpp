// The results view's line model, cursor, selection, commands and the jump to a
// linked file. Input and drawing are in ResultsViewFrame.cpp.
#include "workspace/ResultsView.h"

#include "core/Clock.h"
#include "core/CommandReceiver.h"
#include "platform/ConfigFile.h"
#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "core/Utf8Text.h"
#include "gui/GuiManager.h"
#include "gui/HScrollBar.h"
#include "gui/IconButton.h"
#include "gui/StatusBar.h"
#include "gui/TextCaret.h"
#include "gui/VScrollBar.h"
#include "platform/Clipboard.h"
#include "platform/Font.h"
#include "platform/Paths.h"
#include "workspace/DocViewManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int kDefaultTabSize = 4;

ResultLine* NewResultLine(const char* text, int length)
{
    ResultLine* line = new ResultLine;
    line->m_text = NewStrN(text, length);
    line->m_fileIndex = -1;
    line->m_line = -1;
    return line;
}

// Copies text into out with runs of spaces and tabs made one space and CR and LF
// left out; answers the length written (out holds strlen(text) + 1 bytes).
int CollapseBlanks(const char* text, char* out)
{
    int length = 0;
    bool inBlank = false;
    for (const char* p = text; *p; ++p) {
        char ch = *p;
        if (ch == '\r' || ch == '\n')
            continue;
        bool blank = ch == ' ' || ch == '\t';
        if (blank && inBlank)
            continue;
        inBlank = blank;
        out[length++] = blank ? ' ' : ch;
    }
    out[length] = 0;
    return length;
}

}  // namespace

ResultsView::ResultsView(const char* name, GuiWindow* owner) : GuiWindow(name, owner, 20, 20)
{
    m_expandBuffer[0] = 0;
    m_lines.PutDataAtEnd(NewResultLine("", 0));
    ReadTabSize();
    m_lineHeight = g_mainFont && g_mainFont->GetHeight() > 0 ? g_mainFont->GetHeight() : 13;
    m_closeGadget =
        FindIconTexture("close_16x16.bmp") ? new IconButton("Close", "close_16x16.bmp", this) : nullptr;
    m_hScrollBar = new HScrollBar(this);
    m_vScrollBar = new VScrollBar(this);
    m_vScrollBar->m_arrowSpeed = 30 * (g_propFont ? g_propFont->GetHeight() : m_lineHeight);
    m_textWidth = m_width - m_vScrollBar->m_width;
}

ResultsView::~ResultsView()
{
    FreeLines();
    delete m_closeGadget;
    delete m_hScrollBar;
    delete m_vScrollBar;
}

void ResultsView::FreeLines()
{
    m_firstNode = nullptr;
    m_firstNodeIndex = -1;
    while (m_lines.Size() > 0) {
        ResultLine* line = m_lines.GetData(m_lines.Size() - 1);
        m_lines.RemoveData(m_lines.Size() - 1);
        std::free(line->m_text);
        delete line;
    }
    m_files.EmptyAndDelete();
}

void ResultsView::Clear()
{
    FreeLines();
    m_lines.PutDataAtEnd(NewResultLine("", 0));
    m_selecting = false;
    SetCursor(0, 0, false);
}

void ResultsView::AppendLine(const char* text, const char* path, int line)
{
    if (!text)
        text = "";
    char* collapsed = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    int length = CollapseBlanks(text, collapsed);
    ResultLine* result = NewResultLine(collapsed, length);
    std::free(collapsed);
    if (path) {
        // File identity is exact on Linux: "a.c" and "A.c" are different files.
        if (m_files.Size() == 0 || std::strcmp(m_files.Last()->data, path) != 0)
            m_files.PutDataAtEnd(NewStr(path));
        result->m_fileIndex = m_files.Size() - 1;
        result->m_line = line > 0 ? line - 1 : line;
    }
    m_lines.PutDataAtEnd(result);
}

const char* ResultsView::LineText(int index)
{
    ResultLine* line = Line(index);
    return line ? line->m_text : nullptr;
}

const char* ResultsView::LinePath(int index)
{
    ResultLine* line = Line(index);
    if (!line || line->m_fileIndex < 0)
        return nullptr;
    // The file of a line is nearly always the last entry (results arrive in order).
    if (line->m_fileIndex == m_files.Size() - 1)
        return m_files.Last()->data;
    return m_files.GetData(line->m_fileIndex);
}

int ResultsView::LinkedLine(int index)
{
    ResultLine* line = Line(index);
    return line && line->m_fileIndex >= 0 ? line->m_line : -1;
}

int ResultsView::LineLength(int index)
{
    ResultLine* line = Line(index);
    return line ? static_cast<int>(std::strlen(line->m_text)) : 0;
}

void ResultsView::ReadTabSize()
{
    int size = g_localSettings ? g_localSettings->GetInt("TabSize", kDefaultTabSize) : kDefaultTabSize;
    if (size < 1 || size > 20) {
        std::printf("TabSize of %d is invalid: must be between 1 and 20\n", size);
        size = kDefaultTabSize;
    }
    m_tabSize = size;
}

int ResultsView::ExpandTabs(const char* text)
{
    int out = 0;
    for (const char* p = text; *p && out < kExpandSize; ++p) {
        if (*p != '\t') {
            m_expandBuffer[out++] = *p;
            continue;
        }
        do {
            m_expandBuffer[out++] = ' ';
        } while (out % m_tabSize != 0 && out < kExpandSize);
    }
    m_expandBuffer[out] = 0;
    return out;
}

int ResultsView::ColumnWidth() const
{
    return g_mainFont && g_mainFont->GetAverageWidth() > 0 ? g_mainFont->GetAverageWidth() : 8;
}

int ResultsView::HScrollBarHeight() const
{
    return m_vScrollBar->m_width;
}

int ResultsView::CursorPixel(const char* text, int x)
{
    char* prefix = NewStrN(text, x);
    int expanded = ExpandTabs(prefix);
    std::free(prefix);
    return Utf8CharCount(m_expandBuffer, expanded, expanded) * ColumnWidth();
}

// A byte index inside a UTF-8 sequence moves back to the sequence's start.
static int CharStartAtOrBefore(const char* text, int length, int x)
{
    int at = 0;
    while (at < x) {
        int next = at + Utf8CharLength(text, length, at);
        if (next > x)
            break;
        at = next;
    }
    return at;
}

void ResultsView::MoveCursor(int x, int line, bool select)
{
    int count = m_lines.Size();
    line = line < 0 ? 0 : (line >= count ? count - 1 : line);
    const char* text = Line(line)->m_text;
    int length = static_cast<int>(std::strlen(text));
    x = x < 0 ? 0 : (x > length ? length : x);
    x = CharStartAtOrBefore(text, length, x);
    if (select && !m_selecting) {
        m_anchorX = m_cursorX;
        m_anchorLine = m_cursorLine;
    }
    m_selecting = select;
    m_cursorX = x;
    m_cursorLine = line;
    g_textCaret.Restart(GetHighResTime());
}

void ResultsView::SetCursor(int x, int line, bool select)
{
    MoveCursor(x, line, select);
    int viewHeight = m_height - HScrollBarHeight();
    int top = static_cast<int>(std::ceil(m_vScrollPos / m_lineHeight));
    int bottom = static_cast<int>(std::floor((viewHeight + m_vScrollPos) / m_lineHeight + 1));
    if (m_cursorLine < top) {
        m_vScrollTarget = static_cast<float>(m_cursorLine * m_lineHeight);
    } else if (m_cursorLine > bottom - 2) {
        m_vScrollTarget = static_cast<float>((m_cursorLine - (bottom - 2 - top)) * m_lineHeight);
    }
    if (m_vScrollTarget < 0)
        m_vScrollTarget = 0;
    if (m_textWidth > 0) {
        int p = CursorPixel(Line(m_cursorLine)->m_text, m_cursorX);
        if (p < m_hScrollTarget)
            m_hScrollTarget = static_cast<float>(p);
        else if (m_hScrollTarget + m_textWidth < p + 6)
            m_hScrollTarget = static_cast<float>(p - m_textWidth + 6);
        if (m_hScrollTarget < 0)
            m_hScrollTarget = 0;
    }
}

void ResultsView::CursorLeft(bool select)
{
    if (m_cursorX > 0) {
        const char* text = Line(m_cursorLine)->m_text;
        SetCursor(Utf8PreviousCharStart(text, static_cast<int>(std::strlen(text)), m_cursorX), m_cursorLine,
                  select);
    } else if (m_cursorLine > 0) {
        SetCursor(LineLength(m_cursorLine - 1), m_cursorLine - 1, select);
    }
}

void ResultsView::CursorRight(bool select)
{
    const char* text = Line(m_cursorLine)->m_text;
    int length = static_cast<int>(std::strlen(text));
    if (m_cursorX < length)
        SetCursor(m_cursorX + Utf8CharLength(text, length, m_cursorX), m_cursorLine, select);
    else if (m_cursorLine < m_lines.Size() - 1)
        SetCursor(0, m_cursorLine + 1, select);
}

void ResultsView::CursorWord(int direction, bool select)
{
    int x = m_cursorX;
    int line = m_cursorLine;
    const char* text = Line(line)->m_text;
    int length = static_cast<int>(std::strlen(text));
    if (direction > 0) {
        if (x >= length) {
            CursorRight(select);
            return;
        }
        do {
            ++x;
        } while (x < length && !IsWordBoundary(text[x - 1], text, x));
    } else {
        if (x == 0) {
            CursorLeft(select);
            return;
        }
        do {
            --x;
        } while (x > 0 && !IsWordBoundary(text[x], text, x - 1));
    }
    SetCursor(x, line, select);
}

void ResultsView::PageMove(int direction, bool select)
{
    int n = m_height / m_lineHeight;
    m_vScrollTarget += static_cast<float>(direction * n * m_lineHeight);
    MoveCursor(m_cursorX, m_cursorLine + direction * n, select);
}

char* ResultsView::SelectedText()
{
    if (!m_selecting)
        return nullptr;
    int x1 = m_anchorX, y1 = m_anchorLine, x2 = m_cursorX, y2 = m_cursorLine;
    if (y1 > y2 || (y1 == y2 && x1 > x2)) {
        x1 = m_cursorX, y1 = m_cursorLine, x2 = m_anchorX, y2 = m_anchorLine;
    }
    int size = 1;
    for (int y = y1; y <= y2; ++y)
        size += LineLength(y) + 2;
    char* out = static_cast<char*>(std::malloc(size));
    int used = 0;
    for (int y = y1; y <= y2; ++y) {
        const char* text = Line(y)->m_text;
        int length = static_cast<int>(std::strlen(text));
        int from = y == y1 ? (x1 < length ? x1 : length) : 0;
        int to = y == y2 ? (x2 < length ? x2 : length) : length;
        if (to > from) {
            std::memcpy(out + used, text + from, to - from);
            used += to - from;
        }
        if (y < y2)
            out[used++] = '\n';  // the Linux clipboard's line end
    }
    out[used] = 0;
    return out;
}

void ResultsView::Copy()
{
    char* text = SelectedText();
    if (!text)
        return;
    SetClipboardText(text, static_cast<int>(std::strlen(text)) + 1);
    std::free(text);
}

void ResultsView::ShowResult(int index)
{
    ResultLine* line = Line(index);
    if (!line || line->m_fileIndex < 0 || !g_docViewManager)
        return;
    char* path = NewStr(LinePath(index));
    int resultLine = line->m_line;
    NormalisePath(path);
    DocViewManager& manager = *g_docViewManager;
    int docIndex = manager.FindByPath(path);
    bool open = true;
    if (docIndex >= 0 && manager.GetDocument(docIndex)->IsModified()) {
        MessageResult answer = ShowMessageBox(
            "Vellix",
            "Search result found in file that is already open and has been modified since it was saved.\n\n"
            "Do you want to abandon your changes and reload from disk?",
            MessageYesNo);
        if (answer == ResultYes) {
            manager.Close(docIndex, false);
            manager.RebuildRows();
        } else {
            manager.Activate(docIndex);
            open = false;
        }
    }
    if (open && manager.OpenAndActivate(path) == -1) {
        if (g_statusBar)
            g_statusBar->ShowError("Couldn't open file to show search result: %s", path);
        std::free(path);
        return;
    }
    std::free(path);
    DocView* view = manager.CurrentView();
    if (!view)
        return;
    view->GetDocument()->SetCursor(0, resultLine, false);
    view->SetScrollMargin(0.3f);
}

void ResultsView::NextResult()
{
    int count = m_lines.Size();
    int start = m_cursorLine;
    for (int step = 1; step < count; ++step) {
        int index = (start + step) % count;
        if (Line(index)->m_fileIndex < 0)
            continue;
        m_vScrollTarget = static_cast<float>(index * m_lineHeight - m_height / 2);
        SetCursor(0, index, false);
        ShowResult(index);
        return;
    }
}

char* ResultsView::HandleCommand(const char*, const char* command, const char* args)
{
    bool select = GetBoolArg(args, "select", false);
    struct Move {
        const char* name;
        void (*run)(ResultsView& view, bool select);
    };
    static const Move kMoves[] = {
        {"CursorUp", [](ResultsView& v, bool s) { v.SetCursor(v.m_cursorX, v.m_cursorLine - 1, s); }},
        {"CursorDown", [](ResultsView& v, bool s) { v.SetCursor(v.m_cursorX, v.m_cursorLine + 1, s); }},
        {"CursorLeft", [](ResultsView& v, bool s) { v.CursorLeft(s); }},
        {"CursorRight", [](ResultsView& v, bool s) { v.CursorRight(s); }},
        {"CursorWordLeft", [](ResultsView& v, bool s) { v.CursorWord(-1, s); }},
        {"CursorWordRight", [](ResultsView& v, bool s) { v.CursorWord(1, s); }},
        {"CursorHome", [](ResultsView& v, bool s) { v.SetCursor(0, v.m_cursorLine, s); }},
        {"CursorEnd",
         [](ResultsView& v, bool s) { v.SetCursor(v.LineLength(v.m_cursorLine), v.m_cursorLine, s); }},
        {"CursorTop", [](ResultsView& v, bool s) { v.SetCursor(0, 0, s); }},
        {"CursorBottom",
         [](ResultsView& v, bool s) { v.SetCursor(v.LineLength(v.LineCount() - 1), v.LineCount() - 1, s); }},
        {"PageUp", [](ResultsView& v, bool s) { v.PageMove(-1, s); }},
        {"PageDown", [](ResultsView& v, bool s) { v.PageMove(1, s); }},
    };
    for (const Move& move : kMoves) {
        if (EqualsNoCase(command, move.name)) {
            move.run(*this, select);
            return g_nothing;
        }
    }
    if (StartsWithNoCase(command, "Cursor"))
        return nullptr;
    if (EqualsNoCase(command, "SelectAll")) {
        SetCursor(0, 0, false);
        SetCursor(LineLength(LineCount() - 1), LineCount() - 1, true);
    } else if (EqualsNoCase(command, "Copy")) {
        Copy();
    } else if (EqualsNoCase(command, "InsertLine")) {
        InsertLine(args);
    } else if (EqualsNoCase(command, "HScroll")) {
        m_hScrollTarget += static_cast<float>(args ? std::atoi(args) : 0);
    } else if (EqualsNoCase(command, "VScroll")) {
        m_vScrollTarget += static_cast<float>(args ? std::atoi(args) : 0);
    } else if (EqualsNoCase(command, "VScrollLine")) {
        int height = g_mainFont ? g_mainFont->GetHeight() : m_lineHeight;
        m_vScrollTarget += static_cast<float>((args ? std::atoi(args) : 0) * height);
    } else if (EqualsNoCase(command, "ShowResult")) {
        ShowResult(m_cursorLine);
    } else if (EqualsNoCase(command, "NextResult")) {
        NextResult();
    } else {
        return nullptr;
    }
    return g_nothing;
}

void ResultsView::SetRect(int left, int top, int width, int height)
{
    GuiWindow::SetRect(left, top, width, height);
    m_textWidth = m_width - m_vScrollBar->m_width;
}
