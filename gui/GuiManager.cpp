/*
 * Builds and runs the root of the widget tree: a vertical main container holding the menu bar, a
 * document area with a command line, a tabbed output area and a status bar, plus a separate
 * profile window. The constructor publishes the manager through g_guiManager and
 * g_widgetDirectory, and the destructor withdraws them only if they still point to it. The
 * expected order is construction, BuildWidgetTree, then Advance and Render each frame; before the
 * tree is built HitTest returns null. It holds the focus and mouse owner that other widgets share,
 * and moves the focus on clicks and on the MoveFocus commands.
 */
#include "gui/GuiManager.h"

#include "gui/UiScale.h"
#include "platform/ConfigFile.h"
#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "core/Version.h"

#include <cstdio>
#include "gui/BlankWindow.h"
#include "gui/CommandLine.h"
#include "gui/ContainerHorizontal.h"
#include "gui/ContainerTabbed.h"
#include "gui/ContainerVertical.h"
#include "gui/DocumentViewSource.h"
#include "gui/MenuBar.h"
#include "gui/ProfileWindow.h"
#include "gui/StatusBar.h"
#include "gui/ToolkitDrawing.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/Profiler.h"
#include "platform/Thread.h"
#include "platform/WindowManager.h"

GuiManager* g_guiManager = nullptr;

GuiWindow* MouseOwner()
{
    return g_guiManager ? g_guiManager->m_cursorShape.m_mouseOwner : nullptr;
}

void SetMouseOwner(GuiWindow* owner)
{
    if (g_guiManager)
        g_guiManager->m_cursorShape.m_mouseOwner = owner;
}

namespace {

const Colour kFocusFrame(255, 120, 120, 255);

// Installed as the input manager's mouse-move hook in BuildWidgetTree, so the cursor shape is
// applied as the mouse moves and not only at the end of Render.
void ApplyCursorOnMouseMove(int, int)
{
    if (g_guiManager)
        g_guiManager->m_cursorShape.Apply();
}

void ShowAboutBox(void*)
{
    char text[256];
    snprintf(text, sizeof(text), "%s\nA programmer's text editor.", ProgramNameAndVersion());
    ShowMessageBox("About Vellix", text, MessageOk);
}

}  // namespace

GuiManager::GuiManager() : GuiWindow("GuiManager", nullptr, 20, 20)
{
    LoadColours();
    g_guiManager = this;
    g_widgetDirectory = this;
}

GuiManager::~GuiManager()
{
    delete m_profileWindow;
    m_profileWindow = nullptr;
    // Removed only if it is still ApplyCursorOnMouseMove, so a hook installed by other code is
    // kept.
    if (g_inputManager && g_inputManager->m_mouseMoveHook == ApplyCursorOnMouseMove)
        g_inputManager->m_mouseMoveHook = nullptr;
    DestroyWidgetTree();
    if (g_widgetDirectory == this)
        g_widgetDirectory = nullptr;
    if (g_guiManager == this)
        g_guiManager = nullptr;
}

// Containers own their children, so deleting the main container frees the
// whole tree. The name lookup keeps working while it goes (the document
// manager finds its container from its destructor); references to the menu
// bar, the focus and the mouse owner are dropped first.
void GuiManager::DestroyWidgetTree()
{
    // Nothing to do when BuildWidgetTree never ran, which keeps the destructor usable in that
    // case.
    if (!m_mainContainer)
        return;
    m_menuBar = nullptr;
    m_focus = nullptr;
    m_cursorShape.m_mouseOwner = nullptr;
    delete m_mainContainer;
    m_mainContainer = nullptr;
}

void GuiManager::BuildWidgetTree()
{
    m_profileWindow = new ProfileWindow(this);
    m_profileWindow->SetRect(300, 100, 330, 100);
    // Colours are loaded again here, so settings available by now apply to the theme.
    LoadColours();
    RegisterReceiver(this);
    if (g_inputManager)
        g_inputManager->m_mouseMoveHook = ApplyCursorOnMouseMove;

    ContainerVertical* mainContainer = new ContainerVertical("MainContainer", this, 20, 20);
    // m_mainContainer is set before SetRect, so the call both records the window rectangle and
    // lays out the main container.
    m_mainContainer = mainContainer;
    if (g_windowManager)
        SetRect(g_windowManager->m_left, g_windowManager->m_top, g_windowManager->m_width,
                g_windowManager->m_height);

    m_menuBar = new MenuBar(mainContainer);
    mainContainer->AddChild(m_menuBar);
    m_menuBar->LoadMenus();

    BuildDocumentArea(mainContainer);
    BuildOutputArea(mainContainer);
    mainContainer->AddChild(new StatusBar(mainContainer));

    if (g_backBuffer && g_windowManager) {
        SetClipRect(0, 0, g_windowManager->m_width, g_windowManager->m_height);
        DrawRectFilled(0, 0, g_windowManager->m_width, g_windowManager->m_height, m_frameColour);
    }
}

void GuiManager::BuildDocumentArea(ContainerVertical* mainContainer)
{
    ContainerHorizontal* outer = new ContainerHorizontal("DocContainerOuter", mainContainer);
    // Stretching children share the height in proportion to their sizes: start the
    // documents at three times the output window, until the user drags the band.
    outer->m_height = 450;
    mainContainer->AddChild(outer);

    // Stand-in for the DocViewManager (the file list beside the documents).
    BlankWindow* docViewManager = new BlankWindow("DocViewManager", outer);
    docViewManager->m_width = 120;
    docViewManager->m_height = 20;
    outer->AddChild(docViewManager);

    ContainerVertical* docAndCommand = new ContainerVertical("DocAndCommandContainer", outer, 600, 20);
    outer->AddChild(docAndCommand);
    ContainerVertical* inner = new ContainerVertical("DocContainerInner", docAndCommand, 20, 20);
    docAndCommand->AddChild(inner);

    // Stand-in for the FindBar: fixed height, hidden at start as the real bar is.
    BlankWindow* findBar = new BlankWindow("FindBar", inner);
    findBar->m_canStretch = false;
    // Two rows of font height plus 8 scaled pixels; with a 13-pixel font and Scaled(8) as 8 this
    // is 2 * 21 = 42, and 13 is used when there is no font.
    findBar->m_height = 2 * ((g_propFont ? g_propFont->GetHeight() : 13) + Scaled(8));
    findBar->m_hiddenState = Hidden;
    inner->AddChild(findBar);
    // Stand-in for the DocViewManager's own blank, shown in DocContainerInner while no
    // document is open; the DocViewManager puts it there itself once it exists.
    inner->AddChild(new BlankWindow("BLANK_FOR_DOCVIEW_MANAGER", inner));

    docAndCommand->AddChild(new CommandLine(docAndCommand));
}

void GuiManager::BuildOutputArea(ContainerVertical* mainContainer)
{
    ContainerTabbed* output = new ContainerTabbed("OutputWindow", mainContainer);
    output->m_height = 150;
    mainContainer->AddChild(output);
    // Stand-ins for the two results views, in tab order.
    output->AddPage(new BlankWindow("SearchResultsView", output));
    output->AddPage(new BlankWindow("PythonOutput", output));
}

char* GuiManager::HandleCommand(const char*, const char* command, const char*)
{
    if (!command)
        return nullptr;
    // Up and down hit-test 10 pixels beyond the focus's top or bottom edge at the middle of its
    // width, e.g. a focus at left 100, width 200, top 50 probes (200, 40). Left and right ask the
    // focused widget first, then fall back to this manager's own probe.
    if (EqualsNoCase(command, "MoveFocusUp") && m_focus)
        FocusIfAllowed(HitTest(m_focus->m_left + m_focus->m_width / 2, m_focus->m_top - 10));
    else if (EqualsNoCase(command, "MoveFocusDown") && m_focus)
        FocusIfAllowed(
            HitTest(m_focus->m_left + m_focus->m_width / 2, m_focus->m_top + m_focus->m_height + 10));
    else if (EqualsNoCase(command, "MoveFocusLeft") && m_focus) {
        GuiWindow* next = m_focus->FocusLeftOf(m_focus);
        FocusIfAllowed(next ? next : FocusLeftOf(nullptr));
    } else if (EqualsNoCase(command, "MoveFocusRight") && m_focus) {
        GuiWindow* next = m_focus->FocusRightOf(m_focus);
        FocusIfAllowed(next ? next : FocusRightOf(nullptr));
    } else if (EqualsNoCase(command, "About"))
        ShowAbout();
    else if (EqualsNoCase(command, "Exit"))
        RequestExit();
    else if (EqualsNoCase(command, "ToggleProfileWindow") && m_profileWindow) {
        // Only this command returns g_nothing; every other path, handled or not, returns null.
        m_profileWindow->ToggleShown();
        return g_nothing;
    }
    return nullptr;
}

void GuiManager::FocusIfAllowed(GuiWindow* widget)
{
    // A null widget or one that refuses focus leaves the focus unchanged.
    if (widget && widget->m_canTakeFocus)
        m_focus = widget;
}

void GuiManager::ShowAbout()
{
    // On its own thread, so that the main loop keeps running while it is shown.
    if (!StartThread(ShowAboutBox, nullptr))
        ShowAboutBox(nullptr);
}

void GuiManager::SetRect(int left, int top, int width, int height)
{
    // The widget history is written only when the rectangle changes, but the main container is
    // laid out on every call, inset by Scaled(4) on each side: 800 x 600 gives 792 x 592 at (4, 4)
    // with Scaled(4) as 4.
    if (left != m_left || top != m_top || width != m_width || height != m_height) {
        if (g_widgetHistory) {
            g_widgetHistory->SetInt("MainWindowWidth", width);
            g_widgetHistory->SetInt("MainWindowHeight", height);
            g_widgetHistory->SetInt("MainWindowLeft", left);
            g_widgetHistory->SetInt("MainWindowTop", top);
        }
        GuiWindow::SetRect(left, top, width, height);
    }
    if (m_mainContainer)
        m_mainContainer->SetRect(Scaled(4), Scaled(4), width - Scaled(8), height - Scaled(8));
}

GuiWindow* GuiManager::HitTest(int x, int y)
{
    return m_mainContainer ? m_mainContainer->HitTest(x, y) : nullptr;
}

GuiWindow* GuiManager::FindByName(const char* name)
{
    if (!name)
        return nullptr;
    // "CurrentDoc", in any case, is an alias for the document view source's current view and may
    // be null; other names are searched in the main container's tree.
    if (EqualsNoCase(name, "CurrentDoc"))
        return GetCurrentDocView();
    return m_mainContainer ? m_mainContainer->FindByName(name) : nullptr;
}

GuiWindow* GuiManager::GetCurrentDocView()
{
    return m_documentViews ? m_documentViews->GetCurrentView() : nullptr;
}

// The argument is ignored; the probe is 10 pixels left of the focus, at half its height.
GuiWindow* GuiManager::FocusLeftOf(GuiWindow*)
{
    if (!m_focus)
        return nullptr;
    return HitTest(m_focus->m_left - 10, m_focus->m_top + m_focus->m_height / 2);
}

GuiWindow* GuiManager::FocusRightOf(GuiWindow*)
{
    if (!m_focus)
        return nullptr;
    return HitTest(m_focus->m_left + m_focus->m_width + 10, m_focus->m_top + m_focus->m_height / 2);
}

void GuiManager::Advance()
{
    ProfileSection section("GuiManagerAdvance");
    if (g_windowManager)
        SetRect(g_windowManager->m_left, g_windowManager->m_top, g_windowManager->m_width,
                g_windowManager->m_height);
    // An exit requested before this Advance shows in m_exiting for this frame only, and the open
    // file list is saved at its end.
    m_exiting = m_exitRequested;
    m_exitRequested = false;
    m_cursorShape.BeginFrame();
    // Focus follows a click before any widget advances, so the clicked widget handles this frame
    // as focused.
    FocusOnClick();
    // While the menu bar has the focus only it advances and the rest of the tree waits.
    if (m_focus && m_focus == m_menuBar)
        m_menuBar->Advance();
    else if (m_mainContainer)
        m_mainContainer->Advance();
    if (m_exiting && m_documentViews)
        m_documentViews->SaveOpenFileList();
}

void GuiManager::FocusOnClick()
{
    if (!g_inputManager)
        return;
    InputManager& input = *g_inputManager;
    // Left or right clicks move the focus, except over the menu bar's menus.
    if ((input.m_buttonClicked[MouseLeft] || input.m_buttonClicked[MouseRight]) && !IsMouseOverMenu())
        FocusIfAllowed(HitTest(input.m_mouseX, input.m_mouseY));
}

bool GuiManager::IsMouseOverMenu()
{
    return m_menuBar && m_menuBar->IsMouseOverMenu();
}

void GuiManager::Render()
{
    ProfileSection section("GuiManagerRender");
    int width = g_windowManager ? g_windowManager->m_width : m_width;
    int height = g_windowManager ? g_windowManager->m_height : m_height;
    SetClipRect(0, 0, width, height);
    DrawHLine(0, 0, width, m_frameShade2);
    DrawVLine(0, 0, height, m_frameShade2);
    if (m_mainContainer)
        m_mainContainer->Render();
    if (m_profileWindow)
        m_profileWindow->Render();
    bool windowActive = g_inputManager && g_inputManager->m_hasFocus;
    // The focus ring, 2 pixels out in shade 4 and 1 pixel out in kFocusFrame, is drawn over the
    // tree and the profile window, only while the program's window has input focus and the menu
    // bar is not focused.
    if (windowActive && m_focus && !EqualsNoCase(m_focus->m_windowName, "MenuBar")) {
        SetClipRect(0, 0, width, height);
        DrawRectOutline(m_focus->m_left - 2, m_focus->m_top - 2, m_focus->m_width + 4, m_focus->m_height + 4,
                        m_frameShade4);
        DrawRectOutline(m_focus->m_left - 1, m_focus->m_top - 1, m_focus->m_width + 2, m_focus->m_height + 2,
                        kFocusFrame);
    }
    m_cursorShape.Apply();
}

void GuiManager::FillBackground(int left, int top, int width, int height, bool useWindowBackground)
{
    ProfileSection section("FillBackground");
    int t = Scaled(1);
    // The outline is drawn first and the clip then narrowed by one scaled pixel, so the fill
    // cannot cover it; the clip stays narrowed afterwards.
    SetClipRect(left, top, width, height);
    DrawFrameOutline(left, top, width, height, m_frameShade4);
    SetClipRect(left + t, top + t, width - 2 * t, height - 2 * t);
    DrawRectFilled(left + t, top + t, width - 2 * t, height - 2 * t,
                   useWindowBackground ? m_windowBackground : m_widgetBackground);
}

void GuiManager::DrawChildFrame(int left, int top, int width, int height)
{
    // The frame lies 3 scaled pixels above and left of the child and 4 below and right, in the
    // frame colour.
    int three = Scaled(3), four = Scaled(4);
    SetClipRect(left - three, top - three, width + three + four, height + three + four);
    DrawRectFilled(left - three, top - three, width + three + four + Scaled(1), three, m_frameColour);
    DrawRectFilled(left - three, top + height, width + three + four + Scaled(1), four, m_frameColour);
    DrawRectFilled(left - three, top, four, height, m_frameColour);
    DrawRectFilled(left + width, top, four, height, m_frameColour);
}

void GuiManager::RevealAndFocus(GuiWindow* widget)
{
    if (!widget)
        return;
    // Unlike FocusIfAllowed this sets the focus without checking m_canTakeFocus, then makes the
    // widget and every owner up to the manager visible.
    m_focus = widget;
    for (GuiWindow* w = widget; w && w != this; w = w->m_owner) {
        w->m_hiddenState = Visible;
        // A page of a tabbed container is seen only as its current page.
        if (auto* tabs = dynamic_cast<ContainerTabbed*>(w->m_owner))
            tabs->ShowPageOf(w);
    }
}

// Clears each reference this manager holds to widget and passes it on to the menu bar, unless
// widget is the menu bar itself.
void GuiManager::ForgetWidget(GuiWindow* widget)
{
    if (m_focus == widget)
        m_focus = nullptr;
    if (m_cursorShape.m_mouseOwner == widget)
        m_cursorShape.m_mouseOwner = nullptr;
    if (m_menuBar && widget != m_menuBar)
        m_menuBar->ForgetWidget(widget);
}

CommandReceiver* GuiManager::FindReceiverByName(const char* name)
{
    return FindByName(name);
}

const char* GuiManager::FocusedWidgetName()
{
    return m_focus ? m_focus->m_windowName : nullptr;
}
