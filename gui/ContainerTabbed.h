#pragma once
// Shows one of several pages at a time, each the full size of the container,
// with a strip of tab labels along the bottom edge.
#include "core/LinkedList.h"
#include "gui/GuiWindow.h"

struct TabPage {
    int m_labelLeft = 0;
    int m_labelTop = 0;
    int m_labelWidth = 0;
    int m_labelHeight = 0;
    GuiWindow* m_widget = nullptr;
};

class ContainerTabbed : public GuiWindow {
public:
    // 20 x 150, no page yet.
    ContainerTabbed(const char* name, GuiWindow* owner);
    ~ContainerTabbed() override;

    // Appends a page; the first page added is shown.
    void AddPage(GuiWindow* widget);
    int PageCount() const { return m_pages.Size(); }
    GuiWindow* GetPageWidget(int index);
    GuiWindow* GetCurrentWidget() { return GetPageWidget(m_currentPage); }
    // Makes the page of widget the current one; nothing when it is not a page.
    void ShowPageOf(GuiWindow* widget);

    void SetRect(int left, int top, int width, int height) override;
    GuiWindow* HitTest(int x, int y) override;
    GuiWindow* FindByName(const char* name) override;
    // A focused page passes the focus to its neighbour page; the ends ask the owner.
    GuiWindow* FocusLeftOf(GuiWindow* child) override;
    GuiWindow* FocusRightOf(GuiWindow* child) override;
    void Advance() override;
    void Render() override;
    // Hiding the container while its page has the focus gives the focus to the current document view.
    void ToggleHide() override;

    LinkedList<TabPage*> m_pages;
    int m_currentPage = -1;

private:
    int PageIndexOf(GuiWindow* widget);
    void LayoutLabels();
    void ClickLabels();
};
