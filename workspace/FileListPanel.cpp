// The manager's panel: the rows of open files grouped by folder, their drawing,
// mouse selection, context menus and the smoothly scrolling list.
#include "workspace/DocViewManager.h"

#include "core/Clock.h"
#include "core/FatalAssert.h"
#include "app/MainLoop.h"
#include "core/StringHelpers.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "gui/GuiManager.h"
#include "gui/UiScale.h"
#include "gui/KeyCodes.h"
#include "gui/Menu.h"
#include "gui/MenuBar.h"
#include "gui/ToolkitDrawing.h"
#include "gui/VScrollBar.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/Profiler.h"
#include "platform/Utf8.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Key code whose release, while the panel has focus, opens the context menu for the current
// document's row.
const int kContextMenuKey = 93;
// Row height used when no proportional font is loaded or the font reports a height of zero.
const int kFallbackRowHeight = 13;

// Without a font, widths are estimated at 7 pixels per byte of the first `length` bytes: "abc"
// measures 21.
int TextWidth(const char* text, int length = INT_MAX)
{
    if (g_propFont)
        return g_propFont->GetTextWidth(text, length);
    int bytes = static_cast<int>(strlen(text));
    return 7 * (length < bytes ? length : bytes);
}

// The selection colour of a row: its saturation and value halved for rows of
// documents other than the current one.
Colour SelectionColour(bool current)
{
    Colour colour = g_guiManager ? g_guiManager->m_selectionBlockColour : Colour(160, 160, 220);
    if (!current) {
        colour.ToHSV();
        colour.m_g /= 2;
        colour.m_b /= 2;
        colour.FromHSV();
    }
    return colour;
}

int Brighten(int channel)
{
    // Example: 100 becomes 110 + 35 = 145. Every channel from 200 up ends at 255.
    int value = static_cast<int>(channel * 1.1f) + 35;
    return value > 255 ? 255 : value;
}

// Bytes of the UTF-8 character at text (1 for a byte that starts none).
int CharacterBytes(const char* text)
{
    uint32_t codePoint;
    int length = DecodeUtf8(text, static_cast<int>(strlen(text)), &codePoint);
    // A non-positive decode result counts as one byte, so callers walking the text always advance.
    return length > 0 ? length : 1;
}

}  // namespace

int DocViewManager::RowHeight() const
{
    int height = g_propFont ? g_propFont->GetHeight() : 0;
    return height > 0 ? height : kFallbackRowHeight;
}

void DocViewManager::BuildContextMenus()
{
    // Built once: file rows get m_fileMenu and folder rows get m_dirMenu, chosen in
    // AdvanceContextMenu.
    m_fileMenu = new Menu("DVM File Context Menu", this);
    m_fileMenu->AddItem(new MenuItem("Copy filename(s) to clipboard", "DocViewManager",
                                     "CopyAllSelectedFilenamesToClipboard", 2));
    m_fileMenu->AddItem(new MenuItem("Close", "DocViewManager", "CloseAllSelected", 0));
    m_dirMenu = new Menu("DVM Dir Context Menu", this);
    m_dirMenu->AddItem(new MenuItem("Open from folder", "DocViewManager", "OpenInThisFolder", 0));
    m_dirMenu->AddItem(new MenuItem("Close folder", "DocViewManager", "CloseAllInFolder", 0));
}

// ---- Rows ----

void DocViewManager::RebuildRows()
{
    // Rows are rebuilt from scratch in document order. A folder row is added whenever a directory
    // differs, ignoring case, from the previous document's directory. Documents of one folder
    // therefore share a header only while they are adjacent in m_docs: /a/x, /a/y, /b/z, /a/w
    // gives the headers /a, /b, /a.
    m_rows.EmptyAndDelete();
    int height = RowHeight();
    std::string previous;
    bool first = true;
    int y = 0;
    for (int i = 0; i < m_docs.Size(); ++i) {
        const char* path = GetDocument(i)->GetPath();
        const char* slash = strrchr(path, '/');
        // A path without a slash gets no row, so FindRowOfDoc returns -1 for that document.
        if (!slash)
            continue;
        // A file in the root directory is listed under "/".
        std::string directory = slash == path ? std::string("/") : std::string(path, slash - path);
        if (first || CompareNoCase(directory.c_str(), previous.c_str()) != 0) {
            m_rows.PutDataAtEnd(new FileListRow(y, NewStr(directory.c_str()), -1, false));
            y += height;
            previous = directory;
            first = false;
        }
        // m_y is the row's offset in pixels from the top of the list, one RowHeight per row,
        // counting folder rows.
        m_rows.PutDataAtEnd(new FileListRow(y, NewStr(slash + 1), i, i == m_currentDoc));
        y += height;
    }
}

namespace {
// The folder a document is listed under: its directory, "/" for the root; empty
// for a path without "/", which has no row.
std::string ListedFolder(const char* path)
{
    const char* slash = strrchr(path, '/');
    if (!slash)
        return std::string();
    return slash == path ? std::string("/") : std::string(path, slash - path);
}
}

// Adds the row of the document just placed at `position` without rebuilding the list. First, every
// file row whose index is at or after `position` is shifted by one. Then the new row goes next to
// a neighbour in the same folder, or under a new folder header. Finally m_y is recomputed from the
// insertion point down.
void DocViewManager::InsertRowsForDoc(int position)
{
    int before = -1;  // the last document row above the new one
    int after = -1;   // the first document row below it
    for (int i = 0; i < m_rows.Size(); ++i) {
        FileListRow* row = m_rows.GetData(i);
        if (row->IsFolder())
            continue;
        if (row->m_docIndex >= position) {
            ++row->m_docIndex;
            if (after < 0)
                after = i;
        } else {
            before = i;
        }
    }
    const char* path = GetDocument(position)->GetPath();
    std::string folder = ListedFolder(path);
    if (folder.empty())
        return;
    // Rows left stale by a caller that rebuilds them afterwards may name a
    // document that is gone: such a row is no neighbour.
    auto sameFolder = [&](int row) {
        Document* document = row >= 0 ? RowDocument(m_rows.GetData(row)) : nullptr;
        return document && CompareNoCase(ListedFolder(document->GetPath()).c_str(), folder.c_str()) == 0;
    };
    int at;
    // The row just above is preferred. Failing that, the new row goes in front of the row just
    // below, which keeps it under that row's header. Failing both, a new header and the new row go
    // right after the row above, or at the top when before is -1. Example: with rows [/a, x, /b,
    // y] and a /b document inserted between x and y, the row goes at y's index, after the /b
    // header.
    if (sameFolder(before)) {
        at = before + 1;
    } else if (sameFolder(after)) {
        at = after;
    } else {
        at = before + 1;
        m_rows.PutDataAtIndex(new FileListRow(0, NewStr(folder.c_str()), -1, false), at++);
    }
    m_rows.PutDataAtIndex(
        new FileListRow(0, NewStr(strrchr(path, '/') + 1), position, position == m_currentDoc), at);
    int height = RowHeight();
    // Rows above the insertion point keep their m_y. From there down, each row's m_y is set to
    // index * height.
    int i = before + 1;
    for (LinkedList<FileListRow*>::Node* node = m_rows.GetItem(i); node; node = node->next, ++i)
        node->data->m_y = i * height;
}

int DocViewManager::FindRowOfDoc(int docIndex)
{
    if (docIndex < 0)
        return -1;
    // Linear scan; the first row holding the index wins. Folder rows never match a non-negative
    // index.
    for (int i = 0; i < m_rows.Size(); ++i)
        if (m_rows.GetData(i)->m_docIndex == docIndex)
            return i;
    return -1;
}

void DocViewManager::ClearRowSelections()
{
    for (int i = 0; i < m_rows.Size(); ++i)
        m_rows.GetData(i)->m_selected = false;
}

Document* DocViewManager::RowDocument(FileListRow* row)
{
    // Folder rows and a null row give null.
    return row && !row->IsFolder() ? GetDocument(row->m_docIndex) : nullptr;
}

int DocViewManager::RowAt(int x, int y)
{
    // Converts window y into list coordinates: with m_top 100 and m_scrollPos 40, a click at y 110
    // lands 50 pixels into the list.
    int offset = static_cast<int>(y - m_top + m_scrollPos);
    int height = RowHeight();
    for (int i = 0; i < m_rows.Size(); ++i) {
        FileListRow* row = m_rows.GetData(i);
        // A row covers the range (m_y, m_y + height], and only the width of its text plus
        // Scaled(15). A click to the right of a short name hits nothing and gives -1.
        if (row->m_y < offset && offset <= row->m_y + height && x > m_left &&
            x < m_left + TextWidth(row->m_text) + Scaled(15))
            return i;
    }
    return -1;
}

void DocViewManager::SetRect(int left, int top, int width, int height)
{
    GuiWindow::SetRect(left, top, width, height);
    int barWidth = m_scrollBar->m_width;
    m_scrollBar->SetRect(left + width - barWidth, top, barWidth, height);
    // The range covers every row. The position follows the scroll target, not the animated
    // position.
    m_scrollBar->SetRange(m_rows.Size() * RowHeight());
    m_scrollBar->SetPageSize(height);
    m_scrollBar->SetPosition(static_cast<int>(m_scrollTarget));
}

// ---- Mouse ----

bool DocViewManager::PointerInPanel() const
{
    if (!g_inputManager)
        return false;
    int x = g_inputManager->m_mouseX;
    int y = g_inputManager->m_mouseY;
    // Points over a visible scroll bar are excluded, so dragging the bar does not select rows.
    bool overBar = !m_scrollBar->IsHidden() && m_scrollBar->ContainsPoint(x, y);
    return ContainsPoint(x, y) && !overBar;
}

void DocViewManager::AdvanceMouseSelection()
{
    // Runs only while the panel has focus and a button is held over it. A miss (RowAt gives -1) is
    // handled there as no row.
    if (!HasFocus() || !(m_leftDown || m_rightDown) || !PointerInPanel())
        return;
    ApplySelectionRules(RowAt(g_inputManager->m_mouseX, g_inputManager->m_mouseY), m_leftDown);
    Focus(this);
}

void DocViewManager::ApplySelectionRules(int rowIndex, bool left)
{
    bool ctrl = g_keysHeld[KeyCtrl] != 0;
    bool shift = g_keysHeld[KeyShift] != 0;
    FileListRow* row = m_rows.GetData(rowIndex);
    // A click on empty space clears every selection and reselects only the current document's row.
    if (!row) {
        ClearRowSelections();
        if (FileListRow* current = m_rows.GetData(FindRowOfDoc(m_currentDoc)))
            current->m_selected = true;
        return;
    }
    if (row->IsFolder())
        return;
    // On an already selected row, Ctrl+left deselects it, a plain left click activates its
    // document, and a right click changes nothing.
    if (row->m_selected) {
        if (left && ctrl)
            row->m_selected = false;
        else if (left)
            Activate(row->m_docIndex);
        return;
    }
    // Shift+left selects every file row from the anchor to the clicked row, inclusive, and the
    // anchor becomes the higher index. Example: anchor 2 and a click on 5 select rows 2 to 5 and
    // leave the anchor at 5; anchor 5 and a click on 2 do the same.
    if (shift && left && m_anchorRow != -1) {
        int low = rowIndex < m_anchorRow ? rowIndex : m_anchorRow;
        int high = rowIndex < m_anchorRow ? m_anchorRow : rowIndex;
        for (int i = low; i <= high; ++i) {
            FileListRow* between = m_rows.GetData(i);
            if (between && !between->IsFolder())
                between->m_selected = true;
        }
        m_anchorRow = high;
    } else if (!ctrl) {
        Activate(row->m_docIndex);
    } else if (left && row->m_docIndex != m_currentDoc) {
        row->m_selected = true;
        m_anchorRow = rowIndex;
    }
}

void DocViewManager::AdvanceContextMenu()
{
    bool byKey = g_keysReleased[kContextMenuKey] && HasFocus();
    bool byMouse = g_inputManager && g_inputManager->m_buttonReleased[MouseRight] && PointerInPanel();
    if (!byKey && !byMouse)
        return;
    GuiWindow* found = g_guiManager ? g_guiManager->FindByName("MenuBar") : nullptr;
    if (!FatalAssert(found != nullptr, "Menu bar does not exist"))
        return;
    int rowIndex;
    int x, y;
    if (byKey) {
        rowIndex = FindRowOfDoc(m_currentDoc);
        FileListRow* row = m_rows.GetData(rowIndex);
        if (!row)
            return;
        // From the keyboard, the menu opens just below the current document's row: its top on
        // screen plus one row height.
        x = m_left + 20;
        y = m_top + row->m_y - static_cast<int>(m_scrollPos) + RowHeight();
    } else {
        x = g_inputManager->m_mouseX;
        y = g_inputManager->m_mouseY;
        rowIndex = RowAt(x, y);
    }
    FileListRow* row = m_rows.GetData(rowIndex);
    if (!row)
        return;
    Menu* menu = row->IsFolder() ? m_dirMenu : m_fileMenu;
    menu->SetRect(x, y, -1, -1);
    // The row under the menu becomes the anchor, so a later Shift+click extends from it.
    m_anchorRow = rowIndex;
    // Until the real menu bar is in the tree there is nothing to show the menu.
    if (MenuBar* menuBar = dynamic_cast<MenuBar*>(found))
        menuBar->OpenContextMenu(menu);
}

// ---- Scrolling ----

// The list moves a part of the way to its target each frame. The part is
// capped at the whole distance, so that a slow frame never throws the list
// past its target.
void DocViewManager::AdvanceSmoothScrolling()
{
    // Example: DocViewScrollRate() 1 gives a rate of 6. With 100 pixels to go and a frame of 1/60
    // s, the move is 100 * 6 * 3 / 60 = 30 pixels. At the 0.3 s frame cap the raw move would be
    // 540 pixels, so it is cut to 100.
    float rate = DocViewScrollRate() * 6.0f;
    // Within one pixel, or with a rate near zero, the list snaps to its target and requests no
    // further render.
    if (std::fabs(m_scrollTarget - m_scrollPos) < 1.0f || rate < 0.1f) {
        m_scrollPos = m_scrollTarget;
        return;
    }
    if (g_advanceTime > 0.3)
        g_advanceTime = 0.3;
    float distance = m_scrollTarget - m_scrollPos;
    float move = distance * rate * 3.0f * static_cast<float>(g_advanceTime);
    if (std::fabs(move) > std::fabs(distance))
        move = distance;
    m_scrollPos += move;
    if (m_scrollPos < 0)
        m_scrollPos = 0;
    RequestRender();
}

void DocViewManager::AdvanceScrollBar()
{
    int height = RowHeight();
    ClampScrollTarget();
    // The bar hides only when every row fits and the target is at the top.
    if (m_rows.Size() * height <= m_height && m_scrollTarget == 0) {
        m_scrollBar->m_hiddenState = Hidden;
        return;
    }
    // The wheel scrolls the list while the pointer is over it, focused or not.
    if (g_inputManager && ContainsPoint(g_inputManager->m_mouseX, g_inputManager->m_mouseY)) {
        // Each wheel step moves the target by two rows, and a positive delta moves toward the top.
        // Only the lower bound is clamped here; ClampScrollTarget handles the rest at the start of
        // the next call.
        m_scrollTarget -= g_inputManager->m_wheelDelta * height * 2;
        if (m_scrollTarget < 0)
            m_scrollTarget = 0;
    }
    m_scrollBar->m_hiddenState = Visible;
    m_scrollBar->Advance();
}

// ---- Drawing ----

void DocViewManager::Render()
{
    ProfileSection section("DocViewManager");
    if (g_guiManager)
        g_guiManager->FillBackground(m_left, m_top, m_width, m_height, HasFocus());
    RenderRows();
    // The clip is reset to the whole panel before the bar is drawn, because RenderRows narrows it
    // by Scaled(4).
    SetClipRect(m_left, m_top, m_width, m_height);
    if (!m_scrollBar->IsHidden()) {
        ProfileSection bars("Scrollbars");
        // The bar is drawn at the target, so it leads the list while the list is still sliding.
        m_scrollBar->SetPosition(static_cast<int>(m_scrollTarget));
        m_scrollBar->Render();
    }
}

void DocViewManager::RenderRows()
{
    int left = m_left + Scaled(9);
    int height = RowHeight();
    // The first visible row is found by dividing the scroll offset by the row height, which relies
    // on rows being evenly spaced. Both loops stop at the first row below the panel.
    int first = static_cast<int>(m_scrollPos) / height;
    // Two passes: selection boxes first, then the text inside one font batch, so text is drawn
    // over every box.
    for (int i = first < 0 ? 0 : first; i < m_rows.Size(); ++i) {
        FileListRow* row = m_rows.GetData(i);
        int top = m_top - static_cast<int>(m_scrollPos) + row->m_y;
        if (top > m_top + m_height)
            break;
        if (row->m_selected)
            RenderSelectionBox(row, left, top);
    }
    SetClipRect(m_left, m_top, m_width - Scaled(4), m_height);
    if (g_propFont)
        g_propFont->BeginBatch();
    for (int i = first < 0 ? 0 : first; i < m_rows.Size(); ++i) {
        FileListRow* row = m_rows.GetData(i);
        int top = m_top - static_cast<int>(m_scrollPos) + row->m_y;
        if (top > m_top + m_height)
            break;
        if (row->IsFolder()) {
            ProfileSection label("RenderPathLabel");
            SetTextColour(g_colourWhite);
            // Folder labels get the panel width less the scroll bar when it shows, and
            // ShortenPathLabel fits them into it.
            int available = m_width - Scaled(6) - (m_scrollBar->IsHidden() ? 0 : m_scrollBar->m_width);
            DrawPathLabel(row->m_text, left - Scaled(6), top + Scaled(2), available);
        } else {
            RenderFileRow(row, left, top);
        }
    }
    if (g_propFont)
        g_propFont->EndBatch();
}

void DocViewManager::RenderSelectionBox(FileListRow* row, int left, int top)
{
    Document* document = RowDocument(row);
    // The box widens to cover the "!" and "*" marks that RenderFileRow draws before the name.
    int width = TextWidth(row->m_text);
    if (document && document->HasChangedOnDisk())
        width += Scaled(8);
    if (document && document->IsModified())
        width += Scaled(9);
    Colour colour = SelectionColour(row->m_docIndex == m_currentDoc);
    int height = RowHeight();
    int t = Scaled(1);
    // The fill is inset by one scaled pixel at top and bottom. The outline is drawn one scaled
    // pixel further out on each side, in a brighter shade.
    DrawRectFilled(left - Scaled(5), top + t, width + Scaled(10), height - 2 * t, colour);
    Colour outline(Brighten(colour.m_r), Brighten(colour.m_g), Brighten(colour.m_b));
    DrawFrameOutline(left - Scaled(6), top, width + Scaled(12), height, outline);
}

void DocViewManager::RenderFileRow(FileListRow* row, int left, int top)
{
    if (!g_propFont)
        return;
    Document* document = RowDocument(row);
    // The current document's name is drawn in a brighter grey than the others.
    int grey = row->m_docIndex == m_currentDoc ? 190 : 150;
    SetTextColour(Colour(grey, grey, grey));
    int x = left;
    if (document && document->IsModified()) {
        g_propFont->DrawText(x, top + Scaled(2), "*", 1);
        x += TextWidth("*") + Scaled(3);
    }
    if (document && document->HasChangedOnDisk()) {
        // Blinks: shown in alternate periods of two thirds of a second.
        double now = GetHighResTime();
        // period goes up by one every 2/3 s, and "!" shows in even periods. Example: at 1.0 s the
        // period is 1 and the mark is hidden; the next render is requested at (1 + 1) / 1.5 = 1.33
        // s, when the period is 2 and the mark shows.
        long long period = static_cast<long long>(now * 1.5);
        if (period % 2 == 0)
            g_propFont->DrawText(x, top + Scaled(2), "!", 1);
        RequestRenderAt((period + 1) / 1.5);
        x += TextWidth("!") + Scaled(3);
    }
    g_propFont->DrawText(x, top + Scaled(2), row->m_text, INT_MAX);
}

// ---- Folder labels ----

char* ShortenPathLabel(const char* text, int availableWidth, int (*measure)(const char* text, int length))
{
    // Collects every "/" after the first character, so a leading root slash is never a cut point.
    std::vector<int> slashes;
    for (int i = 1; text[i]; ++i)
        if (text[i] == '/')
            slashes.push_back(i);
    int n = static_cast<int>(slashes.size());
    // Returned unchanged, as a new heap copy the caller frees, when the text fits or has no inner
    // slash.
    if (n == 0 || measure(text, INT_MAX) <= availableWidth)
        return NewStr(text);
    // The piece at a slash: the "/" and the whole first character after it.
    auto pieceLength = [&](int at) { return text[at + 1] ? 1 + CharacterBytes(text + at + 1) : 1; };
    // The head, up to the first inner slash, is kept. The following directories are cut, from the
    // left, to their slash and first character, and the rest is kept whole. k counts the cut
    // directories: the smallest k that fits, else all but the last. Example: "/home/user/src/app"
    // gives "/home/u/src/app" for k 1 and "/home/u/s/app" for k 2.
    int headWidth = measure(text, slashes[0]);
    int k = n - 1;
    int piecesWidth = 0;
    for (int candidate = 1; candidate <= n - 1; ++candidate) {
        // pieceLength keeps a multibyte first character whole. A slash at the very end is a
        // one-byte piece.
        piecesWidth += measure(text + slashes[candidate - 1], pieceLength(slashes[candidate - 1]));
        if (headWidth + piecesWidth + measure(text + slashes[candidate], INT_MAX) <= availableWidth) {
            k = candidate;
            break;
        }
    }
    std::string label(text, slashes[0]);
    for (int j = 0; j < k; ++j)
        label.append(text + slashes[j], pieceLength(slashes[j]));
    label += text + slashes[k];
    return NewStr(label.c_str());
}

int DrawPathLabel(const char* text, int x, int y, int availableWidth)
{
    if (!g_propFont)
        return 0;
    // The lambda captures nothing, so it converts to the function pointer that ShortenPathLabel
    // takes. It runs only after g_propFont has been checked.
    char* label = ShortenPathLabel(text, availableWidth, [](const char* piece, int length) {
        return g_propFont->GetTextWidth(piece, length);
    });
    int width = g_propFont->DrawText(x, y, label, INT_MAX);
    free(label);
    return width;
}
