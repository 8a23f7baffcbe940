#pragma once
// Puts its children side by side from left to right.
#include "gui/StackingContainer.h"

class ContainerHorizontal : public StackingContainer {
public:
    ContainerHorizontal(const char* name, GuiWindow* owner) : StackingContainer(name, owner, 20, 20, false) {}
};
