#pragma once
// The strip at the bottom of the window: a transient message or error when one
// was posted, and otherwise the state of the current document and of the debugger.
#include "gui/GuiWindow.h"

#include <cstdarg>

class StatusBar;

// What the document manager and the debugger fill in; installed in the status
// bar when they exist. Until then the bar shows only messages.
class StatusBarSource {
public:
    static constexpr int kFieldSize = 96;
    static constexpr int kMaxFields = 8;
    virtual ~StatusBarSource() = default;
    // The fields of the current document, the rightmost first ("Ln 3, Col 7", ...);
    // answers how many were written, 0 when no document view is current.
    virtual int GetDocumentFields(StatusBar& bar, char fields[][kFieldSize], int maxFields) = 0;
    // The debugger's state name while it is active, else null.
    virtual const char* GetDebuggerState() = 0;
};

class StatusBar : public GuiWindow {
public:
    static constexpr int kMessageSize = 257;

    // 13 high, neither stretching nor taking the focus; registers as "StatusBar".
    explicit StatusBar(GuiWindow* owner);
    ~StatusBar() override;

    void ShowMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ShowError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "ShowMessage" and "ShowError" show the argument text as it stands.
    char* HandleCommand(const char* sender, const char* command, const char* args) override;
    void Advance() override;
    void Render() override;

    bool HasMessage() const { return m_message[0] != 0; }
    const char* GetMessage() const { return m_message; }

    char* m_message;
    float m_messageTime = 0.0f;
    bool m_messageIsError = false;
    // The file size and read-only state of m_cachedDocument, read when another
    // document becomes current (the document manager's source fills them).
    int m_cachedSize = 0;
    bool m_cachedReadOnly = false;
    const void* m_cachedDocument = nullptr;
    StatusBarSource* m_source = nullptr;

private:
    void SetMessage(const char* text, bool isError);
    void FormatMessage(bool isError, const char* format, va_list args);
    void RenderDocumentState();
};

// The one status bar that messages are posted to; null until the tree exists.
extern StatusBar* g_statusBar;
