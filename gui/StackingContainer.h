#pragma once
// The shared design of the vertical and the horizontal container: children
// stacked along one axis with 4-pixel bands between them, stretching children
// sharing what the fixed ones leave, and bands that the user drags to share the
// space between two stretching neighbours. Sizes are remembered in WidgetHistory
// under the child's name followed by "Height" (vertical) or "Width" (horizontal).
#include "core/LinkedList.h"
#include "gui/GuiWindow.h"

class StackingContainer : public GuiWindow {
public:
    static constexpr int kGap = 4;
    static constexpr int kBandHeight = 5;

    StackingContainer(const char* name, GuiWindow* owner, int width, int height, bool vertical);
    // The container owns its children: they are destroyed with it.
    ~StackingContainer() override;

    // Appends the child and gives it its remembered size (its current size by default).
    void AddChild(GuiWindow* child);
    // Removes the first child of that name (ignoring case); the widget is not destroyed.
    void RemoveChild(const char* name);
    // Removes that child, when it is one; the widget is not destroyed.
    void RemoveChild(GuiWindow* child);
    int ChildCount() const { return m_children.Size(); }
    GuiWindow* GetChild(int index) { return m_children.GetData(index); }

    void SetRect(int left, int top, int width, int height) override;
    GuiWindow* HitTest(int x, int y) override;
    GuiWindow* FindByName(const char* name) override;
    void Advance() override;
    void Render() override;

    GuiWindow* m_draggedChild = nullptr;
    LinkedList<GuiWindow*> m_children;

protected:
    bool m_vertical;

private:
    // The child's extent and start along the container's axis.
    int& SizeOf(GuiWindow* child) { return m_vertical ? child->m_height : child->m_width; }
    int StartOf(GuiWindow* child) const { return m_vertical ? child->m_top : child->m_left; }
    int AxisSize() const { return m_vertical ? m_height : m_width; }
    int AxisStart() const { return m_vertical ? m_top : m_left; }
    int MinimumDraggedSize() const { return m_vertical ? 50 : 30; }
    const char* SizeSuffix() const { return m_vertical ? "Height" : "Width"; }

    void LayoutChildren();
    void ShrinkStretchingChildren(int& available);
    int StretchingShare(GuiWindow* child, int stretchTotal, int stretchCount, int available);
    void PlaceChild(GuiWindow* child, int position, int size);
    void DragBands();
    bool DragBand(GuiWindow* a, GuiWindow* b, int edge);
    void RememberSize(GuiWindow* child);
    void RenderChild(GuiWindow* child);
};
