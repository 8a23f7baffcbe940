#pragma once
// A read-only list of output lines (search results, script output) that can be
// scrolled, selected and copied. A line may link to a file and a line number;
// double-clicking it, "ShowResult" and "NextResult" open that file at that line
// through the document manager.
#include "gui/GuiWindow.h"
#include "workspace/ResultsViewLines.h"

#include <cstddef>
#include <vector>

class HScrollBar;
class IconButton;
class VScrollBar;

// A line of a block of result lines (ResultsView::AppendBlock): where its text
// starts in the block, and the linked line counted from 1 (0 or -1: no link).
struct ResultBlockLine {
    size_t offset;
    int line;
};

class ResultsView : public GuiWindow {
public:
    static constexpr int kExpandSize = 4096;

    ResultsView(const char* name, GuiWindow* owner);
    ~ResultsView() override;

    // Leaves one empty line without link, no selection, cursor at (0, 0).
    void Clear();
    // Appends a line; path may be null, line counts from 1 (0 or -1: no line).
    // Runs of spaces and tabs become one space, CR and LF are left out. The
    // cursor and the scroll position do not move.
    void AppendLine(const char* text, const char* path, int line);
    // Appends lines whose texts lie, zero-terminated and already made as
    // AppendLine makes them (CollapseBlanks), in texts, a heap block that the
    // view takes over and frees: a file's results are stored without a copy.
    // Lines with a line number link to path.
    void AdoptBlock(char* texts, const ResultBlockLine* lines, size_t count, const char* path);
    // Copies the first length bytes of text (up to a zero byte) to out, with runs
    // of spaces and tabs made one space and CR and LF left out, and ends it with
    // a zero byte (out holds length + 1 bytes); answers the length written.
    // afterBlank: the text continues one that ended in a blank.
    static size_t CollapseBlanks(const char* text, size_t length, char* out, bool afterBlank = false);
    // AppendLine(text, null, -1): what the "InsertLine" command does.
    void InsertLine(const char* text) { AppendLine(text, nullptr, -1); }
    void SetCursor(int x, int line, bool select);
    // Opens the linked file of line index at its line; nothing without a link.
    void ShowResult(int index);
    // The next linked line after the cursor line (wrapping) becomes the cursor
    // line and is shown.
    void NextResult();
    // The selection to the clipboard, lines joined by CR LF.
    void Copy();
    // The selected text as Copy puts it on the clipboard (heap string), or null
    // without a selection.
    char* SelectedText();

    int LineCount() const { return static_cast<int>(m_lines.Size()); }
    // Text of line index, or null outside the list.
    const char* LineText(int index);
    // Linked path of line index, or null without a link.
    const char* LinePath(int index);
    // Linked line counted from 0, -1 without a link.
    int LinkedLine(int index);
    int FileCount() const { return static_cast<int>(m_files.size()); }

    // Expands tabs of text into m_expandBuffer (at most kExpandSize characters);
    // answers the number of characters.
    int ExpandTabs(const char* text);
    // Reads "TabSize" of LocalSettings; values outside 1..20 are reported and 4 is used.
    void ReadTabSize();

    // GuiWindow
    bool HasFocus() override { return IsFocused(); }
    char* HandleCommand(const char* sender, const char* command, const char* args) override;
    void SetRect(int left, int top, int width, int height) override;
    void Advance() override;
    void Render() override;

    // Lines by index, so that a line is reached at once and appending costs the
    // same with millions of lines; their texts are packed into large blocks.
    ResultLineList m_lines;
    std::vector<char*> m_files;  // heap strings
    int m_cursorX = 0;
    int m_cursorLine = 0;
    bool m_selecting = false;
    int m_anchorX = 0;
    int m_anchorLine = 0;
    double m_hScrollPos = 0.0;
    double m_vScrollPos = 0.0;
    double m_hScrollTarget = 0.0;
    double m_vScrollTarget = 0.0;
    int m_maxLineWidth = 0;
    int m_lineHeight = 1;
    int m_tabSize = 4;
    char m_expandBuffer[kExpandSize + 1];
    IconButton* m_closeGadget;
    int m_textWidth = 0;
    HScrollBar* m_hScrollBar;
    VScrollBar* m_vScrollBar;
    // Lines drawn by the last Render, for checks that the work per frame is
    // bounded by what is visible.
    int m_linesDrawn = 0;

private:
    ResultLine* Line(int index) { return index >= 0 && index < LineCount() ? &m_lines[index] : nullptr; }
    // Room for size bytes of text in the current block, or in a new one.
    char* TextSpace(size_t size);
    int LineLength(int index);
    int FirstVisibleLine() const;
    int ColumnWidth() const;
    int HScrollBarHeight() const;
    bool IsHScrollBarShown() const { return m_textWidth < m_maxLineWidth || m_hScrollTarget > 0; }
    // Pixels from the text's left edge to byte x of text, tabs expanded.
    int CursorPixel(const char* text, int x);
    // Column under a mouse x, and the byte index of that column in a line.
    int ColumnAtMouse(int mouseX) const;
    int IndexOfColumn(int line, int column);
    void MoveCursor(int x, int line, bool select);
    void CursorLeft(bool select);
    void CursorRight(bool select);
    void CursorWord(int direction, bool select);
    void PageMove(int direction, bool select);
    void FreeLines();
    void AskForTextCursorShape();
    void AdvanceMouse();
    bool MouseInText(int mouseX, int mouseY) const;
    bool IsOverScrollBar(int x, int y) const;
    bool IsOverCloseGadget(int x, int y) const;
    void ScrollByWheel();
    void SmoothScroll();
    // Render, in layers; each looks only at the visible lines.
    int LineTop(int line, int firstLine) const;
    void RenderCursorLine(int firstLine, int lastLine);
    void RenderSelection(int firstLine, int lastLine);
    void RenderText(int firstLine, int lastLine);
    void RenderTextCursor(int firstLine, int lastLine);
    void RenderScrollBars(bool focused);

    // Links lines from here on to path (a new file entry unless it is the last).
    int FileIndex(const char* path);

    std::vector<char*> m_textBlocks;  // heap blocks holding the lines' texts
    char* m_block = nullptr;          // the one AppendLine fills, among them
    size_t m_blockUsed = 0;           // bytes used in it
    size_t m_blockSize = 0;           // its size
    size_t m_textBytes = 0;           // bytes in all blocks
};
