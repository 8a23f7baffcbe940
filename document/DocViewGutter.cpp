// The gutter beside the text with its bookmark, breakpoint and debugger marks,
// and the close gadget; their images come from the icon folder.
#include "document/DocView.h"
#include "document/DocViewHooks.h"
#include "document/DocViewLayout.h"
#include "document/Document.h"
#include "gui/GuiManager.h"
#include "gui/IconButton.h"
#include "gui/ToolkitDrawing.h"
#include "gui/UiScale.h"
#include "gui/VScrollBar.h"
#include "platform/ConfigFile.h"
#include "platform/Drawing.h"
#include "platform/FileDetails.h"
#include "platform/Font.h"
#include "platform/Profiler.h"
#include "platform/ResourceManager.h"
#include "platform/Texture.h"

#include <cstdio>
#include <cstring>

namespace {

// The marks take the strip on the left; the numbers stand right of it.
const int kMarkStrip = 19;
// Unscaled pixels between the right end of the numbers and the gutter's right edge; the width sum
// and the drawing code both subtract it, so the two agree.
const int kNumberRightPad = 5;
// Unscaled width of the gutter when line numbers are hidden, leaving room for the marks only.
const int kPlainGutterWidth = 15;

// Counts decimal digits by dividing by ten; 0 and any negative value count as one digit, 1234 as
// four.
int DigitCount(int value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

}  // namespace

bool DocViewShowLineNumbers()
{
    // Numbers show when there are no local settings or the "ShowLineNumbers" value is nonzero; an
    // absent key reads as 1, so they show.
    return !g_localSettings || g_localSettings->GetInt("ShowLineNumbers", 1) != 0;
}

// The mark strip, then the digits of the line count (at least two) in character cells, then the
// pad: at scale 1 with 8-pixel cells, 1234 lines give 19 + 32 + 5 = 56 pixels and 5 lines give 19
// + 16 + 5 = 40.
int GutterWidthFor(int lineCount, int charWidth, bool showNumbers)
{
    if (!showNumbers)
        return Scaled(kPlainGutterWidth);
    int digits = DigitCount(lineCount);
    if (digits < 2)
        digits = 2;
    return Scaled(kMarkStrip) + digits * charWidth + Scaled(kNumberRightPad);
}

void DocView::UpdateGutterWidth()
{
    // Font metrics are read first so m_charWidth matches the current zoom before the width is
    // summed.
    RefreshFontMetrics();
    int width = GutterWidthFor(m_document->GetLineCount(), m_charWidth, DocViewShowLineNumbers());
    if (width == m_gutterWidth)
        return;
    m_gutterWidth = width;
    // The text width is recomputed only when the gutter width changes: the view minus the vertical
    // scroll bar and the gutter.
    m_textWidth = m_width - m_vScrollBar->m_width - m_gutterWidth;
}

Texture* FindIconTexture(const char* name)
{
    // Null when there is no resource manager, when the file is not on disk under the base path, or
    // when the loaded texture has no width; the disk check comes first, so GetTexture is never
    // asked for a missing icon.
    if (!g_resourceManager)
        return nullptr;
    char relative[256];
    snprintf(relative, sizeof(relative), "data/icons/%s", name);
    char full[ResourceManager::kMaxBasePath + 256];
    snprintf(full, sizeof(full), "%s%s", g_resourceManager->GetBasePath(), relative);
    if (!FileDetails(full).Exists())
        return nullptr;
    Texture* texture = g_resourceManager->GetTexture(relative);
    return texture && texture->Width() > 0 ? texture : nullptr;
}

void DocView::RenderCloseGadget()
{
    ProfileSection section("CloseGadget");
    if (!m_closeGadget)
        return;
    // The rect is set on every frame so the gadget follows the view's current layout.
    m_closeGadget->SetRect(CloseGadgetLeft(), CloseGadgetTop(), Scaled(16), Scaled(16));
    m_closeGadget->Render();
}

void DocView::RenderGutter(bool focused)
{
    ProfileSection section("Gutter");
    SetClipRect(m_left, m_top, m_width, m_height);
    // Focused and unfocused views start from different backgrounds; the gutter fill is that colour
    // lightened by 9 percent.
    const Colour& base = focused ? g_guiManager->m_windowBackground : g_guiManager->m_widgetBackground;
    Colour fill = BlendTowardsWhite(base, 0.09f);
    int t = Scaled(1);
    DrawRectFilled(m_left + t, m_top + t, m_gutterWidth - t, m_height - 2 * t, fill);
    // A separator one scaled pixel wide on the gutter's right edge, lightened a further 15
    // percent.
    DrawRectFilled(m_left + m_gutterWidth, m_top + t, t, m_height - t, BlendTowardsWhite(fill, 0.15f));
    if (DocViewShowLineNumbers())
        RenderLineNumbers(fill);
    RenderGutterIcons();
}

// Right-aligned beside the marks, muted; the cursor's line in the text colour.
void DocView::RenderLineNumbers(const Colour& fill)
{
    if (!g_mainFont)
        return;
    Colour muted = g_guiManager->m_textColourNormal;
    muted.Blend(fill, 0.55f);
    int first = FirstVisibleLine();
    // One more line than fits, to cover a partly shown last line, clamped to the document's last
    // line.
    int last = first + VisibleLineCount() + 1;
    if (last > m_document->GetLineCount() - 1)
        last = m_document->GetLineCount() - 1;
    int right = m_left + m_gutterWidth - Scaled(kNumberRightPad);
    for (int line = first; line <= last; ++line) {
        char number[16];
        // Lines are 0 based inside the view and shown 1 based.
        int length = snprintf(number, sizeof(number), "%d", line + 1);
        int width = g_mainFont->GetTextWidth(number, length);
        SetTextColour(line == m_document->m_cursorY ? g_guiManager->m_textColourNormal : muted);
        float y = m_top - m_vScrollPos + line * m_lineHeight;
        g_mainFont->DrawText(static_cast<float>(right - width), y, number, length);
    }
}

void DocView::RenderGutterIcons()
{
    const char* path = m_document->GetPath();
    // Marks and the debugger position are keyed by file path, so a document without a path shows
    // neither.
    if (!path || !path[0])
        return;
    int first = FirstVisibleLine();
    int last = static_cast<int>((m_height + m_vScrollPos) / m_lineHeight + 1);
    if (last > m_document->GetLineCount() - 1)
        last = m_document->GetLineCount() - 1;
    // The loop stops at once while no mark source is installed; the debugger arrow below does not
    // depend on it.
    for (int line = first; line <= last && g_gutterMarkSource; ++line) {
        int y = static_cast<int>(m_top - m_vScrollPos + line * m_lineHeight);
        if (m_bookmarkIcon && g_gutterMarkSource->CountMarks(GutterMark::Bookmark, path, line) > 0)
            m_bookmarkIcon->DrawScaled(m_left + Scaled(1), y, GetUiScale());
        if (m_breakpointIcon && g_gutterMarkSource->CountMarks(GutterMark::Breakpoint, path, line) > 0)
            m_breakpointIcon->DrawScaled(m_left + Scaled(2), y + Scaled(1), GetUiScale());
    }
    const char* debugPath = nullptr;
    int debugLine = -1;
    // The arrow is drawn only when the paused file's path equals this document's path exactly and
    // its line lies in the drawn range.
    if (g_debuggerPositionSource && g_debuggerPositionSource->GetPausedPosition(&debugPath, &debugLine) &&
        debugPath && strcmp(debugPath, path) == 0 && debugLine >= first && debugLine <= last) {
        int y = static_cast<int>(m_top + Scaled(1) - m_vScrollPos + debugLine * m_lineHeight);
        if (m_arrowIcon)
            m_arrowIcon->DrawScaled(m_left + Scaled(2), y, GetUiScale());
    }
}
