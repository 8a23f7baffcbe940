#include "workspace/WorkspaceSetup.h"

#include "platform/ConfigFile.h"
#include "core/StringHelpers.h"
#include "gui/BlankWindow.h"
#include "gui/GuiManager.h"
#include "gui/StackingContainer.h"
#include "gui/StatusBar.h"
#include "platform/WindowManager.h"
#include "workspace/DocViewManager.h"
#include "workspace/DocumentStatusSource.h"
#include "workspace/UserSettings.h"

namespace {

StackingContainer* FindContainer(const char* name)
{
    // Gives null when there is no GUI manager or when the named window is missing or not a
    // StackingContainer.
    return g_guiManager ? dynamic_cast<StackingContainer*>(g_guiManager->FindByName(name)) : nullptr;
}

// The tree's own placeholder for an empty document area goes: the manager
// shows its own.
void DropPlaceholderStandIn(DocViewManager* manager)
{
    StackingContainer* inner = FindContainer("DocContainerInner");
    for (int i = 0; inner && i < inner->ChildCount(); ++i) {
        GuiWindow* child = inner->GetChild(i);
        // Deletes only the first child with the blank name that is not the manager's own m_blank.
        if (child != manager->m_blank && EqualsNoCase(child->m_windowName, DocViewManager::kBlankName)) {
            inner->m_children.RemoveData(i);
            delete child;
            return;
        }
    }
}

}  // namespace

DocViewManager* InstallDocViewManager(const char* homeDirectory)
{
    if (g_docViewManager)
        return g_docViewManager;
    StackingContainer* outer = FindContainer("DocContainerOuter");
    DocViewManager* manager =
        new DocViewManager(outer ? static_cast<GuiWindow*>(outer) : g_guiManager, homeDirectory);
    bool replaced = false;
    for (int i = 0; outer && i < outer->ChildCount() && !replaced; ++i) {
        GuiWindow* standIn = outer->GetChild(i);
        if (standIn != manager && EqualsNoCase(standIn->m_windowName, "DocViewManager")) {
            manager->m_width = standIn->m_width;
            outer->m_children.GetItem(i)->data = manager;
            delete standIn;
            replaced = true;
        }
    }
    if (outer && !replaced)
        outer->AddChild(manager);
    DropPlaceholderStandIn(manager);
    return manager;
}

DocViewManager* SetUpWorkspace(const char* commandLinePath)
{
    DocViewManager* manager = InstallDocViewManager(nullptr);
    CreateUserSettings();
    if (g_windowManager)
        g_windowManager->m_fileOpenTarget = manager;
    if (g_guiManager)
        g_guiManager->m_documentViews = manager;
    if (g_statusBar && !g_statusBar->m_source)
        g_statusBar->m_source = &g_documentStatusSource;
    // With no local settings loaded, previous files are reopened, as with the default 1.
    if (!g_localSettings || g_localSettings->GetInt("LoadPreviousFilesOnStartup", 1) != 0)
        manager->LoadOpenFilesList();
    if (commandLinePath && commandLinePath[0])
        manager->OpenAndActivate(commandLinePath);
    // When nothing is current after loading, an untitled document is created and marked as
    // replaceable by the next file opened.
    if (!manager->CurrentView()) {
        manager->NewUntitled();
        manager->m_replaceStartupDoc = true;
    }
    if (g_guiManager)
        g_guiManager->SetRect(g_guiManager->m_left, g_guiManager->m_top, g_guiManager->m_width,
                              g_guiManager->m_height);
    return manager;
}

void AdvanceDocViewManagerWhenHidden()
{
    if (g_docViewManager)
        g_docViewManager->AdvanceWhenNotAdvanced();
}
