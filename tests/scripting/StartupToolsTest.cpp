// The functions of data/startup.py that keys and the Tools menu call: building
// the current file, editing lines, the date, opening the file under the cursor.
#include "ScriptingTestSupport.h"

#include "gui/StatusBar.h"
#include "scripting/ShellCommands.h"

#include <cstdlib>

// Tests the startup script's tool functions on real documents. Each test gets a bridge on the
// build's startup.py with an empty user script, opens files through the document manager, and
// calls the Script functions by name. It then checks the document text, cursor, status bar or
// PythonOutput lines. The Python environment variables are cleared only after the bridge starts,
// so the interpreter itself started under the broken ones while the shell commands it launches see
// none. Teardown stops any build commands and waits for them to end before the workspace goes
// away.
class StartupToolsTest : public ScriptingTest {
protected:
    void SetUp() override
    {
        ScriptingTest::SetUp();
        StartBridge(SystemScript(), "");
        // The interpreter runs by now; the commands it starts (python3 among
        // them) get the environment of a working machine.
        unsetenv("PYTHONHOME");
        unsetenv("PYTHONPATH");
    }
    void TearDown() override
    {
        GetShellCommands().StopAll();
        GetShellCommands().StopAll();
        PumpUntil([] { return GetShellCommands().RunningCount() == 0; });
        ScriptingTest::TearDown();
    }
    Document* Open(const std::string& name, const std::string& text)
    {
        std::string path = MakeFile(name, text);
        m_dvm->OpenAndActivate(path.c_str());
        return m_dvm->GetDocument(m_dvm->m_currentDoc);
    }
    static std::string Text(Document* document)
    {
        std::string text;
        // Lines are joined with \n and nothing follows the last one, so a file ending in a newline
        // shows as a final empty line: "a\n" gives "a" + "\n" + "".
        for (int y = 0; y < document->GetLineCount(); ++y)
            text += std::string(y ? "\n" : "") + document->GetLine(y);
        return text;
    }
    void Select(Document* document, int x1, int y1, int x2, int y2)
    {
        // The second call passes true, so the selection runs from the first position to the
        // second.
        document->SetCursor(x1, y1, false);
        document->SetCursor(x2, y2, true);
    }
    void RunBuild(const char* function)
    {
        // An answer of -1 means no command started, and the output line containing " finished with
        // status " marks the end of the build.
        EXPECT_NE(Call(function), "-1");
        ASSERT_TRUE(PumpUntil([&] {
            return LastOutputLine().find(" finished with status ") != std::string::npos;
        })) << LastOutputLine();
    }
};

struct LineToolCase {
    const char* function;
    const char* text;
    int x1, y1, x2, y2;  // selection; all -1: none
    const char* result;
};

class LineToolTest : public StartupToolsTest, public testing::WithParamInterface<LineToolCase> {};

TEST_P(LineToolTest, ChangesTheSelectedLines)
{
    const LineToolCase& c = GetParam();
    Document* document = Open("lines.txt", c.text);
    // An x1 of -1 leaves the cursor where opening put it, so the tool sees no selection.
    if (c.x1 >= 0)
        Select(document, c.x1, c.y1, c.x2, c.y2);
    Call(c.function);
    EXPECT_EQ(Text(document), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, LineToolTest,
    testing::Values(
        // Sorting whole selected lines keeps the rest of the document.
        LineToolCase{"SortLines", "head\nc\na\nb\ntail\n", 0, 1, 0, 4, "head\na\nb\nc\ntail\n"},
        // Without a selection the whole document.
        LineToolCase{"SortLines", "b\n\xc3\xa9\na\n", -1, -1, -1, -1, "a\nb\n\xc3\xa9\n"},
        // A selection ending inside a line sorts the pieces as selected.
        LineToolCase{"SortLines", "z\ny\nxx", 0, 0, 1, 2, "x\ny\nzx"},
        LineToolCase{"RemoveDuplicateLines", "a\nb\na\n\xff\nb\n\xff\n", -1, -1, -1, -1, "a\nb\n\xff\n"},
        LineToolCase{"RemoveDuplicateLines", "a\na\na\na\n", 0, 1, 0, 3, "a\na\na\n"},
        LineToolCase{"RemoveDuplicateLines", "one\ntwo\n", -1, -1, -1, -1, "one\ntwo\n"}));

TEST_F(StartupToolsTest, InsertDateTypesAtTheCursor)
{
    Document* document = Open("date.txt", "on \n");
    document->SetCursor(3, 0, false);
    // %% is a literal %, so nothing depends on the clock and the answer equals the text typed.
    EXPECT_EQ(Call("InsertDate", "%%Y fixed"), "%Y fixed");
    EXPECT_EQ(Text(document), "on %Y fixed\n");
    // With "<%d/%m>" the answer is two digits each for %d and %m plus three marks, seven
    // characters whatever the date.
    g_localSettings->SetString("DateFormat", "<%d/%m>");
    std::string date = Call("InsertDate");
    ASSERT_EQ(date.size(), 7u) << date;
    EXPECT_EQ(Text(document), "on %Y fixed" + date + "\n");
}

TEST_F(StartupToolsTest, OpenFileUnderCursorOpensRelativeToTheDocument)
{
    std::string target = MakeFile("src/inc/util.h", "one\ntwo\nthree\nfour\n");
    Document* document = Open("src/main.c", "#include \"inc/util.h\"\nsee inc/util.h:3 there\n");
    // Column 13 is inside the quoted name on the include line, and the name is found relative to
    // src/, the document's folder.
    document->SetCursor(13, 0, false);
    EXPECT_EQ(Call("OpenFileUnderCursor"), "1");
    EXPECT_EQ(CurrentPath(), target);

    m_dvm->OpenAndActivate(document->GetPath());
    document->SetCursor(6, 1, false);
    EXPECT_EQ(Call("OpenFileUnderCursor"), "1");
    EXPECT_EQ(CurrentPath(), target);
    EXPECT_EQ(m_dvm->GetDocument(m_dvm->m_currentDoc)->m_cursorY, 2) << "name:3 opens at line 3";

    m_dvm->OpenAndActivate(document->GetPath());
    document->SetCursor(1, 1, false);  // on "see"
    // On a word that names no file the call answers 0, reports an error and leaves the document
    // current.
    EXPECT_EQ(Call("OpenFileUnderCursor"), "0");
    EXPECT_EQ(CurrentPath(), document->GetPath());
    EXPECT_TRUE(g_statusBar->m_messageIsError);
    EXPECT_EQ(document->m_cursorX, 1) << "the cursor is put back";
}

TEST_F(StartupToolsTest, BuildRunsTheDefaultCommandAndLinksCompilerMessages)
{
    // The rule compiles broken.c, whose undeclared name makes cc fail, so make ends with status 2
    // and prints an error line that the view links to the source.
    MakeFile("proj/Makefile", "all:\n\tcc -c broken.c -o /dev/null\n");
    std::string source = MakeFile("proj/broken.c", "int main(void)\n{\n    return missing;\n}\n");
    Open("proj/broken.c", ReadFile(source));
    RunBuild("BuildFile");
    EXPECT_TRUE(OutputHas("> make (in " + m_files.File("proj") + ")"));
    ResultsView* view = Output();
    int linked = -1;
    for (int i = 0; i < view->LineCount() && linked < 0; ++i)
        if (view->LinePath(i) && std::string(view->LineText(i)).find("error") != std::string::npos)
            linked = i;
    ASSERT_GE(linked, 0) << LastOutputLine();
    EXPECT_STREQ(view->LinePath(linked), source.c_str());
    EXPECT_EQ(view->LinkedLine(linked), 2);
    EXPECT_NE(LastOutputLine().find("Build finished with status 2"), std::string::npos) << LastOutputLine();
}

TEST_F(StartupToolsTest, TheCommandComesFromTheLanguagesSetting)
{
    // The quote in the folder name checks that the path reaches the command whole.
    std::string source = MakeFile("it's here/prog.py", "print('hi')\n");
    Open("it's here/prog.py", ReadFile(source));
    RunBuild("BuildFile");
    EXPECT_TRUE(OutputHas("hi")) << "the default for Python runs the file";

    // As the expected line shows, %f stands for the file's path and %d for its folder.
    g_localSettings->SetString("TestCommandPython", "printf '[%s] [%s]\\n' %f %d");
    RunBuild("TestFile");
    EXPECT_TRUE(OutputHas("[" + source + "] [" + m_files.File("it's here") + "]"));

    // notes.unknown has no language of its own, so the general BuildCommand setting applies.
    g_localSettings->SetString("BuildCommand", "exit 4");
    Open("notes.unknown", "x\n");
    RunBuild("BuildFile");
    EXPECT_NE(LastOutputLine().find("status 4"), std::string::npos) << "the setting for every language";
}

TEST_F(StartupToolsTest, UntitledDocumentsHaveNoBuildCommand)
{
    m_dvm->NewUntitled();
    // An untitled document has no path, so BuildFile answers 0, shows an error and starts no
    // command.
    EXPECT_EQ(Call("BuildFile"), "0");
    EXPECT_TRUE(g_statusBar->m_messageIsError);
    EXPECT_EQ(GetShellCommands().RunningCount(), 0);
}
