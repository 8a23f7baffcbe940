// The GuiManager with its whole widget tree in an offscreen window: names,
// hiding, focus by clicks and commands, the exit latch, geometry and drawing.
#include "GuiTestSupport.h"

#include "platform/ConfigFile.h"
#include "gui/BlankWindow.h"
#include "gui/ContainerVertical.h"
#include "gui/DocumentViewSource.h"
#include "platform/BackBuffer.h"
#include "platform/WindowManager.h"

#include <cstring>

namespace {

// Stands where the DocViewManager will be: one document view, and an Advance
// that can withdraw the exit as the real manager does for unsaved documents.
class FakeDocumentManager : public GuiWindow, public DocumentViewSource {
public:
    explicit FakeDocumentManager(GuiWindow* owner)
        : GuiWindow("FakeDocs", owner, 20, 20), m_view("DocView", owner)
    {
    }
    GuiWindow* GetCurrentView() override { return &m_view; }
    void SaveOpenFileList() override { ++m_saves; }
    // While m_cancelExit is set, it withdraws any exit in progress during its own Advance.
    void Advance() override
    {
        if (m_cancelExit && g_guiManager->IsExiting())
            g_guiManager->CancelExit();
    }
    void Render() override {}

    BlankWindow m_view;
    bool m_cancelExit = false;
    int m_saves = 0;
};

class GuiManagerTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateGui();
        Frame();
    }

    void Command(const char* command)
    {
        FreeResult(SendCommand("Test", "GuiManager", command, nullptr, true));
    }

    // Placed in the inner document container, fixed at height 0 so that it takes no space, and
    // installed as the GUI's document view source.
    FakeDocumentManager* InstallDocumentManager()
    {
        auto* inner = static_cast<ContainerVertical*>(Find("DocContainerInner"));
        auto* manager = new FakeDocumentManager(inner);
        manager->m_canStretch = false;
        manager->m_height = 0;
        inner->AddChild(manager);
        m_gui->m_documentViews = manager;
        return manager;
    }

    void ClickOn(GuiWindow* widget)
    {
        Click(widget->m_left + widget->m_width / 2, widget->m_top + widget->m_height / 2);
    }
};

TEST_F(GuiManagerTest, WidgetNamesAreFoundIgnoringCase)
{
    struct Case {
        const char* asked;
        const char* found;  // null: not found
    };
    // Without an installed document manager, "CurrentDoc" resolves to nothing; the GuiManager
    // itself and "ProfileWindow" are not found through Find either.
    const Case cases[] = {
        {"outputwindow", "OutputWindow"},
        {"STATUSBAR", "StatusBar"},
        {"commandline", "CommandLine"},
        {"pythonOUTPUT", "PythonOutput"},
        {"docviewmanager", "DocViewManager"},
        {"editbox", "EditBox"},
        {"maincontainer", "MainContainer"},
        {"GuiManager", nullptr},
        {"ProfileWindow", nullptr},
        {"CurrentDoc", nullptr},
        {"NoSuchWidget", nullptr},
    };
    for (const Case& c : cases) {
        GuiWindow* found = Find(c.asked);
        if (c.found) {
            ASSERT_NE(found, nullptr) << c.asked;
            EXPECT_STREQ(found->m_windowName, c.found);
        } else {
            EXPECT_EQ(found, nullptr) << c.asked;
        }
    }
}

TEST_F(GuiManagerTest, CurrentDocIsTheDocumentManagersCurrentView)
{
    FakeDocumentManager* manager = InstallDocumentManager();
    // Once the manager is installed, "CurrentDoc" resolves to its current view through both
    // lookups, with case ignored.
    EXPECT_EQ(Find("currentdoc"), &manager->m_view);
    EXPECT_EQ(g_widgetDirectory->FindReceiverByName("CURRENTDOC"), &manager->m_view);
}

TEST_F(GuiManagerTest, TheGuiManagerIsReachedAsARegisteredReceiver)
{
    EXPECT_EQ(g_widgetDirectory, m_gui);
    EXPECT_EQ(FindRegisteredReceiver("guimanager"), m_gui);
    // The Exit command returns null and only sets the request; the exit itself comes at the next
    // frame.
    EXPECT_EQ(SendCommand("Test", "GuiManager", "Exit", nullptr, true), nullptr);
    EXPECT_TRUE(m_gui->m_exitRequested);
}

TEST_F(GuiManagerTest, AHiddenWidgetIsSkippedByLayoutAndHitTestButKeepsItsRectangle)
{
    GuiWindow* output = Find("OutputWindow");
    GuiWindow* outer = Find("DocContainerOuter");
    GuiWindow* status = Find("StatusBar");
    int centreX = output->m_left + output->m_width / 2, centreY = output->m_top + output->m_height / 2;
    int outerHeight = outer->m_height;
    EXPECT_STREQ(m_gui->HitTest(centreX, centreY)->m_windowName, "SearchResultsView");

    // The command hides the output window, and the frame then writes the hidden flag to the
    // history.
    FreeResult(SendCommand("Test", "OutputWindow", "toggleHide", nullptr, true));
    Frame();
    EXPECT_EQ(g_widgetHistory->GetInt("OutputWindowHidden", 0), 1);
    // A hidden widget keeps its rectangle, but the hit test no longer finds its page there.
    EXPECT_TRUE(output->ContainsPoint(centreX, centreY));
    GuiWindow* hit = m_gui->HitTest(centreX, centreY);
    ASSERT_NE(hit, nullptr);
    EXPECT_STRNE(hit->m_windowName, "SearchResultsView");
    // Its space and its band went to the document area.
    EXPECT_GT(outer->m_height, outerHeight);
    // The document area now reaches to 4 pixels above the status bar.
    EXPECT_EQ(outer->m_top + outer->m_height + 4, status->m_top);
}

TEST_F(GuiManagerTest, AWidgetRememberedHiddenStartsHidden)
{
    // The setting is written before the tree is rebuilt, so the status bar starts hidden.
    g_widgetHistory->SetInt("StatusBarHidden", 1);
    delete m_gui;
    CreateGui();
    Frame();
    GuiWindow* status = Find("StatusBar");
    EXPECT_TRUE(status->IsHidden());
    GuiWindow* output = Find("OutputWindow");
    // The output window then reaches down to the tree's lower edge, 4 pixels inside the 700-high
    // client area.
    EXPECT_EQ(output->m_top + output->m_height, 700 - 4);
}

TEST_F(GuiManagerTest, ShowAndHideWriteTheHiddenSettingOnlyWhenTheStateChanges)
{
    GuiWindow* status = Find("StatusBar");
    status->Show();  // visible already: nothing written
    // The default of -1 shows that no key was written.
    EXPECT_EQ(g_widgetHistory->GetInt("StatusBarHidden", -1), -1);
    status->Hide();
    status->Hide();
    EXPECT_EQ(g_widgetHistory->GetInt("StatusBarHidden", -1), 1);
    status->ToggleHide();
    // Showing puts the widget in ShownNotLaidOut; the setting is not written until the next
    // layout.
    EXPECT_EQ(status->m_hiddenState, GuiWindow::ShownNotLaidOut);
    status->ToggleHide();  // shown and not yet laid out: nothing happens
    EXPECT_EQ(status->m_hiddenState, GuiWindow::ShownNotLaidOut);
    Frame();
    EXPECT_EQ(status->m_hiddenState, GuiWindow::Visible);
    EXPECT_EQ(g_widgetHistory->GetInt("StatusBarHidden", -1), 0);
}

// The placeholder for the document views takes the focus when clicked.
TEST_F(GuiManagerTest, AClickFocusesTheWidgetUnderTheMouseIfItCanTakeTheFocus)
{
    GuiWindow* blank = Find("BLANK_FOR_DOCVIEW_MANAGER");
    ClickOn(blank);
    EXPECT_EQ(m_gui->m_focus, blank);

    // The band between the document area and the output window belongs to a container.
    GuiWindow* output = Find("OutputWindow");
    // Two pixels above the output window lies the band, which does not take the focus.
    Click(output->m_left + 50, output->m_top - 2);
    EXPECT_EQ(m_gui->m_focus, blank);
    // The menu bar's place does not take the focus by a click.
    ClickOn(Find("MenuBar"));
    EXPECT_EQ(m_gui->m_focus, blank);

    GuiWindow* results = Find("SearchResultsView");
    Send(WindowMessageType::MouseMove, 0, results->m_left + 10, results->m_top + 10);
    // A right-button press focuses too.
    Send(WindowMessageType::ButtonDown, MouseRight);
    Frame();
    EXPECT_EQ(m_gui->m_focus, results);
}

TEST_F(GuiManagerTest, TheFourFocusCommandsMoveTheFocusToTheNeighbour)
{
    struct Case {
        const char* from;
        const char* command;
        const char* to;
    };
    // Each case sets the focus directly, sends one command and names the widget expected to hold
    // the focus afterwards.
    const Case cases[] = {
        {"BLANK_FOR_DOCVIEW_MANAGER", "MoveFocusLeft", "DocViewManager"},
        {"DocViewManager", "moveFocusRight", "BLANK_FOR_DOCVIEW_MANAGER"},
        {"BLANK_FOR_DOCVIEW_MANAGER", "MoveFocusDown", "SearchResultsView"},
        {"SearchResultsView", "MoveFocusUp", "BLANK_FOR_DOCVIEW_MANAGER"},
        {"DocViewManager", "MoveFocusUp", "DocViewManager"},      // the menu bar takes no focus
        {"DocViewManager", "MoveFocusLeft", "DocViewManager"},    // nothing beyond the left edge
        {"SearchResultsView", "MoveFocusRight", "PythonOutput"},  // the tabbed container flips pages
        {"PythonOutput", "MoveFocusRight", "PythonOutput"},       // no wrap at the last page
        {"PythonOutput", "MoveFocusLeft", "SearchResultsView"},
    };
    for (const Case& c : cases) {
        m_gui->m_focus = Find(c.from);
        Command(c.command);
        ASSERT_NE(m_gui->m_focus, nullptr);
        EXPECT_STREQ(m_gui->m_focus->m_windowName, c.to) << c.from << " " << c.command;
        // A frame between cases lays out a page flip before the next case starts.
        Frame();
    }
}

TEST_F(GuiManagerTest, TheExitIsLatchedForOneFrameAndCanBeWithdrawn)
{
    FakeDocumentManager* manager = InstallDocumentManager();
    Command("Exit");
    // Right after the command the exit is only requested, not yet in progress.
    EXPECT_FALSE(m_gui->IsExiting());
    Frame();
    EXPECT_TRUE(m_gui->IsExiting());
    // The frame that begins the exit saves the open file list once, and the following frame ends
    // the exit.
    EXPECT_EQ(manager->m_saves, 1);
    Frame();
    EXPECT_FALSE(m_gui->IsExiting());

    // The document manager withdraws it (the user cancelled); a later Exit asks again.
    manager->m_cancelExit = true;
    m_gui->RequestExit();
    Frame();
    EXPECT_FALSE(m_gui->IsExiting());
    // When the manager's Advance withdraws the exit, the file list is not saved again.
    EXPECT_EQ(manager->m_saves, 1);
    manager->m_cancelExit = false;
    Command("exit");
    Frame();
    EXPECT_TRUE(m_gui->IsExiting());
    EXPECT_EQ(manager->m_saves, 2);
}

TEST_F(GuiManagerTest, TheTreeFillsTheClientAreaFourPixelsIn)
{
    GuiWindow* main = Find("MainContainer");
    // The main container fills the 1000 by 700 client area with a 4-pixel margin on each side, and
    // follows a resize.
    EXPECT_EQ(main->m_left, 4);
    EXPECT_EQ(main->m_top, 4);
    EXPECT_EQ(main->m_width, 1000 - 8);
    EXPECT_EQ(main->m_height, 700 - 8);
    GuiWindow* status = Find("StatusBar");
    EXPECT_EQ(status->m_top + status->m_height, 700 - 4);
    ResizeWindow(800, 500);
    Frame();
    EXPECT_EQ(main->m_width, 800 - 8);
    EXPECT_EQ(status->m_top + status->m_height, 500 - 4);
}

TEST_F(GuiManagerTest, WindowGeometryIsWrittenOncePerChange)
{
    EXPECT_EQ(g_widgetHistory->GetInt("MainWindowWidth", 0), 1000);
    EXPECT_EQ(g_widgetHistory->GetInt("MainWindowHeight", 0), 700);
    // An unchanged window writes nothing more, so the -5 overwritten here survives a frame.
    g_widgetHistory->SetInt("MainWindowWidth", -5);
    Frame();
    EXPECT_EQ(g_widgetHistory->GetInt("MainWindowWidth", 0), -5);
    // A Move message makes the next frame write all four geometry values again.
    Send(WindowMessageType::Move, 0, 30, 40);
    Frame();
    EXPECT_EQ(g_widgetHistory->GetInt("MainWindowWidth", 0), 1000);
    EXPECT_EQ(g_widgetHistory->GetInt("MainWindowLeft", 0), 30);
    EXPECT_EQ(g_widgetHistory->GetInt("MainWindowTop", 0), 40);
}

TEST_F(GuiManagerTest, RevealAndFocusShowsTheWidgetAndItsOwners)
{
    GuiWindow* output = Find("OutputWindow");
    output->Hide();
    Frame();
    GuiWindow* python = Find("PythonOutput");
    // RevealAndFocus shows the hidden output window and focuses its page, without writing the
    // hidden setting.
    m_gui->RevealAndFocus(python);
    EXPECT_EQ(m_gui->m_focus, python);
    EXPECT_EQ(output->m_hiddenState, GuiWindow::Visible);
    EXPECT_EQ(g_widgetHistory->GetInt("OutputWindowHidden", 0), 1);  // not written
    // A null widget leaves the focus where it was.
    m_gui->RevealAndFocus(nullptr);
    EXPECT_EQ(m_gui->m_focus, python);
}

TEST_F(GuiManagerTest, TheFocusFrameIsDrawnOnlyWhileTheWindowIsActive)
{
    GuiWindow* blank = Find("BLANK_FOR_DOCVIEW_MANAGER");
    m_gui->m_focus = blank;
    // The pixel one step left of the focused widget is where the focus frame is drawn.
    auto pixelLeftOfFocus = [&] { return g_backBuffer->GetPixel(blank->m_left - 1, blank->m_top + 5); };
    const Colour focusRed(255, 120, 120, 255);

    m_gui->Render();
    EXPECT_EQ(pixelLeftOfFocus(), focusRed.ToPixel());
    // The column at x = 0 is drawn in the second frame shade, and the inside of the placeholder is
    // drawn in the widget background.
    EXPECT_EQ(g_backBuffer->GetPixel(0, 300), m_gui->m_frameShade2.ToPixel());
    EXPECT_EQ(g_backBuffer->GetPixel(blank->m_left + 5, blank->m_top + 5),
              m_gui->m_widgetBackground.ToPixel());

    // After the window loses the focus, the next render draws no focus frame.
    Send(WindowMessageType::KillFocus);
    Frame();
    m_gui->Render();
    EXPECT_NE(pixelLeftOfFocus(), focusRed.ToPixel());
}

}  // namespace
