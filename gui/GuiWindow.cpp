/*
 * Restores the widget's hidden state from WidgetHistory when it is built, under the name plus
 * "Hidden", and writes that same key back on Hide and Show. The rectangle serves layout and
 * hit-testing, names match without regard to case, and focus moves are handed to the owner. The
 * destructor has the GuiManager drop its references to the widget before the name copy is freed.
 */
#include "gui/GuiWindow.h"

#include "platform/ConfigFile.h"
#include "core/StringHelpers.h"
#include "gui/GuiManager.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The WidgetHistory key name + suffix.
void SettingKey(char* out, int size, const char* name, const char* suffix)
{
    snprintf(out, size, "%s%s", name, suffix);
}

}  // namespace

GuiWindow::GuiWindow(const char* name, GuiWindow* owner, int width, int height)
    : CommandReceiver(name), m_width(width), m_height(height), m_windowName(NewStr(name)), m_owner(owner)
{
    if (g_widgetHistory) {
        char key[256];
        SettingKey(key, sizeof(key), m_windowName, "Hidden");
        // A stored nonzero value starts the widget Hidden; with no WidgetHistory it starts
        // Visible.
        m_hiddenState = g_widgetHistory->GetInt(key, 0) != 0 ? Hidden : Visible;
    }
}

GuiWindow::~GuiWindow()
{
    // Clears the manager's references, such as the focus, while the widget still exists; skipped
    // when there is no GuiManager.
    if (g_guiManager)
        g_guiManager->ForgetWidget(this);
    free(m_windowName);
}

char* GuiWindow::HandleCommand(const char*, const char* command, const char*)
{
    if (command && EqualsNoCase(command, "toggleHide")) {
        ToggleHide();
        return g_nothing;
    }
    return nullptr;
}

void GuiWindow::SetRect(int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

bool GuiWindow::ContainsPoint(int x, int y) const
{
    // Half-open bounds: a widget at left 10 with width 5 covers x from 10 to 14.
    return x >= m_left && x < m_left + m_width && y >= m_top && y < m_top + m_height;
}

GuiWindow* GuiWindow::HitTest(int x, int y)
{
    // A Hidden widget never answers a hit even when the point lies inside it; a ShownNotLaidOut
    // one does.
    return m_hiddenState != Hidden && ContainsPoint(x, y) ? this : nullptr;
}

GuiWindow* GuiWindow::FindByName(const char* name)
{
    return name && EqualsNoCase(name, m_windowName) ? this : nullptr;
}

GuiWindow* GuiWindow::FocusLeftOf(GuiWindow*)
{
    return m_owner ? m_owner->FocusLeftOf(this) : nullptr;
}

GuiWindow* GuiWindow::FocusRightOf(GuiWindow*)
{
    return m_owner ? m_owner->FocusRightOf(this) : nullptr;
}

void GuiWindow::ToggleHide()
{
    // A ShownNotLaidOut widget is left as it is, so toggling again before it is laid out does
    // nothing.
    if (m_hiddenState == Visible)
        Hide();
    else if (m_hiddenState == Hidden)
        Show();
}

void GuiWindow::WriteHiddenSetting(int value)
{
    if (!g_widgetHistory)
        return;
    char key[256];
    SettingKey(key, sizeof(key), m_windowName, "Hidden");
    g_widgetHistory->SetInt(key, value);
}

void GuiWindow::Hide()
{
    WriteHiddenSetting(1);
    m_hiddenState = Hidden;
}

void GuiWindow::Show()
{
    // Only a Hidden widget changes, and it goes to ShownNotLaidOut rather than straight to
    // Visible.
    if (m_hiddenState != Hidden)
        return;
    WriteHiddenSetting(0);
    m_hiddenState = ShownNotLaidOut;
}

bool GuiWindow::IsFocused() const
{
    return g_guiManager && g_guiManager->m_focus == this;
}
