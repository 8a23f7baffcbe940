// The document font's zoom: steps of one point on top of "MainFontSize", kept
// in the setting "FontZoom", applied to the one main font that every text and
// results view draws with; the views pick up the new metrics on their next frame.
#include "document/DocView.h"

#include "platform/ConfigFile.h"
#include "platform/Font.h"

namespace {

const int kMinPoints = 5;
const int kMaxPoints = 72;

}  // namespace

int DocumentFontPoints()
{
    if (!g_localSettings)
        return 10;
    int points = g_localSettings->GetInt("MainFontSize", 10) + g_localSettings->GetInt("FontZoom", 0);
    return points < kMinPoints ? kMinPoints : (points > kMaxPoints ? kMaxPoints : points);
}

void ZoomDocumentFont(int step)
{
    if (!g_localSettings || !g_mainFont)
        return;
    int base = g_localSettings->GetInt("MainFontSize", 10);
    int zoom = step == 0 ? 0 : g_localSettings->GetInt("FontZoom", 0) + step;
    if (base + zoom < kMinPoints)
        zoom = kMinPoints - base;
    if (base + zoom > kMaxPoints)
        zoom = kMaxPoints - base;
    g_localSettings->SetInt("FontZoom", zoom);
    g_mainFont->Create(g_localSettings->GetString("MainFontName", "Monospace"), base + zoom, true);
}

// Keeps the same first line in view when the line height changes.
void DocView::RefreshFontMetrics()
{
    if (!g_mainFont || g_mainFont->GetHeight() <= 0)
        return;
    int height = g_mainFont->GetHeight();
    int width = g_mainFont->GetTextWidth("1", 1);
    if (width <= 0 || (height == m_lineHeight && width == m_charWidth))
        return;
    double lines = m_vScrollTarget / m_lineHeight;
    double columns = m_hScrollTarget / m_charWidth;
    m_lineHeight = height;
    m_charWidth = width;
    m_vScrollTarget = m_vScrollPos = lines * m_lineHeight;
    m_hScrollTarget = m_hScrollPos = columns * m_charWidth;
    m_lastCursorY = -1;  // the cursor tracking runs again with the new sizes
    EnsureExpandCapacity();
}
