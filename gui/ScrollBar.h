#pragma once
// What the two scroll bars share: the range, position and page size their
// owner gives them, the drag state, and the command they send straight to the
// owner's HandleCommand with the signed amount to scroll.
#include "gui/GuiWindow.h"

class ScrollBar : public GuiWindow {
public:
    ScrollBar(const char* name, GuiWindow* owner, int width, int height, int buttonSize);

    void SetRange(int range) { m_range = range; }
    void SetPageSize(int pageSize) { m_pageSize = pageSize; }

    int m_range = 0;
    int m_position = 0;
    int m_pageSize = 0;
    bool m_dragging = false;
    int m_dragRef = 0;
    GuiWindow* m_target;
    int m_buttonSize;

protected:
    // command with the amount as "%d", sent under the owner's own name.
    void Send(const char* command, int amount);
};
