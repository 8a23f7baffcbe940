#include "WorkspaceTestSupport.h"

#include "core/CommandReceiver.h"
#include "app/MainLoop.h"
#include "gui/BlankWindow.h"
#include "gui/StackingContainer.h"
#include "platform/WindowManager.h"
#include "workspace/WorkspaceSetup.h"

#include <cstdlib>
#include <filesystem>

void WorkspaceTest::SetUp()
{
    GuiTest::SetUp();
    setenv("VELLIX_FILE_DIALOG", "none", 1);  // the command-line prompt, never a real chooser
    SetAnswers("");
    // A document area of a usual size (the tree shares the height by remembered sizes).
    g_widgetHistory->SetInt("DocContainerOuterHeight", 450);
    CreateGui(true);
    m_dvm = InstallDocViewManager(m_home.Path().c_str());
    Frame();
}

void WorkspaceTest::TearDown()
{
    delete m_dvm;
    m_dvm = nullptr;
    GuiTest::TearDown();
    setenv("VELLIX_FILE_DIALOG", "none", 1);  // the command-line prompt, never a real chooser
    SetAnswers("");
}

void WorkspaceTest::SetAnswers(const std::string& answers)
{
    // A value unlike the last one starts the answers from the first.
    static int s_calls = 0;
    std::string value(static_cast<size_t>(++s_calls % 50), ' ');
    setenv("VELLIX_MESSAGE_ANSWERS", (value + answers).c_str(), 1);
}

std::string WorkspaceTest::MakeFile(const std::string& name, const std::string& text)
{
    std::string path = m_files.File(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, text);
    return path;
}

std::vector<std::string> WorkspaceTest::DocPaths()
{
    std::vector<std::string> paths;
    for (int i = 0; i < m_dvm->GetDocCount(); ++i)
        paths.push_back(m_dvm->GetDocument(i)->GetPath());
    return paths;
}

std::string WorkspaceTest::CurrentPath()
{
    Document* document = m_dvm->GetDocument(m_dvm->m_currentDoc);
    return document ? document->GetPath() : "";
}

void WorkspaceTest::Modify(int index)
{
    Document* document = m_dvm->GetDocument(index);
    ASSERT_NE(document, nullptr);
    document->InsertText("edit ");
    ASSERT_TRUE(document->IsModified());
}

char* WorkspaceTest::Command(const char* command, const char* args)
{
    return m_dvm->HandleCommand("test", command, args);
}

void WorkspaceTest::Do(const char* command, const char* args)
{
    char* result = Command(command, args);
    EXPECT_TRUE(IsNothing(result)) << command;
    FreeResult(result);
}

void WorkspaceTest::Frame()
{
    NextInputFrame();
    g_advanceTime = 0.05;
    m_gui->Advance();
    AdvanceDocViewManagerWhenHidden();
    // The list of open files is written on the writer's thread: tests read it
    // once the frame's write is done.
    if (m_dvm)
        m_dvm->FlushOpenFilesList();
}

void WorkspaceTest::Click(int x, int y, bool right)
{
    m_now += 1.0;
    MouseButton button = right ? MouseRight : MouseLeft;
    Send(WindowMessageType::MouseMove, 0, x, y);
    Send(WindowMessageType::ButtonDown, button, x, y);
    Frame();
    Send(WindowMessageType::ButtonUp, button, x, y);
    Frame();
}

void WorkspaceTest::Restart()
{
    m_dvm->SaveOpenFilesList();
    // The tree gets a stand-in back, which the new manager replaces.
    if (auto* outer = dynamic_cast<StackingContainer*>(m_gui->FindByName("DocContainerOuter"))) {
        for (int i = 0; i < outer->ChildCount(); ++i)
            if (outer->GetChild(i) == m_dvm)
                outer->m_children.GetItem(i)->data = new BlankWindow("DocViewManager", outer);
    }
    delete m_dvm;
    m_dvm = InstallDocViewManager(m_home.Path().c_str());
    Frame();
}

void WorkspaceTest::LoadEveryOpenInPieces()
{
    m_dvm->m_foregroundLoadSeconds = 0.0;
    m_dvm->m_loadBytesPerFrame = 64 * 1024;
}

std::string WorkspaceTest::NumberedLines(size_t bytes, int first, const char* tail)
{
    std::string text;
    for (int i = first; text.size() < bytes; ++i)
        text += "line " + std::to_string(i) + tail + "\n";
    return text;
}
