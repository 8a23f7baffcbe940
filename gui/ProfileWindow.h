#pragma once
// An overlay over the widget tree that lists the profiler's sections as an
// indented tree: calls, average and total time of the last one-second period,
// and "|Other" for the time a parent spent outside its children. Clicking a
// row expands or collapses it. Hidden at start; F6 shows and hides it.
#include "gui/GuiWindow.h"

class ProfileElement;

class ProfileWindow : public GuiWindow {
public:
    explicit ProfileWindow(GuiWindow* owner);

    // Shows the window when hidden and hides it when shown.
    void ToggleShown() { m_hidden = !m_hidden; }
    bool IsShown() const { return !m_hidden; }
    void Render() override;

    int m_rowY = 0;
    bool m_hidden = true;

private:
    void RenderElementProfile(ProfileElement* element, int indent, double totalMs);
    void RenderChildRow(ProfileElement* child, int indent, double ms);
};
