#pragma once
// Named command receivers and the dispatch of commands to them by name.
//
// A command answers null (unknown receiver or command), the shared "nothing"
// result (handled, no value; recognised by identity and never freed), or a heap
// string owned by the caller, who releases it with FreeResult.

class CommandReceiver {
public:
    explicit CommandReceiver(const char* name);
    virtual ~CommandReceiver();
    CommandReceiver(const CommandReceiver&) = delete;
    CommandReceiver& operator=(const CommandReceiver&) = delete;

    virtual bool HasFocus() { return false; }
    virtual char* HandleCommand(const char* sender, const char* command, const char* args) = 0;

    const char* GetName() const { return m_name; }

protected:
    char* m_name;
};

// The shared "nothing" result.
extern char* const g_nothing;
inline bool IsNothing(const char* result)
{
    return result == g_nothing;
}
// Frees a command result unless it is null or the shared "nothing".
void FreeResult(char* result);

// The widget tree's side of the lookup. The GuiManager installs itself here;
// while it is null, only registered receivers are found.
class WidgetDirectory {
public:
    virtual ~WidgetDirectory() = default;
    // The widget of that name ignoring case ("CurrentDoc": the current text view), or null.
    virtual CommandReceiver* FindReceiverByName(const char* name) = 0;
    // The name of the focused widget, or null when none has the focus.
    virtual const char* FocusedWidgetName() = 0;
};
extern WidgetDirectory* g_widgetDirectory;

// Appends to the registry of non-widget receivers; an earlier receiver of the
// same name stays the one that is found.
void RegisterReceiver(CommandReceiver* receiver);
// Takes the receiver out of the registry; its destructor does this.
void UnregisterReceiver(CommandReceiver* receiver);
// Empties the registry (at exit, and between tests).
void ClearReceivers();
CommandReceiver* FindRegisteredReceiver(const char* name);

char* SendCommand(const char* sender, const char* receiverName, const char* command, const char* args,
                  bool toAll);

bool GetBoolArg(const char* args, const char* name, bool defaultValue);
int GetIntArg(const char* args, const char* name, int defaultValue);
char* IntToNewStr(int value);
