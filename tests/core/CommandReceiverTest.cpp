/*
 * Tests the command system, in which SendCommand takes a command to a receiver by name, ignoring
 * case, from the receiver registry or from a widget directory reached through g_widgetDirectory. A
 * result is null for no answer, the shared g_nothing marker, or a heap string freed with
 * FreeResult; Take turns all three into text so expectations compare strings. The registry and the
 * directory are global, so each test clears both before and after. The last tests cover reading
 * name=value pairs out of space-separated arguments.
 */
#include "core/CommandReceiver.h"
#include "core/StringHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Echo answers "Echo" with its own name, a colon and the arguments, answers "Nothing" with
// g_nothing and anything else with null, so each result shows which receiver took the command; it
// also keeps the sender.
class Echo : public CommandReceiver {
public:
    explicit Echo(const char* name) : CommandReceiver(name) {}
    char* HandleCommand(const char* sender, const char* command, const char* args) override
    {
        lastSender = sender;
        if (EqualsNoCase(command, "Nothing"))
            return g_nothing;
        if (EqualsNoCase(command, "Echo"))
            return NewStr((std::string(GetName()) + ":" + (args ? args : "")).c_str());
        return nullptr;
    }
    std::string lastSender;
};

// FakeTree knows one widget, found by name ignoring case, and the name of the focused widget that
// focus-only delivery compares against.
class FakeTree : public WidgetDirectory {
public:
    CommandReceiver* FindReceiverByName(const char* name) override
    {
        return widget && EqualsNoCase(widget->GetName(), name) ? widget : nullptr;
    }
    const char* FocusedWidgetName() override { return focused; }
    CommandReceiver* widget = nullptr;
    const char* focused = nullptr;
};

// Null and the marker are checked before copying: the marker is recognised by identity and never
// freed, while a real result is copied and then freed.
std::string Take(char* result)
{
    if (!result)
        return "(null)";
    if (IsNothing(result))
        return "(nothing)";
    std::string text = result;
    FreeResult(result);
    return text;
}

class CommandSystem : public testing::Test {
protected:
    void SetUp() override { ClearReceivers(); }
    void TearDown() override
    {
        ClearReceivers();
        g_widgetDirectory = nullptr;
    }
};

}  // namespace

TEST_F(CommandSystem, RegisteredReceiversAreFoundIgnoringCase)
{
    Echo first("Script"), second("SCRIPT");
    RegisterReceiver(&first);
    RegisterReceiver(&second);
    // Two receivers whose names differ only in case: the first registered answers, giving
    // "Script:x".
    EXPECT_EQ(Take(SendCommand("Test", "script", "echo", "x", true)), "Script:x");
    EXPECT_EQ(first.lastSender, "Test");
    EXPECT_EQ(Take(SendCommand("Test", "script", "Nothing", nullptr, true)), "(nothing)");
    EXPECT_EQ(Take(SendCommand("Test", "script", "Unknown", nullptr, true)), "(null)");
    EXPECT_EQ(Take(SendCommand("Test", "Nobody", "Echo", nullptr, true)), "(null)");
}

TEST_F(CommandSystem, AReceiverThatGoesAwayLeavesItsNameToTheNextOne)
{
    Echo* replaced = new Echo("Script");
    RegisterReceiver(replaced);
    // The test never unregisters the receiver, yet the send after delete answers null, so the
    // deleted receiver is no longer reached and a new receiver can take the name.
    delete replaced;
    EXPECT_EQ(Take(SendCommand("Test", "Script", "Echo", "x", true)), "(null)");
    Echo replacement("script");
    RegisterReceiver(&replacement);
    EXPECT_EQ(Take(SendCommand("Test", "Script", "Echo", "x", true)), "script:x");
}

TEST_F(CommandSystem, WidgetsHideRegisteredReceiversOfTheSameName)
{
    Echo registered("StatusBar"), widget("statusbar");
    RegisterReceiver(&registered);
    FakeTree tree;
    tree.widget = &widget;
    g_widgetDirectory = &tree;
    // The widget's answer, with empty arguments, shows that the directory is asked before the
    // registry.
    EXPECT_EQ(Take(SendCommand("Test", "StatusBar", "Echo", nullptr, true)), "statusbar:");
}

TEST_F(CommandSystem, FocusOnlyDeliveryNeedsTheFocusedWidgetsName)
{
    Echo widget("OutputWindow"), settings("LocalSettings");
    RegisterReceiver(&settings);
    FakeTree tree;
    tree.widget = &widget;
    g_widgetDirectory = &tree;

    // With false as the last argument, a send reaches only the widget whose name the directory
    // reports as focused; with no focus it answers null.
    EXPECT_EQ(Take(SendCommand("KeyboardShortcutManager", "outputwindow", "Echo", nullptr, false)), "(null)");
    tree.focused = "OutputWindow";
    EXPECT_EQ(Take(SendCommand("KeyboardShortcutManager", "outputwindow", "Echo", nullptr, false)),
              "OutputWindow:");
    // A registered receiver is out of reach of a focus-only send and answers only when the last
    // argument is true.
    EXPECT_EQ(Take(SendCommand("KeyboardShortcutManager", "LocalSettings", "Echo", nullptr, false)),
              "(null)");
    EXPECT_EQ(Take(SendCommand("KeyboardShortcutManager", "LocalSettings", "Echo", nullptr, true)),
              "LocalSettings:");
    g_widgetDirectory = nullptr;
    // With no directory there is no focused name, so the focus-only send reaches nobody.
    EXPECT_EQ(Take(SendCommand("KeyboardShortcutManager", "LocalSettings", "Echo", nullptr, false)),
              "(null)");
}

TEST_F(CommandSystem, NothingIsRecognisedByIdentityNotText)
{
    // A fresh string reading "nothing" is not the marker, because IsNothing compares the pointer,
    // not the text.
    char* lookalike = NewStr("nothing");
    EXPECT_FALSE(IsNothing(lookalike));
    FreeResult(lookalike);  // freed: ASan or valgrind would catch a leak or a double free
    FreeResult(g_nothing);  // never freed
    FreeResult(nullptr);
    EXPECT_STREQ(g_nothing, "nothing");
}

TEST(CommandArgs, BoolArgs)
{
    EXPECT_TRUE(GetBoolArg("select=TRUE", "select", false));
    EXPECT_FALSE(GetBoolArg("select=true x=3", "select", false));
    // Null arguments, a bare name with no "=" and an absent name all give the default.
    EXPECT_TRUE(GetBoolArg(nullptr, "select", true));
    EXPECT_FALSE(GetBoolArg("select", "select", false));
    EXPECT_TRUE(GetBoolArg("other=1", "select", true));
}

TEST(CommandArgs, IntArgs)
{
    EXPECT_EQ(GetIntArg("x=12 y=7", "y", 0), 7);
    // "xy=5" answers 5 for "y", and "y x=1 y=2" answers the default 0 rather than 2.
    EXPECT_EQ(GetIntArg("xy=5", "y", 0), 5);
    EXPECT_EQ(GetIntArg("y x=1 y=2", "y", 0), 0);
    EXPECT_EQ(GetIntArg("x=-4", "x", 9), -4);
    EXPECT_EQ(GetIntArg(nullptr, "x", 9), 9);
    // INT_MIN is written as -2147483647 - 1 because 2147483648 does not fit in an int literal; the
    // text must keep the sign and every digit.
    char* text = IntToNewStr(-2147483647 - 1);
    EXPECT_STREQ(text, "-2147483648");
    free(text);
}
