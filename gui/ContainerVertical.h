#pragma once
// Stacks its children from top to bottom; the menu bar is drawn last so that
// its open menus lie over the widgets below it.
#include "gui/StackingContainer.h"

class ContainerVertical : public StackingContainer {
public:
    ContainerVertical(const char* name, GuiWindow* owner, int width, int height)
        : StackingContainer(name, owner, width, height, true)
    {
    }
};
