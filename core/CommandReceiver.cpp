/*
 * Keeps a process-wide list of named receivers and routes commands to them. SendCommand asks the
 * widget directory first and falls back to the registry. Unless toAll is set, it then drops the
 * target when that target is not the focused widget. The argument helpers read name=value pairs
 * out of one argument string.
 */
#include "core/CommandReceiver.h"

#include "core/LinkedList.h"
#include "core/StringHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char g_nothingText[] = "nothing";

// The registry does not own its receivers; it is emptied at exit.
LinkedList<CommandReceiver*>& Registry()
{
    static LinkedList<CommandReceiver*> registry;
    return registry;
}

// Text after "name=" at the first occurrence of name, or null.
const char* ArgValue(const char* args, const char* name)
{
    if (!args)
        return nullptr;
    const char* found = strstr(args, name);
    if (!found)
        return nullptr;
    const char* after = found + strlen(name);
    return *after == '=' ? after + 1 : nullptr;
}

}  // namespace

char* const g_nothing = g_nothingText;
WidgetDirectory* g_widgetDirectory = nullptr;

CommandReceiver::CommandReceiver(const char* name) : m_name(NewStr(name ? name : "")) {}

// A receiver that goes away leaves the registry with it, so that a later
// receiver of the same name is found instead of a freed one.
CommandReceiver::~CommandReceiver()
{
    UnregisterReceiver(this);
    free(m_name);
}

void FreeResult(char* result)
{
    if (result != g_nothing)
        free(result);
}

void RegisterReceiver(CommandReceiver* receiver)
{
    Registry().PutDataAtEnd(receiver);
}

void UnregisterReceiver(CommandReceiver* receiver)
{
    LinkedList<CommandReceiver*>& registry = Registry();
    // Walks from the end so that removing index i leaves the indices still to visit unchanged;
    // every copy of the receiver in the list goes.
    for (int i = registry.Size() - 1; i >= 0; --i)
        if (registry.GetData(i) == receiver)
            registry.RemoveData(i);
}

void ClearReceivers()
{
    Registry().Empty();
}

CommandReceiver* FindRegisteredReceiver(const char* name)
{
    LinkedList<CommandReceiver*>& registry = Registry();
    for (int i = 0; i < registry.Size(); ++i) {
        CommandReceiver* receiver = registry.GetData(i);
        if (EqualsNoCase(receiver->GetName(), name))
            return receiver;
    }
    return nullptr;
}

char* SendCommand(const char* sender, const char* receiverName, const char* command, const char* args,
                  bool toAll)
{
    if (!receiverName || !command)
        return nullptr;
    CommandReceiver* receiver =
        g_widgetDirectory ? g_widgetDirectory->FindReceiverByName(receiverName) : nullptr;
    if (!receiver)
        receiver = FindRegisteredReceiver(receiverName);
    // Without toAll, a command only reaches the focused widget: its name must equal receiverName
    // ignoring case, and with no directory or no focus nothing is found.
    if (!toAll) {
        const char* focused = g_widgetDirectory ? g_widgetDirectory->FocusedWidgetName() : nullptr;
        if (!focused || !EqualsNoCase(focused, receiverName))
            receiver = nullptr;
    }
    return receiver ? receiver->HandleCommand(sender, command, args) : nullptr;
}

bool GetBoolArg(const char* args, const char* name, bool defaultValue)
{
    // A present value reads true only when EqualsNoCase finds it equal to "true", so "1" reads as
    // false.
    const char* value = ArgValue(args, name);
    return value ? EqualsNoCase(value, "true") : defaultValue;
}

int GetIntArg(const char* args, const char* name, int defaultValue)
{
    const char* value = ArgValue(args, name);
    return value ? atoi(value) : defaultValue;
}

char* IntToNewStr(int value)
{
    // Twelve bytes hold the longest int, "-2147483648", with its terminator.
    char text[12];
    snprintf(text, sizeof(text), "%d", value);
    return NewStr(text);
}
