// The receiver "Script" on the real interpreter: the start-up scripts, output
// into "PythonOutput", calls by name with their result kinds, the module
// `editor`, tracebacks, text that is not UTF-8, and a start that fails.
#include "ScriptingTestSupport.h"

#include "gui/ContainerTabbed.h"
#include "gui/StatusBar.h"

#include <cstdlib>

namespace {

// The functions loaded as the user script. Each gives one kind of result, with or without a text
// argument, or raises an error, SystemExit included. _Text is a str subclass, and NotCallable is a
// name that is not a function.
const char* const kFunctions = R"(
def GiveText(text=None):
    return 'no argument' if text is None else 'got ' + text
def GiveInt(text=None):
    return 5 if text is None else int(text) * 2
def GiveTrue():
    return True
def GiveFalse():
    return False
def GiveNone():
    return None
def GiveList():
    return [1, 2]
def GiveHuge():
    return 2 ** 70
def GiveNegative():
    return -42
def Raise(text=None):
    raise ValueError('broken on purpose')
def Leave():
    raise SystemExit(3)
class _Text(str):
    pass
def GiveTextSubclass():
    return _Text('sub')
NotCallable = 7
)";

}  // namespace

TEST_F(ScriptingTest, PrintedLinesReachPythonOutputWhenComplete)
{
    StartBridge(SystemScript(), kFunctions);
    // Output is split into lines on line breaks, whatever the write boundaries are: "ab" and "c\n"
    // join as "abc". stderr lands in the same output.
    Run("print('x')\n"
        "import sys\n"
        "sys.stdout.write('ab')\n"
        "sys.stdout.write('c\\nd')\n"
        "print('to stderr', file=sys.stderr)\n");
    std::vector<std::string> lines = OutputLines();
    // "d" has no line break yet: the bridge sends it when the script is done.
    EXPECT_EQ(lines, (std::vector<std::string>{"x", "abc", "to stderr", "d"}));
}

// A function name, its text argument or null for none, and the text Call should answer, where
// "<nothing>" means no result.
struct CallCase {
    const char* function;
    const char* args;
    const char* result;
};

class ScriptCallTest : public ScriptingTest, public testing::WithParamInterface<CallCase> {};

TEST_P(ScriptCallTest, AnswersTheFunctionsResult)
{
    StartBridge(SystemScript(), kFunctions);
    const CallCase& call = GetParam();
    EXPECT_EQ(Call(call.function, call.args), call.result);
}

// An int comes back in decimal at any size, 2 ** 70 included, and True and False become "1" and
// "0". A str subclass counts as text. None, a list, a raised error, an unknown or wrongly cased
// name and a non-callable all give no result. An empty argument arrives as "" rather than as no
// argument.
INSTANTIATE_TEST_SUITE_P(
    Results, ScriptCallTest,
    testing::Values(CallCase{"GiveText", nullptr, "no argument"}, CallCase{"GiveText", "abc", "got abc"},
                    CallCase{"GiveText", "", "got "}, CallCase{"GiveTextSubclass", nullptr, "sub"},
                    CallCase{"GiveInt", nullptr, "5"}, CallCase{"GiveInt", "21", "42"},
                    CallCase{"GiveNegative", nullptr, "-42"},
                    CallCase{"GiveHuge", nullptr, "1180591620717411303424"},
                    CallCase{"GiveTrue", nullptr, "1"}, CallCase{"GiveFalse", nullptr, "0"},
                    CallCase{"GiveNone", nullptr, "<nothing>"}, CallCase{"GiveList", nullptr, "<nothing>"},
                    CallCase{"Raise", nullptr, "<nothing>"}, CallCase{"Raise", "x", "<nothing>"},
                    CallCase{"NoSuchFunction", nullptr, "<nothing>"},
                    CallCase{"givetext", nullptr, "<nothing>"},  // names keep their letter case
                    CallCase{"NotCallable", nullptr, "<nothing>"}));

TEST_F(ScriptingTest, ARaisingFunctionShowsItsTracebackWithTheFocus)
{
    StartBridge(SystemScript(), kFunctions);
    // The results view is hidden and the search results tab is put in front. The test can then see
    // the traceback bring the output back into view.
    Find("SearchResultsView")->m_owner->m_hiddenState = GuiWindow::Hidden;
    auto* tabs = dynamic_cast<ContainerTabbed*>(Find("OutputWindow"));
    ASSERT_NE(tabs, nullptr);
    tabs->m_currentPage = 0;  // the search results in front

    EXPECT_EQ(Call("Raise"), "<nothing>");
    // The traceback goes to the output, and the exception line is printed last.
    EXPECT_EQ(LastOutputLine(), "ValueError: broken on purpose");
    EXPECT_TRUE(OutputHas("Traceback (most recent call last):"));
    EXPECT_EQ(m_gui->m_focus, Output());
    EXPECT_EQ(tabs->GetCurrentWidget(), Output()) << "the output's tab comes to the front";
    EXPECT_FALSE(tabs->IsHidden());
}

TEST_F(ScriptingTest, SystemExitInAScriptDoesNotEndTheEditor)
{
    StartBridge(SystemScript(), kFunctions);
    // SystemExit is caught and reported on one output line, and the call gives no result.
    EXPECT_EQ(Call("Leave"), "<nothing>");
    EXPECT_EQ(LastOutputLine(), "SystemExit ignored: a script cannot end the editor");
    EXPECT_EQ(Call("GiveInt"), "5") << "the interpreter goes on";
}

TEST_F(ScriptingTest, SendCommandAnswersEachKindOfResult)
{
    StartBridge(SystemScript(), kFunctions);
    g_localSettings->SetInt("TabSize", 6);
    g_localSettings->SetString("Greeting", "h\xc3\xa9llo");
    // Results come back to the script as str, shown here through repr. Receiver, command and
    // setting names match without regard to case.
    EXPECT_EQ(SendFromScript("'LocalSettings', 'GetInt', 'TabSize'"), "'6'");
    EXPECT_EQ(SendFromScript("'localsettings', 'getint', 'tabsize'"), "'6'");
    EXPECT_EQ(SendFromScript("'StatusBar', 'ShowMessage', 'hi'"), "None") << "shared nothing";
    EXPECT_EQ(SendFromScript("'LocalSettings', 'NoSuchCommand'"), "None") << "unknown command";
    EXPECT_EQ(SendFromScript("'NoSuchReceiver', 'Anything'"), "None");
    EXPECT_EQ(SendFromScript("'Script', 'GiveInt', '4'"), "'8'") << "scripts reach scripts too";
    EXPECT_EQ(SendFromScript("b'LocalSettings', b'GetInt', b'TabSize'"), "'6'") << "bytes are text too";

    // Bad arguments are reported in the output and the script goes on.
    EXPECT_EQ(SendFromScript("'LocalSettings'"), "None");
    EXPECT_TRUE(OutputHas("TypeError: send_command() takes at least 2 arguments (1 given)"))
        << LastOutputLine();
    // A wrong argument type is reported with the type that was given, here int.
    EXPECT_EQ(SendFromScript("'LocalSettings', 3"), "None");
    EXPECT_EQ(LastOutputLine(), "TypeError: send_command() command must be str or bytes, not int");
}

TEST_F(ScriptingTest, SettingsAreReadAsText)
{
    StartBridge(SystemScript(), kFunctions);
    g_localSettings->SetInt("TabSize", 6);
    g_localSettings->SetString("Greeting", "h\xc3\xa9llo \xff");
    Run("def _Setting(name):\n    return repr(editor.setting(name))\n");
    EXPECT_EQ(Call("_Setting", "Greeting"), "'h\xc3\xa9llo \\udcff'");
    // Setting names ignore case, and an int setting is read as its text.
    EXPECT_EQ(Call("_Setting", "tabsize"), "'6'");
    EXPECT_EQ(Call("_Setting", "Missing"), "None");
}

TEST_F(ScriptingTest, SendCommandReachesReceiversWithoutTheFocus)
{
    StartBridge(SystemScript(), kFunctions);
    std::string path = MakeFile("opened.txt", "one\n");
    // With nothing focused the command still reaches DocViewManager. After the open, CurrentDoc
    // answers for the new document.
    m_gui->m_focus = nullptr;
    Run("editor.send_command('DocViewManager', 'Open', " + std::string("'") + path + "')\n");
    EXPECT_EQ(CurrentPath(), path);
    EXPECT_EQ(SendFromScript("'CurrentDoc', 'GetFilename'"), "'" + path + "'");
}

TEST_F(ScriptingTest, BytesThatAreNotUtf8SurviveARoundTrip)
{
    StartBridge(SystemScript(), kFunctions);
    // Valid UTF-8 followed by bytes that are not valid UTF-8. They must come back unchanged after
    // passing through a Python str.
    const std::string odd = "caf\xc3\xa9 \xff\xfe\x80 end \xed\xa0\x80";
    std::string path = MakeFile("odd.txt", odd + "\nsecond\n");
    m_dvm->OpenAndActivate(path.c_str());
    // The script reads the line, sees it as str, and writes it back changed.
    Run("def _Shout():\n"
        "    editor.send_command('CurrentDoc', 'SetCursorPos', 'x=0 y=0')\n"
        "    editor.send_command('CurrentDoc', 'CursorEnd', 'select=true')\n"
        "    text = editor.send_command('CurrentDoc', 'GetSelectionBlock')\n"
        "    assert isinstance(text, str)\n"
        "    editor.send_command('CurrentDoc', 'Replace', text + ' ' + text.upper())\n"
        "    return text\n");
    EXPECT_EQ(Call("_Shout"), odd);
    Document* document = m_dvm->GetDocument(m_dvm->m_currentDoc);
    // upper() changes only the letters that decode. The bytes that do not decode reach the
    // document unchanged.
    EXPECT_EQ(std::string(document->GetLine(0)), odd + " CAF\xc3\x89 \xff\xfe\x80 END \xed\xa0\x80");
    EXPECT_EQ(Call("GiveText", "\xff"), "got \xff") << "argument text crosses the same way";
}

TEST_F(ScriptingTest, TheInterpreterIgnoresABrokenPythonEnvironment)
{
    // The suite started it under PYTHONHOME and PYTHONPATH pointing at nothing.
    ASSERT_STREQ(getenv("PYTHONHOME"), "/nonexistent/python-home");
    StartBridge(SystemScript(), kFunctions);
    Run("import json, os, sys, sysconfig\n"
        "def _Where():\n"
        "    return '%s|%d|%s' % (os.path.isfile(os.path.join(sysconfig.get_paths()['stdlib'], 'os.py')),\n"
        "                         any('nonexistent' in p for p in sys.path), json.dumps([1]))\n");
    // True means the standard library was found, 0 means no sys.path entry comes from the bad
    // PYTHONPATH, and [1] means json imports.
    EXPECT_EQ(Call("_Where"), "True|0|[1]");
}

TEST_F(ScriptingTest, AMissingUserScriptIsCreatedWithItsHeaderAndNotRun)
{
    std::remove(m_userScript.c_str());
    StartBridge(SystemScript(), nullptr);
    // Without a user script, the start writes one holding only kUserStartupHeader and runs nothing
    // from it, so the output stays empty.
    EXPECT_EQ(ReadFile(m_userScript), PythonBridge::kUserStartupHeader);
    EXPECT_EQ(OutputLines(), std::vector<std::string>{});

    WriteFile(m_userScript, ReadFile(m_userScript) + "def FromUser():\n    return 'user ran'\n");
    // The second start reads the file as edited.
    StartBridge(SystemScript(), nullptr);
    EXPECT_EQ(Call("FromUser"), "user ran") << "the next start runs it";
}

TEST_F(ScriptingTest, ASyntaxErrorInTheSystemScriptShowsAndTheUserScriptStillRuns)
{
    std::string broken = m_files.File("startup.py");
    WriteFile(broken, "def Fine():\n    return 1\ndef Broken(:\n    pass\n");
    // The focus is cleared first, so the move of the focus to the output when the syntax error
    // shows can be seen. The user script still runs after the broken system script.
    m_gui->m_focus = nullptr;
    StartBridge(broken, "def AfterBroken():\n    return 'still ran'\n");
    EXPECT_TRUE(OutputHas("SyntaxError: invalid syntax"));
    EXPECT_EQ(m_gui->m_focus, Output());
    EXPECT_EQ(Call("AfterBroken"), "still ran");
}

TEST_F(ScriptingTest, FilesAreRenamedAndDeletedForScripts)
{
    StartBridge(SystemScript(), kFunctions);
    std::string from = MakeFile("from.txt", "x");
    std::string to = m_files.File("to \xff.txt");
    Run("def _Files(paths):\n"
        "    old, new = paths.split('|')\n"
        "    return '%d%d%d%d' % (editor.rename(old, new), editor.rename(old, new),\n"
        "                         editor.delete(new), editor.delete(new))\n");
    // Each operation runs twice. The second rename and the second delete find nothing and give 0,
    // so the answer is "1010". The target name holds a byte that is not valid UTF-8.
    EXPECT_EQ(Call("_Files", (from + "|" + to).c_str()), "1010");
    EXPECT_FALSE(PathExists(from));
    EXPECT_FALSE(PathExists(to));

    Run("def _BadRename():\n"
        "    try:\n"
        "        editor.rename('only one')\n"
        "    except TypeError as error:\n"
        "        return str(error)\n");
    // A wrong argument count raises a TypeError that the script can catch.
    EXPECT_EQ(Call("_BadRename"), "rename() takes exactly 2 arguments (1 given)");
}

TEST_F(ScriptingTest, ScriptsAreOffWithoutAnInterpreter)
{
    delete m_bridge;
    // With scripts turned off by the fourth argument, no interpreter is active and every call
    // gives no result.
    m_bridge = new PythonBridge(SystemScript().c_str(), m_userScript.c_str(), PythonStartOptions(), false);
    EXPECT_FALSE(m_bridge->IsPythonActive());
    EXPECT_EQ(Call("GiveInt"), "<nothing>");
}

// In a process of its own: the interpreter starts only once per process.
TEST_F(ScriptingTest, AnInterpreterThatCannotStartLeavesTheEditorRunning)
{
    // The threadsafe style runs the death test in a freshly started process, so this interpreter
    // is the first one in that process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if the failed start left Python inactive, wrote its error both
    // to the output and to the status bar as an error, and made calls give no result. stderr must
    // name a Python 3 that could not start.
    EXPECT_EXIT(
        {
            PythonStartOptions options;
            options.home = "/nonexistent/python-prefix";
            PythonBridge bridge(SystemScript().c_str(), m_userScript.c_str(), options);
            bool reported = !bridge.IsPythonActive() &&
                            bridge.GetStartError().find("could not start") != std::string::npos &&
                            OutputHas(bridge.GetStartError()) && g_statusBar &&
                            g_statusBar->m_messageIsError && Call("GiveInt") == "<nothing>";
            fprintf(stderr, "start error: %s\n", bridge.GetStartError().c_str());
            exit(reported ? 0 : 1);
        },
        testing::ExitedWithCode(0), "start error: Python 3.[0-9]+ could not start");
}
