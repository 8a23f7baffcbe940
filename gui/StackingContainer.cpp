#include "gui/StackingContainer.h"

#include "platform/ConfigFile.h"
#include "core/StringHelpers.h"
#include "gui/GuiManager.h"
#include "gui/UiScale.h"
#include "platform/InputManager.h"

#include <cstdio>

namespace {

bool IsMenuBar(GuiWindow* widget)
{
    return EqualsNoCase(widget->m_windowName, "MenuBar");
}

}  // namespace

StackingContainer::StackingContainer(const char* name, GuiWindow* owner, int width, int height, bool vertical)
    : GuiWindow(name, owner, width, height), m_vertical(vertical)
{
    m_canTakeFocus = false;
}

// Each child leaves the list only once it is destroyed, so that a child's own
// destructor still finds its siblings through the tree (the document manager
// takes its views out of their container); one that removed itself is not
// removed twice.
StackingContainer::~StackingContainer()
{
    m_draggedChild = nullptr;
    while (m_children.Size() > 0) {
        GuiWindow* child = m_children.GetData(0);
        delete child;
        if (m_children.Size() > 0 && m_children.GetData(0) == child)
            m_children.RemoveData(0);
    }
}

void StackingContainer::AddChild(GuiWindow* child)
{
    m_children.PutDataAtEnd(child);
    if (!g_widgetHistory)
        return;
    char key[256];
    snprintf(key, sizeof(key), "%s%s", child->m_windowName, SizeSuffix());
    SizeOf(child) = g_widgetHistory->GetInt(key, SizeOf(child));
}

void StackingContainer::RemoveChild(const char* name)
{
    for (int i = 0; i < m_children.Size(); ++i) {
        if (EqualsNoCase(m_children.GetData(i)->m_windowName, name)) {
            if (m_draggedChild == m_children.GetData(i))
                m_draggedChild = nullptr;
            m_children.RemoveData(i);
            return;
        }
    }
}

void StackingContainer::RemoveChild(GuiWindow* child)
{
    for (int i = 0; i < m_children.Size(); ++i) {
        if (m_children.GetData(i) == child) {
            if (m_draggedChild == child)
                m_draggedChild = nullptr;
            m_children.RemoveData(i);
            return;
        }
    }
}

void StackingContainer::SetRect(int left, int top, int width, int height)
{
    GuiWindow::SetRect(left, top, width, height);
    LayoutChildren();
}

void StackingContainer::LayoutChildren()
{
    int available = AxisSize() + Scaled(kGap);
    int stretchTotal = 0;
    int stretchCount = 0;
    for (int i = 0; i < m_children.Size(); ++i) {
        GuiWindow* child = m_children.GetData(i);
        if (child->m_hiddenState == Hidden)
            continue;
        available -= Scaled(kGap);
        if (child->m_canStretch && child->m_hiddenState != ShownNotLaidOut) {
            stretchTotal += SizeOf(child);
            ++stretchCount;
        } else {
            available -= SizeOf(child);
        }
    }
    if (!m_vertical)
        ShrinkStretchingChildren(available);

    int position = AxisStart();
    int stretchPlaced = 0;
    int stretchAllotted = 0;
    for (int i = 0; i < m_children.Size(); ++i) {
        GuiWindow* child = m_children.GetData(i);
        if (child->m_hiddenState == Hidden)
            continue;
        int size;
        if (child->m_canStretch && child->m_hiddenState != ShownNotLaidOut) {
            // The last stretching child takes what rounding left over, so the
            // children always fill the container exactly.
            bool last = ++stretchPlaced == stretchCount;
            size = last && available > 0 ? available - stretchAllotted
                                         : StretchingShare(child, stretchTotal, stretchCount, available);
            stretchAllotted += size;
            PlaceChild(child, position, size);
        } else {
            PlaceChild(child, position, SizeOf(child));
            size = SizeOf(child);
        }
        child->m_hiddenState = Visible;
        position += size + Scaled(kGap);
    }
}

// While the fixed children and gaps do not fit, every stretching child gives up
// a pixel per pass; a child already at 0 has nothing left to give.
void StackingContainer::ShrinkStretchingChildren(int& available)
{
    while (available < 0) {
        bool gave = false;
        for (int i = 0; i < m_children.Size(); ++i) {
            GuiWindow* child = m_children.GetData(i);
            if (child->m_hiddenState == Hidden || !child->m_canStretch || SizeOf(child) <= 0)
                continue;
            --SizeOf(child);
            ++available;
            gave = true;
        }
        if (!gave)
            return;
    }
}

// The child's share of what is available, in proportion to its remembered size;
// equal shares when the remembered sizes add up to nothing; nothing when the
// fixed children already take all the space.
int StackingContainer::StretchingShare(GuiWindow* child, int stretchTotal, int stretchCount, int available)
{
    if (available <= 0)
        return 0;
    if (stretchTotal <= 0)
        return stretchCount > 0 ? available / stretchCount : 0;
    return static_cast<int>(static_cast<double>(SizeOf(child)) / stretchTotal * available + 0.5);
}

void StackingContainer::PlaceChild(GuiWindow* child, int position, int size)
{
    if (m_vertical)
        child->SetRect(m_left, position, m_width, size);
    else
        child->SetRect(position, m_top, size, m_height);
}

GuiWindow* StackingContainer::HitTest(int x, int y)
{
    if (m_hiddenState == Hidden)
        return nullptr;
    for (int i = 0; i < m_children.Size(); ++i) {
        GuiWindow* child = m_children.GetData(i);
        if (child->m_hiddenState == Hidden)
            continue;
        if (GuiWindow* hit = child->HitTest(x, y))
            return hit;
    }
    return GuiWindow::HitTest(x, y);
}

// The vertical container finds a direct child by name before looking inside it.
GuiWindow* StackingContainer::FindByName(const char* name)
{
    for (int i = 0; i < m_children.Size(); ++i) {
        GuiWindow* child = m_children.GetData(i);
        if (m_vertical && EqualsNoCase(child->m_windowName, name))
            return child;
        if (GuiWindow* found = child->FindByName(name))
            return found;
    }
    return GuiWindow::FindByName(name);
}

void StackingContainer::Advance()
{
    if (g_inputManager && ContainsPoint(g_inputManager->m_mouseX, g_inputManager->m_mouseY))
        DragBands();
    for (int i = 0; i < m_children.Size(); ++i) {
        GuiWindow* child = m_children.GetData(i);
        if (child->m_hiddenState != Hidden)
            child->Advance();
    }
}

// The bands lie between neighbouring visible children, where the layout put
// them: a hidden child takes neither space nor a band.
void StackingContainer::DragBands()
{
    bool changed = false;
    GuiWindow* previous = nullptr;
    int edge = AxisStart();
    for (int i = 0; i < m_children.Size(); ++i) {
        GuiWindow* child = m_children.GetData(i);
        if (child->m_hiddenState == Hidden)
            continue;
        if (previous) {
            changed |= DragBand(previous, child, edge);
            edge += Scaled(kGap);
        }
        edge += SizeOf(child);
        previous = child;
    }
    int shape = m_vertical ? CursorSizeNS : CursorSizeWE;
    if (m_draggedChild)
        g_guiManager->m_cursorShape.SetShape(shape);
    if (changed)
        SetRect(m_left, m_top, m_width, m_height);
}

// The band below (or right of) a starts at edge. Answers whether sizes changed.
bool StackingContainer::DragBand(GuiWindow* a, GuiWindow* b, int edge)
{
    InputManager& input = *g_inputManager;
    int mouse = m_vertical ? input.m_mouseY : input.m_mouseX;
    int moved = m_vertical ? input.m_dy : input.m_dx;
    bool changed = false;
    if (!m_draggedChild && mouse >= edge && mouse <= edge + Scaled(kBandHeight) && a->m_canStretch &&
        b->m_canStretch && b->m_hiddenState == Visible) {
        g_guiManager->m_cursorShape.SetShape(m_vertical ? CursorSizeNS : CursorSizeWE);
        if (input.m_buttonClicked[MouseLeft])
            m_draggedChild = a;
    }
    if (input.IsLeftHeld() && m_draggedChild == a && moved != 0) {
        int minimum = MinimumDraggedSize();
        int newA = mouse - StartOf(a);
        int newB = StartOf(b) + SizeOf(b) - mouse;
        if (newA < minimum) {
            newB -= minimum - newA;
            newA = minimum;
        } else if (newB < minimum) {
            newA -= minimum - newB;
            newB = minimum;
        }
        SizeOf(a) = newA;
        SizeOf(b) = newB;
        RememberSize(a);
        RememberSize(b);
        changed = true;
    }
    if (input.m_buttonReleased[MouseLeft])
        m_draggedChild = nullptr;
    return changed;
}

void StackingContainer::RememberSize(GuiWindow* child)
{
    if (!g_widgetHistory)
        return;
    char key[256];
    snprintf(key, sizeof(key), "%s%s", child->m_windowName, SizeSuffix());
    g_widgetHistory->SetInt(key, SizeOf(child));
}

void StackingContainer::RenderChild(GuiWindow* child)
{
    g_guiManager->DrawChildFrame(child->m_left, child->m_top, child->m_width, child->m_height);
    child->Render();
}

void StackingContainer::Render()
{
    for (int i = 0; i < m_children.Size(); ++i) {
        GuiWindow* child = m_children.GetData(i);
        if (child->m_hiddenState != Hidden && !(m_vertical && IsMenuBar(child)))
            RenderChild(child);
    }
    if (!m_vertical)
        return;
    for (int i = 0; i < m_children.Size(); ++i) {
        GuiWindow* child = m_children.GetData(i);
        if (child->m_hiddenState != Hidden && IsMenuBar(child))
            RenderChild(child);
    }
}
