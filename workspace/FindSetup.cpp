#include "workspace/FindSetup.h"

#include "core/StringHelpers.h"
#include "gui/ContainerTabbed.h"
#include "gui/GuiManager.h"
#include "gui/StackingContainer.h"
#include "workspace/FindBar.h"
#include "workspace/ResultsView.h"

namespace {

GuiWindow* FindWidget(const char* name)
{
    // Without a GUI manager every lookup fails, so the installers do nothing.
    return g_guiManager ? g_guiManager->FindByName(name) : nullptr;
}

// The view named `name` in the place of the page of that name, or appended.
void InstallResultsView(ContainerTabbed* output, const char* name)
{
    for (int i = 0; i < output->PageCount(); ++i) {
        TabPage* page = output->m_pages.GetData(i);
        // Names match case-insensitively.
        if (!EqualsNoCase(page->m_widget->m_windowName, name))
            continue;
        if (dynamic_cast<ResultsView*>(page->m_widget))
            return;
        GuiWindow* standIn = page->m_widget;
        ResultsView* view = new ResultsView(name, output);
        view->SetRect(standIn->m_left, standIn->m_top, standIn->m_width, standIn->m_height);
        view->m_hiddenState = standIn->m_hiddenState;
        page->m_widget = view;
        g_guiManager->ForgetWidget(standIn);
        delete standIn;
        return;
    }
    output->AddPage(new ResultsView(name, output));
}

}  // namespace

FindBar* InstallFindBar()
{
    // A bar is reused only while the manager still finds that same bar under "FindBar".
    if (g_findBar && FindWidget("FindBar") == g_findBar)
        return g_findBar;
    StackingContainer* inner = dynamic_cast<StackingContainer*>(FindWidget("DocContainerInner"));
    if (!inner)
        return nullptr;
    FindBar* bar = new FindBar(inner);
    for (int i = 0; i < inner->ChildCount(); ++i) {
        GuiWindow* standIn = inner->GetChild(i);
        // The comparison with bar skips the new bar should it already be among the children.
        if (standIn != bar && EqualsNoCase(standIn->m_windowName, "FindBar")) {
            inner->m_children.GetItem(i)->data = bar;
            g_guiManager->ForgetWidget(standIn);
            delete standIn;
            return bar;
        }
    }
    inner->m_children.PutDataAtStart(bar);
    return bar;
}

void InstallResultsViews()
{
    ContainerTabbed* output = dynamic_cast<ContainerTabbed*>(FindWidget("OutputWindow"));
    if (!output)
        return;
    InstallResultsView(output, "SearchResultsView");
    InstallResultsView(output, "PythonOutput");
}

void InstallFindWidgets()
{
    InstallFindBar();
    InstallResultsViews();
}
