// The stacking containers' layout arithmetic and band dragging, and the tabbed
// container's pages, driven through the InputManager.
#include "GuiTestSupport.h"

#include "platform/ConfigFile.h"
#include "gui/BlankWindow.h"
#include "gui/ContainerHorizontal.h"
#include "gui/ContainerTabbed.h"
#include "gui/ContainerVertical.h"
#include "gui/DocumentViewSource.h"
#include "core/FatalAssert.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// The size goes into the height for a vertical container and into the width for a horizontal one;
// the caller hands the child to AddChild.
BlankWindow* Child(const char* name, GuiWindow* owner, int size, bool stretch, bool vertical = true)
{
    BlankWindow* child = new BlankWindow(name, owner);
    (vertical ? child->m_height : child->m_width) = size;
    child->m_canStretch = stretch;
    return child;
}

class ContainerTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateGui(false);
    }

    // The vertical container 300 high: a fixed 20-high child, stretching children
    // remembered at 100 and 50, a fixed 13-high child.
    ContainerVertical* MakeVertical()
    {
        // The sizes are written to the history before the children are created, so A and B start
        // at the remembered 100 and 50 instead of the 20 passed in.
        g_widgetHistory->SetInt("AHeight", 100);
        g_widgetHistory->SetInt("BHeight", 50);
        auto* container = new ContainerVertical("V", m_gui, 20, 20);
        container->AddChild(Child("Top", container, 20, false));
        container->AddChild(Child("A", container, 20, true));
        container->AddChild(Child("B", container, 20, true));
        container->AddChild(Child("Bottom", container, 13, false));
        // The height of 300 leaves 255 for A and B: 300 minus the fixed 20 and 13, minus three
        // bands of 4.
        container->SetRect(0, 0, 200, 300);
        m_owned.emplace_back(container);
        return container;
    }

    // Advances only the container, as its owner would.
    void AdvanceFrame(StackingContainer* container)
    {
        NextInputFrame();
        m_gui->m_cursorShape.BeginFrame();
        container->Advance();
    }

    // Press, move and release each get their own frame, so the container sees the drag begin, move
    // and end.
    void Drag(StackingContainer* container, int fromX, int fromY, int toX, int toY)
    {
        m_now += 1.0;  // not a double click
        Send(WindowMessageType::MouseMove, 0, fromX, fromY);
        Send(WindowMessageType::ButtonDown, MouseLeft);
        AdvanceFrame(container);
        Send(WindowMessageType::MouseMove, 0, toX, toY);
        AdvanceFrame(container);
        Send(WindowMessageType::ButtonUp, MouseLeft);
        AdvanceFrame(container);
    }

    std::vector<std::unique_ptr<GuiWindow>> m_owned;
};

// Hidden children are left out, so the vector holds only the tops of children that take part in
// the layout.
std::vector<int> Tops(StackingContainer* container)
{
    std::vector<int> tops;
    for (int i = 0; i < container->ChildCount(); ++i)
        if (!container->GetChild(i)->IsHidden())
            tops.push_back(container->GetChild(i)->m_top);
    return tops;
}

TEST_F(ContainerTest, StretchingChildrenShareWhatTheFixedOnesLeave)
{
    ContainerVertical* v = MakeVertical();
    // Top fills 0 to 20 and a band of 4 puts A at 24; A gets 255*100/150 = 170 and ends at 194, B
    // starts at 198 and gets 85, and Bottom starts at 283 + 4 = 287.
    EXPECT_EQ(Tops(v), (std::vector<int>{0, 24, 198, 287}));
    EXPECT_EQ(v->GetChild(1)->m_height, 170);
    EXPECT_EQ(v->GetChild(2)->m_height, 85);
    GuiWindow* last = v->GetChild(3);
    EXPECT_EQ(last->m_top + last->m_height, 300);
    EXPECT_EQ(v->GetChild(1)->m_width, 200);
}

TEST_F(ContainerTest, AHiddenChildTakesNoSpaceAndAShownChildGetsItsSizeOnce)
{
    ContainerVertical* v = MakeVertical();
    GuiWindow* b = v->GetChild(2);
    b->Hide();
    v->SetRect(0, 0, 200, 300);
    EXPECT_EQ(Tops(v), (std::vector<int>{0, 24, 287}));
    // With B hidden there are two bands, so A alone gets 300 - 33 - 8 = 259.
    EXPECT_EQ(v->GetChild(1)->m_height, 259);

    b->Show();
    v->SetRect(0, 0, 200, 300);
    EXPECT_EQ(b->m_height, 85);
    // On the first layout after Show, B takes its previous 85 whole, and A gets what is left: 300
    // minus three bands, the fixed 33 and B's 85, which is 170.
    EXPECT_EQ(v->GetChild(1)->m_height, 304 - 16 - 33 - 85);
    EXPECT_EQ(b->m_hiddenState, GuiWindow::Visible);
    // From the next layout on it stretches again, in proportion to its size.
    v->SetRect(0, 0, 200, 600);
    // At 600 high the stretching space is 600 - 33 - 12 = 555, and B's share is 85/255 of it,
    // rounded to 185.
    EXPECT_EQ(b->m_height, static_cast<int>(85.0 / 255 * 555 + 0.5));
}

TEST_F(ContainerTest, DraggingABandResizesBothNeighboursAndIsRememberedAtTheNextStart)
{
    ContainerVertical* v = MakeVertical();
    GuiWindow* a = v->GetChild(1);
    // The band below A runs from 194 to 199; dropped 20 pixels below A's top.
    Drag(v, 100, 196, 100, a->m_top + 20);
    EXPECT_EQ(g_widgetHistory->GetInt("AHeight", 0), 50);
    EXPECT_EQ(g_widgetHistory->GetInt("BHeight", 0), 198 + 85 - 44 - 30);
    EXPECT_LT(a->m_height, 60);
    // The drag moves space between the two neighbours only: their heights still add up to the 255
    // available.
    EXPECT_EQ(a->m_height + v->GetChild(2)->m_height, 255);
    EXPECT_EQ(v->m_draggedChild, nullptr);

    // The new container reads the history at AddChild, so A starts at the height written by the
    // drag before any SetRect.
    RestartSettings();
    auto* again = new ContainerVertical("V", m_gui, 20, 20);
    m_owned.emplace_back(again);
    again->AddChild(Child("A", again, 20, true));
    EXPECT_EQ(again->GetChild(0)->m_height, 50);
}

TEST_F(ContainerTest, ABandBesideAFixedChildCannotBeDragged)
{
    ContainerVertical* v = MakeVertical();
    // y = 22 lies in the band between the fixed Top (0 to 20) and A (from 24), so the cursor stays
    // an arrow and the drag that follows changes nothing.
    Send(WindowMessageType::MouseMove, 0, 100, 22);
    AdvanceFrame(v);
    EXPECT_EQ(m_gui->m_cursorShape.GetShape(), CursorArrow);
    Drag(v, 100, 22, 100, 80);
    EXPECT_EQ(Tops(v), (std::vector<int>{0, 24, 198, 287}));
    EXPECT_EQ(g_widgetHistory->GetInt("AHeight", 0), 100);

    // y = 196 lies in the band between A and B, two stretching children, so the north-south sizing
    // cursor appears.
    Send(WindowMessageType::MouseMove, 0, 100, 196);
    AdvanceFrame(v);
    EXPECT_EQ(m_gui->m_cursorShape.GetShape(), CursorSizeNS);
}

TEST_F(ContainerTest, AHorizontalContainerRemembersWidthsAndRestoresThem)
{
    auto* h = new ContainerHorizontal("H", m_gui);
    m_owned.emplace_back(h);
    h->AddChild(Child("Left", h, 120, true, false));
    h->AddChild(Child("Right", h, 600, true, false));
    // 120 + 4 + 600 fills exactly 724, so the first layout keeps both widths and Right starts at
    // 124.
    h->SetRect(0, 0, 724, 100);
    GuiWindow* left = h->GetChild(0);
    EXPECT_EQ(left->m_width, 120);
    EXPECT_EQ(h->GetChild(1)->m_left, 124);

    // Dragging the band from 122 to 300 remembers Left as 300 and Right as the rest of the old
    // span, 724 - 300 = 424.
    Drag(h, 122, 50, 300, 50);
    EXPECT_EQ(g_widgetHistory->GetInt("LeftWidth", 0), 300);
    EXPECT_EQ(g_widgetHistory->GetInt("RightWidth", 0), 124 + 600 - 300);
    // The remembered widths act as proportions of what is available.
    EXPECT_EQ(left->m_width, static_cast<int>(300.0 / 724 * 720 + 0.5));

    // A drag towards the edge leaves the minimum of 30.
    Drag(h, 302, 50, 5, 50);
    EXPECT_EQ(g_widgetHistory->GetInt("LeftWidth", 0), 30);

    RestartSettings();
    auto* again = new ContainerHorizontal("H", m_gui);
    m_owned.emplace_back(again);
    again->AddChild(Child("Left", again, 120, true, false));
    // A restarted container picks up the clamped width of 30 from the history.
    EXPECT_EQ(again->GetChild(0)->m_width, 30);
}

TEST_F(ContainerTest, ANarrowHorizontalContainerShrinksItsStretchingChildren)
{
    auto* h = new ContainerHorizontal("H", m_gui);
    m_owned.emplace_back(h);
    h->AddChild(Child("Fixed", h, 150, false, false));
    h->AddChild(Child("S1", h, 30, true, false));
    h->AddChild(Child("S2", h, 30, true, false));
    // The fixed child alone takes 150 of the 100 available, so the stretching children are left at
    // most a rounding pixel each.
    h->SetRect(0, 0, 100, 50);
    EXPECT_EQ(h->GetChild(0)->m_width, 150);
    EXPECT_LE(h->GetChild(1)->m_width, 1);
    EXPECT_LE(h->GetChild(2)->m_width, 1);
    EXPECT_GE(h->GetChild(1)->m_width, 0);
    // Nothing is left to give: the stretching children stay at 0, never below.
    h->SetRect(0, 0, 10, 50);
    EXPECT_EQ(h->GetChild(1)->m_width, 0);
    EXPECT_EQ(h->GetChild(2)->m_width, 0);
}

TEST_F(ContainerTest, AVerticalContainerFindsADirectChildBeforeLookingInsideIt)
{
    auto* v = new ContainerVertical("V", m_gui, 20, 20);
    m_owned.emplace_back(v);
    auto* panel = new ContainerVertical("Panel", v, 20, 20);
    v->AddChild(panel);
    panel->AddChild(new BlankWindow("Panel", panel));
    // The search ignores case and returns the direct child named "Panel" before the BlankWindow of
    // the same name inside it.
    EXPECT_EQ(v->FindByName("panel"), panel);
    // Searching from the panel itself does not return the panel; its own child is found.
    EXPECT_NE(panel->FindByName("panel"), panel);
    // Removal by name ignores case as well; a name that matches no child leaves the container
    // unchanged.
    v->RemoveChild("PANEL");
    EXPECT_EQ(v->ChildCount(), 0);
    delete panel;  // a removed child belongs to the caller again
    v->RemoveChild("nothing");
}

// The fixture serves as the GUI's document view source: the current view is the blank document
// placeholder, and saving the file list does nothing.
class TabbedContainerTest : public GuiTest, public DocumentViewSource {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateGui();
        m_gui->m_documentViews = this;
        m_output = static_cast<ContainerTabbed*>(Find("OutputWindow"));
        Frame();
    }
    GuiWindow* GetCurrentView() override { return Find("BLANK_FOR_DOCVIEW_MANAGER"); }
    void SaveOpenFileList() override {}

    ContainerTabbed* m_output = nullptr;
};

TEST_F(TabbedContainerTest, TheFirstPageIsShownAndALabelClickSwitchesPages)
{
    ASSERT_EQ(m_output->PageCount(), 2);
    EXPECT_STREQ(m_output->GetCurrentWidget()->m_windowName, "SearchResultsView");
    TabPage* python = m_output->m_pages.GetData(1);
    EXPECT_GT(python->m_labelLeft, m_output->m_pages.GetData(0)->m_labelLeft);
    // Page labels sit along the container's bottom, 2 pixels above its lower edge.
    EXPECT_EQ(python->m_labelTop + python->m_labelHeight + 2, m_output->m_top + m_output->m_height);

    // A click inside the second page's label makes it current, so a hit test in the container's
    // area now finds that page's widget.
    Click(python->m_labelLeft + 3, python->m_labelTop + 3);
    EXPECT_EQ(m_output->m_currentPage, 1);
    int x = m_output->m_left + m_output->m_width / 2, y = m_output->m_top + 20;
    EXPECT_STREQ(m_gui->HitTest(x, y)->m_windowName, "PythonOutput");
    // Every page has the container's rectangle.
    EXPECT_EQ(python->m_widget->m_height, m_output->m_height);
}

TEST_F(TabbedContainerTest, HidingItMovesTheFocusFromItsPageToTheDocumentView)
{
    // When the focus is on the shown page, hiding the container moves it to the current document
    // view.
    m_gui->m_focus = Find("SearchResultsView");
    m_output->ToggleHide();
    EXPECT_EQ(m_gui->m_focus, GetCurrentView());
    m_output->ToggleHide();
    Frame();

    GuiWindow* other = Find("DocViewManager");
    m_gui->m_focus = other;
    // Focus on any other widget is left where it is, and the hidden container hit-tests as
    // nothing.
    m_output->ToggleHide();
    EXPECT_EQ(m_gui->m_focus, other);
    EXPECT_EQ(m_output->HitTest(m_output->m_left + 5, m_output->m_top + 5), nullptr);
}

}  // namespace

// A window the user makes smaller than the layout needs is laid out and drawn
// as far as it fits: never a serious error, and the full size comes back whole.
TEST_F(TabbedContainerTest, AWindowTooSmallForTheLayoutIsDrawnAsFarAsItFits)
{
    // The failure count starts at zero, so any failure comes from the sizes tried here.
    ResetFatalAssertForTests();
    // Each size, down to a single pixel, is laid out and drawn; no size may raise a fatal assert.
    for (auto [width, height] : {std::pair{200, 150}, std::pair{60, 40}, std::pair{1, 1}}) {
        ResizeWindow(width, height);
        Frame();
        m_gui->Render();
        EXPECT_EQ(FatalAssertFailureCount(), 0) << width << "x" << height;
    }
    ResizeWindow(1000, 700);
    Frame();
    m_gui->Render();
    EXPECT_EQ(FatalAssertFailureCount(), 0);
    // The full size is laid out again: the output window is back inside it.
    EXPECT_GT(m_output->m_height, 40);
    EXPECT_LE(m_output->m_top + m_output->m_height, 700);
}
