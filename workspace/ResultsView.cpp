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
#include "platform/system/SystemLargeBlock.h"
#include "workspace/DocViewManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Used by ReadTabSize when there are no local settings, or when the setting lies outside 1..20.
const int kDefaultTabSize = 4;

// Lines' texts are packed into blocks of this size (a longer line gets a block
// of its own).
const size_t kTextBlockSize = 256 * 1024;
// Once the blocks allocated so far add up to at least this many bytes (m_textBytes), TextSpace
// makes new blocks of this size instead of 256 KiB. For example, after 32 blocks of 256 KiB (8
// MiB) the next block is 8 MiB.
const size_t kLargeTextBlockSize = 8 * 1024 * 1024;

}  // namespace

// The 20 by 20 size is only a start; SetRect gives the real one.
ResultsView::ResultsView(const char* name, GuiWindow* owner) : GuiWindow(name, owner, 20, 20)
{
    m_expandBuffer[0] = 0;
    // The view always holds at least one line. Line(0) and the clamping in MoveCursor rely on
    // that, and Clear restores it.
    AppendLine("", nullptr, -1);
    ReadTabSize();
    // Falls back to 13 pixels when there is no main font or it reports no height.
    m_lineHeight = g_mainFont && g_mainFont->GetHeight() > 0 ? g_mainFont->GetHeight() : 13;
    // The close button exists only when its icon texture is found; otherwise m_closeGadget stays
    // null.
    m_closeGadget =
        FindIconTexture("close_16x16.bmp") ? new IconButton("Close", "close_16x16.bmp", this) : nullptr;
    m_hScrollBar = new HScrollBar(this);
    m_vScrollBar = new VScrollBar(this);
    // Arrow clicks scroll 30 lines, measured in the proportional font's height when there is one.
    m_vScrollBar->m_arrowSpeed = 30 * (g_propFont ? g_propFont->GetHeight() : m_lineHeight);
    // The text area leaves room for the vertical scroll bar; SetRect computes it again after each
    // resize.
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
    // The list goes first, since its entries point into the blocks freed next.
    m_lines.Clear();
    // Blocks made by TextSpace and blocks taken over by AdoptBlock are all released here with
    // std::free.
    for (char* block : m_textBlocks)
        std::free(block);
    m_textBlocks.clear();
    m_block = nullptr;
    // With m_textBytes back at 0, the next TextSpace starts a new block and again chooses the 256
    // KiB size.
    m_blockUsed = m_blockSize = m_textBytes = 0;
    for (char* path : m_files)
        std::free(path);
    m_files.clear();
}

void ResultsView::Clear()
{
    FreeLines();
    AppendLine("", nullptr, -1);
    m_selecting = false;
    SetCursor(0, 0, false);
}

size_t ResultsView::CollapseBlanks(const char* text, size_t length, char* out, bool afterBlank)
{
    size_t written = 0;
    bool inBlank = afterBlank;
    // Stops after length bytes or at a zero byte, whichever comes first. For example, "a \t b\r\n"
    // gives "a b" with length 3.
    for (const char* p = text; p < text + length && *p; ++p) {
        char ch = *p;
        // CR and LF are skipped without touching inBlank, so blanks on both sides of them still
        // merge: "a \r\n b" gives "a b".
        if (ch == '\r' || ch == '\n')
            continue;
        bool blank = ch == ' ' || ch == '\t';
        if (blank && inBlank)
            continue;
        inBlank = blank;
        // A tab that starts a run is written as a space.
        out[written++] = blank ? ' ' : ch;
    }
    // The output is never longer than the input, so length + 1 bytes always hold it.
    out[written] = 0;
    return written;
}

char* ResultsView::TextSpace(size_t size)
{
    // A new block is taken when there is none yet or the room left is too small; the unused tail
    // of the old block is left empty.
    if (!m_block || m_blockSize - m_blockUsed < size) {
        // Long output goes to large blocks, which the system can back with
        // large pages: filling them costs far fewer page faults.
        size_t blockSize = m_textBytes >= kLargeTextBlockSize ? kLargeTextBlockSize : kTextBlockSize;
        // A request larger than the chosen size gets a block of exactly its own size. m_textBytes
        // counts allocated sizes, not bytes used.
        m_blockSize = size > blockSize ? size : blockSize;
        m_textBytes += m_blockSize;
        m_block = SystemAllocateLargeBlock(m_blockSize);
        FatalAssert(m_block != nullptr, "ResultsView: out of memory");
        m_textBlocks.push_back(m_block);
        m_blockUsed = 0;
    }
    // Space is handed out from the front of the current block, one request after another.
    char* space = m_block + m_blockUsed;
    m_blockUsed += size;
    return space;
}

int ResultsView::FileIndex(const char* path)
{
    // File identity is exact on Linux: "a.c" and "A.c" are different files.
    if (m_files.empty() || std::strcmp(m_files.back(), path) != 0)
        m_files.push_back(NewStr(path));
    return FileCount() - 1;
}

void ResultsView::AppendLine(const char* text, const char* path, int line)
{
    if (!text)
        text = "";
    // The full uncollapsed size is reserved, because collapsing can only shrink the text.
    size_t size = std::strlen(text) + 1;
    char* collapsed = TextSpace(size);
    size_t length = CollapseBlanks(text, size - 1, collapsed);
    // This returns the unused tail, which works only because collapsed is the latest space taken
    // from the current block. For example, "a  b" reserves 5 bytes, collapses to "a b" (4 bytes
    // with the terminator), and m_blockUsed drops by 1.
    m_blockUsed -= size - (length + 1);  // the bytes the collapse saved
    // A file index of -1 marks the line as having no link.
    ResultLine result = {collapsed, -1, -1};
    if (path) {
        result.m_fileIndex = FileIndex(path);
        // A line counted from 1 becomes counted from 0 (12 becomes 11); values of 0 or below are
        // stored as given.
        result.m_line = line > 0 ? line - 1 : line;
    }
    m_lines.Append(result);
}

void ResultsView::AdoptBlock(char* texts, const ResultBlockLine* lines, size_t count, const char* path)
{
    // Stored with the view's own blocks so FreeLines frees it. m_block does not change, so
    // AppendLine keeps filling its current block.
    m_textBlocks.push_back(texts);
    int fileIndex = -1;
    for (size_t i = 0; i < count; ++i) {
        ResultLine result = {texts + lines[i].offset, -1, -1};
        // Only lines with a positive number link. The file entry is made at the first such line,
        // so a block without numbered lines adds no entry.
        if (path && lines[i].line > 0) {
            if (fileIndex < 0)
                fileIndex = FileIndex(path);
            result.m_fileIndex = fileIndex;
            result.m_line = lines[i].line - 1;
        }
        m_lines.Append(result);
    }
}

const char* ResultsView::LineText(int index)
{
    // Line answers null for an index outside 0..LineCount() - 1.
    ResultLine* line = Line(index);
    return line ? line->m_text : nullptr;
}

const char* ResultsView::LinePath(int index)
{
    ResultLine* line = Line(index);
    if (!line || line->m_fileIndex < 0)
        return nullptr;
    return m_files[line->m_fileIndex];
}

int ResultsView::LinkedLine(int index)
{
    ResultLine* line = Line(index);
    // Gives -1 for an unlinked line as well as for a bad index.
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
    // A value outside the range is reported on standard output and replaced by the default.
    if (size < 1 || size > 20) {
        std::printf("TabSize of %d is invalid: must be between 1 and 20\n", size);
        size = kDefaultTabSize;
    }
    m_tabSize = size;
}

int ResultsView::ExpandTabs(const char* text)
{
    int out = 0;
    // The loop stops once kExpandSize characters are written, so a longer text is cut there.
    for (const char* p = text; *p && out < kExpandSize; ++p) {
        if (*p != '\t') {
            m_expandBuffer[out++] = *p;
            continue;
        }
        // A tab pads to the next multiple of m_tabSize and always writes at least one space. With
        // a tab size of 4, "ab\tc" gives "ab  c", and a tab at column 4 gives four spaces.
        do {
            m_expandBuffer[out++] = ' ';
        } while (out % m_tabSize != 0 && out < kExpandSize);
    }
    m_expandBuffer[out] = 0;
    return out;
}

int ResultsView::ColumnWidth() const
{
    // Every character is taken as one average width of the main font, or 8 pixels without one.
    return g_mainFont && g_mainFont->GetAverageWidth() > 0 ? g_mainFont->GetAverageWidth() : 8;
}

int ResultsView::HScrollBarHeight() const
{
    // The horizontal bar's height is taken to be the vertical bar's width.
    return m_vScrollBar->m_width;
}

int ResultsView::CursorPixel(const char* text, int x)
{
    // Only the first x bytes are expanded. The expanded bytes are then counted as UTF-8
    // characters, so a multi-byte character is one column: with a tab size of 4, "\tä" at x = 3
    // expands to 6 bytes, which make 5 columns.
    char* prefix = NewStrN(text, x);
    int expanded = ExpandTabs(prefix);
    std::free(prefix);
    return Utf8CharCount(m_expandBuffer, expanded, expanded) * ColumnWidth();
}

// A byte index inside a UTF-8 sequence moves back to the sequence's start.
static int CharStartAtOrBefore(const char* text, int length, int x)
{
    // Walks whole characters from the start and stops before one that would pass x. In "aé", where
    // é takes bytes 1 and 2, x = 2 moves back to 1.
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
    int count = LineCount();
    // Clamping to count - 1 relies on the list never being empty.
    line = line < 0 ? 0 : (line >= count ? count - 1 : line);
    const char* text = Line(line)->m_text;
    int length = static_cast<int>(std::strlen(text));
    x = x < 0 ? 0 : (x > length ? length : x);
    x = CharStartAtOrBefore(text, length, x);
    // The anchor is set only when a selection starts, so extending a selection keeps it. A move
    // without select ends the selection.
    if (select && !m_selecting) {
        m_anchorX = m_cursorX;
        m_anchorLine = m_cursorLine;
    }
    m_selecting = select;
    m_cursorX = x;
    m_cursorLine = line;
    // Restarting the caret's blink keeps it visible right after a move.
    g_textCaret.Restart(GetHighResTime());
}

void ResultsView::SetCursor(int x, int line, bool select)
{
    MoveCursor(x, line, select);
    // Only the scroll targets change here; m_vScrollPos and m_hScrollPos do not.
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
    // Keeps the cursor's pixel inside the text width with a margin of 6 pixels on the right.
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
    // Moves back one whole UTF-8 character; at column 0 it goes to the end of the line above.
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
    // Moves forward one whole UTF-8 character; at the end of a line it goes to the start of the
    // next.
    if (m_cursorX < length)
        SetCursor(m_cursorX + Utf8CharLength(text, length, m_cursorX), m_cursorLine, select);
    else if (m_cursorLine < LineCount() - 1)
        SetCursor(0, m_cursorLine + 1, select);
}

// Steps one byte at a time until IsWordBoundary reports a boundary. At either end of the line it
// falls back to CursorRight or CursorLeft, which cross to the next or previous line.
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
    // A page is the number of whole lines that fit in m_height. MoveCursor is used instead of
    // SetCursor, so the scroll target moves by exactly one page without the scroll-into-view
    // adjustment.
    int n = m_height / m_lineHeight;
    m_vScrollTarget += static_cast<float>(direction * n * m_lineHeight);
    MoveCursor(m_cursorX, m_cursorLine + direction * n, select);
}

char* ResultsView::SelectedText()
{
    if (!m_selecting)
        return nullptr;
    int x1 = m_anchorX, y1 = m_anchorLine, x2 = m_cursorX, y2 = m_cursorLine;
    // The two ends are ordered so that (x1, y1) comes first in the text.
    if (y1 > y2 || (y1 == y2 && x1 > x2)) {
        x1 = m_cursorX, y1 = m_cursorLine, x2 = m_anchorX, y2 = m_anchorLine;
    }
    // Each line's length plus 2, plus 1 for the terminator, is an upper bound on the bytes
    // written.
    int size = 1;
    for (int y = y1; y <= y2; ++y)
        size += LineLength(y) + 2;
    char* out = static_cast<char*>(std::malloc(size));
    int used = 0;
    for (int y = y1; y <= y2; ++y) {
        const char* text = Line(y)->m_text;
        int length = static_cast<int>(std::strlen(text));
        // Column positions past a line's end are clamped to its length.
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
    // The length passed includes the terminating zero byte.
    SetClipboardText(text, static_cast<int>(std::strlen(text)) + 1);
    std::free(text);
}

void ResultsView::ShowResult(int index)
{
    ResultLine* line = Line(index);
    if (!line || line->m_fileIndex < 0 || !g_docViewManager)
        return;
    // The path is copied because NormalisePath changes it in place, and the stored one must stay
    // as it is.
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
        // "Yes" closes the modified document, so OpenThen below loads the file from disk again.
        // Any other answer activates the document and shows the line in its current text.
        if (answer == ResultYes) {
            manager.Close(docIndex, false);
            manager.RebuildRows();
        } else {
            manager.Activate(docIndex);
            open = false;
        }
    }
    // A large file may load from the frame loop: the line is shown once it is in.
    auto showLine = [resultLine](int) {
        DocView* view = g_docViewManager->CurrentView();
        if (!view)
            return;
        view->GetDocument()->SetCursor(0, resultLine, false);
        view->SetScrollMargin(0.3f);
    };
    if (!open) {
        std::free(path);
        showLine(docIndex);
        return;
    }
    OpenContinuation then;
    then.loaded = showLine;
    // A std::string copy is captured because path is freed as soon as OpenThen returns.
    then.notOpened = [failed = std::string(path)] {
        if (g_statusBar)
            g_statusBar->ShowError("Couldn't open file to show search result: %s", failed.c_str());
    };
    manager.OpenThen(path, false, std::move(then));
    std::free(path);
}

void ResultsView::NextResult()
{
    int count = LineCount();
    int start = m_cursorLine;
    for (int step = 1; step < count; ++step) {
        int index = (start + step) % count;
        if (Line(index)->m_fileIndex < 0)
            continue;
        // This target puts the line near the middle of the view. It is set before SetCursor, which
        // changes it only when the line is off screen.
        m_vScrollTarget = static_cast<float>(index * m_lineHeight - m_height / 2);
        SetCursor(0, index, false);
        ShowResult(index);
        return;
    }
}

char* ResultsView::HandleCommand(const char*, const char* command, const char* args)
{
    // The same "select" argument applies to every move in the table below.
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
    // An unknown command starting with "Cursor" answers null, meaning not handled; g_nothing means
    // handled.
    if (StartsWithNoCase(command, "Cursor"))
        return nullptr;
    if (EqualsNoCase(command, "SelectAll")) {
        // The first call ends any selection and puts the cursor at (0, 0). The second starts a
        // selection anchored there and moves the cursor to the end of the last line.
        SetCursor(0, 0, false);
        SetCursor(LineLength(LineCount() - 1), LineCount() - 1, true);
    } else if (EqualsNoCase(command, "Copy")) {
        Copy();
    } else if (EqualsNoCase(command, "InsertLine")) {
        InsertLine(args);
    } else if (EqualsNoCase(command, "HScroll")) {
        // The amount is read with atoi; a missing argument adds 0.
        m_hScrollTarget += static_cast<float>(args ? std::atoi(args) : 0);
    } else if (EqualsNoCase(command, "VScroll")) {
        m_vScrollTarget += static_cast<float>(args ? std::atoi(args) : 0);
    } else if (EqualsNoCase(command, "VScrollLine")) {
        // Counts in lines of the main font's height, or m_lineHeight without a main font.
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
    // The text width follows the new size, minus the vertical scroll bar.
    m_textWidth = m_width - m_vScrollBar->m_width;
}
