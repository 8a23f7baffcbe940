/*
 * Shows one of several pages at a time in the same rectangle and draws a label for each page along
 * its bottom edge; each label is named by its widget's window name. AddPage takes ownership of the
 * widget, and m_currentPage stays -1 until the first page is added. Advance runs only the current
 * page, then places the labels and checks for clicks on them, so Render draws the labels where the
 * last Advance put them. Hit tests reach only the current page, while name lookups search every
 * page. Moving the focus left or right steps through the pages before passing to the owner.
 */
#include "gui/ContainerTabbed.h"

#include "gui/UiScale.h"
#include "gui/GuiManager.h"
#include "gui/ToolkitDrawing.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/Profiler.h"

#include <climits>

ContainerTabbed::ContainerTabbed(const char* name, GuiWindow* owner) : GuiWindow(name, owner, 20, 150)
{
    m_canTakeFocus = false;
}

// The pages' widgets are owned by the container and go with it.
ContainerTabbed::~ContainerTabbed()
{
    for (int i = 0; i < m_pages.Size(); ++i) {
        delete m_pages.GetData(i)->m_widget;
        delete m_pages.GetData(i);
    }
}

void ContainerTabbed::AddPage(GuiWindow* widget)
{
    TabPage* page = new TabPage;
    page->m_widget = widget;
    m_pages.PutDataAtEnd(page);
    // Only the first page added becomes current by itself; later pages stay behind it.
    if (m_currentPage == -1)
        m_currentPage = m_pages.Size() - 1;
}

GuiWindow* ContainerTabbed::GetPageWidget(int index)
{
    TabPage* page = m_pages.GetData(index);
    // A null page gives nullptr instead of a widget.
    return page ? page->m_widget : nullptr;
}

int ContainerTabbed::PageIndexOf(GuiWindow* widget)
{
    for (int i = 0; i < m_pages.Size(); ++i)
        if (m_pages.GetData(i)->m_widget == widget)
            return i;
    return -1;
}

void ContainerTabbed::ShowPageOf(GuiWindow* widget)
{
    int index = PageIndexOf(widget);
    if (index >= 0)
        m_currentPage = index;
}

void ContainerTabbed::SetRect(int left, int top, int width, int height)
{
    GuiWindow::SetRect(left, top, width, height);
    // Every page gets the full rectangle, shown or not, so switching pages needs no new layout.
    for (int i = 0; i < m_pages.Size(); ++i)
        m_pages.GetData(i)->m_widget->SetRect(left, top, width, height);
}

GuiWindow* ContainerTabbed::HitTest(int x, int y)
{
    GuiWindow* current = GetCurrentWidget();
    // A hidden container, or one with no pages, takes no clicks.
    if (m_hiddenState == Hidden || !current)
        return nullptr;
    return current->HitTest(x, y);
}

GuiWindow* ContainerTabbed::FindByName(const char* name)
{
    // Hidden pages are searched too, so a named widget is found even while its page is not shown.
    for (int i = 0; i < m_pages.Size(); ++i)
        if (GuiWindow* found = m_pages.GetData(i)->m_widget->FindByName(name))
            return found;
    return GuiWindow::FindByName(name);
}

GuiWindow* ContainerTabbed::FocusLeftOf(GuiWindow* child)
{
    int index = PageIndexOf(child);
    // From page 2, moving left shows page 1 and returns its widget. From page 0, or from a child
    // that is not a page, the request passes to the owner with this container as the child.
    if (index >= 1) {
        m_currentPage = index - 1;
        return GetPageWidget(m_currentPage);
    }
    return m_owner ? m_owner->FocusLeftOf(this) : nullptr;
}

GuiWindow* ContainerTabbed::FocusRightOf(GuiWindow* child)
{
    int index = PageIndexOf(child);
    if (index >= 0 && index < m_pages.Size() - 1) {
        m_currentPage = index + 1;
        return GetPageWidget(m_currentPage);
    }
    return m_owner ? m_owner->FocusRightOf(this) : nullptr;
}

void ContainerTabbed::Advance()
{
    if (m_hiddenState == Hidden)
        return;
    if (GuiWindow* current = GetCurrentWidget())
        current->Advance();
    // Labels are placed after the page advances, and clicks are then tested against those fresh
    // positions.
    LayoutLabels();
    ClickLabels();
}

void ContainerTabbed::LayoutLabels()
{
    int fontHeight = g_propFont ? g_propFont->GetHeight() : 0;
    int x = m_left + Scaled(2);
    for (int i = 0; i < m_pages.Size(); ++i) {
        TabPage* page = m_pages.GetData(i);
        const char* name = page->m_widget->m_windowName;
        int textWidth = g_propFont ? g_propFont->GetTextWidth(name, INT_MAX) : 0;
        page->m_labelLeft = x;
        // The labels sit in a strip just above the bottom edge. With Scaled returning its
        // argument, a top of 0, a height of 150 and a 13-pixel font give a label top of 133 and a
        // label height of 15.
        page->m_labelTop = m_top + m_height - fontHeight - Scaled(4);
        page->m_labelWidth = textWidth + Scaled(7);
        page->m_labelHeight = fontHeight + Scaled(2);
        // Each label is 7 pixels wider than its text, but the next one starts 10 pixels on, which
        // leaves a 3-pixel gap.
        x += textWidth + Scaled(10);
    }
}

void ContainerTabbed::ClickLabels()
{
    InputManager& input = *g_inputManager;
    int x = input.m_mouseX, y = input.m_mouseY;
    for (int i = 0; i < m_pages.Size(); ++i) {
        TabPage* page = m_pages.GetData(i);
        // The bounds are inclusive, so the label's right and bottom edges also count as inside.
        bool inside = x >= page->m_labelLeft && x <= page->m_labelLeft + page->m_labelWidth &&
                      y >= page->m_labelTop && y <= page->m_labelTop + page->m_labelHeight;
        if (!inside)
            continue;
        // The arrow cursor shows over any label, whether or not it is clicked.
        g_guiManager->m_cursorShape.SetShape(CursorArrow);
        // A click switches pages only when it also lies inside the container's own rectangle.
        if (input.m_buttonClicked[MouseLeft] && ContainsPoint(x, y))
            m_currentPage = i;
    }
}

void ContainerTabbed::Render()
{
    ProfileSection section("ContainerTabbed");
    if (GuiWindow* current = GetCurrentWidget())
        current->Render();
    if (!g_propFont)
        return;
    const Colour& text = g_guiManager->m_textColourNormal;
    SetTextColour(text);
    for (int i = 0; i < m_pages.Size(); ++i) {
        TabPage* page = m_pages.GetData(i);
        g_propFont->DrawText(page->m_labelLeft + Scaled(4), page->m_labelTop, page->m_widget->m_windowName,
                             INT_MAX);
        // Only the current page's label gets a frame.
        if (i == m_currentPage)
            DrawFrameOutline(page->m_labelLeft, page->m_labelTop, page->m_labelWidth, page->m_labelHeight,
                             text);
    }
}

void ContainerTabbed::ToggleHide()
{
    GuiWindow::ToggleHide();
    // When hiding removes the focused page from view, the focus goes back to the current document
    // view.
    if (m_hiddenState == Hidden && g_guiManager->m_focus && g_guiManager->m_focus == GetCurrentWidget())
        g_guiManager->m_focus = g_guiManager->GetCurrentDocView();
}
