#pragma once
// The widget base: a named rectangle in the main window's client area with an
// owner and the operations through which the tree lays it out, hit-tests it,
// finds it by name, advances and draws it, hides and shows it.
#include "core/CommandReceiver.h"

class GuiWindow : public CommandReceiver {
public:
    enum HiddenState { Visible = 0, Hidden = 1, ShownNotLaidOut = 2 };

    // Left and top 0; stretching and focusable; hidden when WidgetHistory says name + "Hidden".
    GuiWindow(const char* name, GuiWindow* owner, int width, int height);
    ~GuiWindow() override;

    // "toggleHide": ToggleHide, answering "nothing"; anything else is not handled.
    char* HandleCommand(const char* sender, const char* command, const char* args) override;
    virtual void SetRect(int left, int top, int width, int height);
    virtual GuiWindow* HitTest(int x, int y);
    virtual GuiWindow* FindByName(const char* name);
    // Both ask the owner about this widget.
    virtual GuiWindow* FocusLeftOf(GuiWindow* child);
    virtual GuiWindow* FocusRightOf(GuiWindow* child);
    virtual void Advance() {}
    virtual void Render() = 0;
    virtual void ToggleHide();
    virtual void Hide();
    virtual void Show();

    // The rectangle test of HitTest without the hidden test.
    bool ContainsPoint(int x, int y) const;
    bool IsHidden() const { return m_hiddenState == Hidden; }
    // Whether this widget is the GuiManager's focused widget.
    bool IsFocused() const;
    const char* GetWindowName() const { return m_windowName; }

    int m_width;
    int m_height;
    int m_left = 0;
    int m_top = 0;
    char* m_windowName;
    int m_hiddenState = Visible;
    bool m_canStretch = true;
    bool m_canTakeFocus = true;
    GuiWindow* m_owner;

private:
    void WriteHiddenSetting(int value);
};
