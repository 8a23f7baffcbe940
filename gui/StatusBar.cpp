/*
 * Shows posted messages and errors over the whole bar, and otherwise the fields the installed
 * StatusBarSource gives. A message is cleared in Advance once it has been shown over a second and
 * a key or mouse button is released, or after ten seconds regardless. The constructor points
 * g_statusBar at the new bar; the destructor clears it only while it still points at this bar.
 */
#include "gui/StatusBar.h"

#include "app/MainLoop.h"

#include "gui/UiScale.h"
#include "core/Clock.h"
#include "core/StringHelpers.h"
#include "gui/GuiManager.h"
#include "gui/ToolkitDrawing.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/Profiler.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

StatusBar* g_statusBar = nullptr;

namespace {

const double kMinimumShowTime = 1.0;
const double kMaximumShowTime = 10.0;
const int kFieldSpacing = 40;

bool AnyButtonOrKeyReleased()
{
    InputManager& input = *g_inputManager;
    return input.m_keysReleasedCount > 0 || input.m_buttonReleased[MouseLeft] ||
           input.m_buttonReleased[MouseMiddle] || input.m_buttonReleased[MouseRight];
}

}  // namespace

StatusBar::StatusBar(GuiWindow* owner)
    : GuiWindow("StatusBar", owner, 20, 20), m_message(static_cast<char*>(calloc(kMessageSize, 1)))
{
    m_height = Scaled(13);
    m_canStretch = false;
    m_canTakeFocus = false;
    RegisterReceiver(this);
    g_statusBar = this;
}

StatusBar::~StatusBar()
{
    if (g_statusBar == this)
        g_statusBar = nullptr;
    free(m_message);
}

void StatusBar::SetMessage(const char* text, bool isError)
{
    snprintf(m_message, kMessageSize, "%s", text);
    m_messageTime = static_cast<float>(GetHighResTime());
    m_messageIsError = isError;
    // Shown at once, and gone again once its time is up even with no input.
    RequestRender();
    // The extra 0.01 s makes the timed render come after Advance's strict over-ten-seconds test
    // can pass.
    RequestRenderAt(m_messageTime + kMaximumShowTime + 0.01);
}

void StatusBar::FormatMessage(bool isError, const char* format, va_list args)
{
    char text[kMessageSize];
    // Formatted text longer than 256 characters is cut.
    vsnprintf(text, sizeof(text), format, args);
    SetMessage(text, isError);
}

void StatusBar::ShowMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatMessage(false, format, args);
    va_end(args);
}

void StatusBar::ShowError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatMessage(true, format, args);
    va_end(args);
}

char* StatusBar::HandleCommand(const char*, const char* command, const char* args)
{
    if (!command)
        return nullptr;
    bool isMessage = EqualsNoCase(command, "ShowMessage");
    if (!isMessage && !EqualsNoCase(command, "ShowError"))
        return GuiWindow::HandleCommand(nullptr, command, args);  // "toggleHide" from View > Status Bar
    // A null argument becomes an empty message, which HasMessage treats as none, so it clears the
    // current message.
    SetMessage(args ? args : "", !isMessage);
    return g_nothing;
}

void StatusBar::Advance()
{
    if (!HasMessage() || !g_inputManager)
        return;
    double shown = GetHighResTime() - m_messageTime;
    // Example: a key released 0.5 s after posting leaves the message; one released at 1.2 s clears
    // it.
    if ((shown > kMinimumShowTime && AnyButtonOrKeyReleased()) || shown > kMaximumShowTime) {
        m_message[0] = 0;
        RequestRender();
    }
}

void StatusBar::Render()
{
    ProfileSection section("StatusBar");
    SetClipRect(m_left, m_top, m_width, m_height);
    if (HasMessage()) {
        // Errors get a red background; both kinds are drawn in white text.
        DrawRectFilled(m_left, m_top, m_width, m_height,
                       m_messageIsError ? Colour(200, 0, 0, 255) : g_guiManager->m_frameShade4);
        if (g_propFont) {
            SetTextColour(g_colourWhite);
            g_propFont->DrawText(m_left + Scaled(10), m_top, m_message, kMessageSize);
        }
        return;
    }
    DrawRectFilled(m_left, m_top, m_width, m_height, g_guiManager->m_frameColour);
    RenderDocumentState();
}

void StatusBar::RenderDocumentState()
{
    if (!m_source || !g_propFont)
        return;
    SetTextColour(g_guiManager->m_textColourFrame);
    char fields[StatusBarSource::kMaxFields][StatusBarSource::kFieldSize];
    // Only the first count entries are written, so only those are drawn.
    int count = m_source->GetDocumentFields(*this, fields, StatusBarSource::kMaxFields);
    // The first field ends at width - 10; each next one ends 40 pixels left of where the previous began.
    int right = m_left + m_width - Scaled(10);
    for (int i = 0; i < count; ++i) {
        int width = g_propFont->GetTextWidth(fields[i], StatusBarSource::kFieldSize);
        g_propFont->DrawText(right - width, m_top, fields[i], StatusBarSource::kFieldSize);
        // Example at unit scale, with a bar from 0 to 400: a 60-pixel field is drawn from 330 to
        // 390, and the next field ends at 290.
        right -= width + Scaled(kFieldSpacing);
    }
    // The debugger state is drawn from the left edge, apart from the right-aligned fields.
    if (const char* state = m_source->GetDebuggerState())
        g_propFont->DrawTextF(m_left, m_top, "Status: %s", state);
}
