/*
 * Sets up a real GUI environment for tests and drives it with window messages. SetUpTestSuite
 * makes one resource manager, window and pair of fonts per process. SetUp points the globals at
 * them, opens settings files in the test's home folder, creates a new InputManager, sizes the
 * window to 1000 by 700 and publishes a first frame. The helpers send messages and then call
 * Frame. Frame publishes the input 50 ms later and, if CreateGui was called, advances the
 * GuiManager.
 */
#include "GuiTestSupport.h"

#include "platform/ConfigFile.h"
#include "core/FatalAssert.h"
#include "gui/StatusBar.h"
#include "platform/Font.h"
#include "platform/ResourceManager.h"
#include "platform/WindowManager.h"

namespace {
// Made once per process and kept to its end, as the program keeps them; other
// fixtures may swap the globals, so each test puts these back.
ResourceManager* s_resources;
WindowManager* s_window;
Font* s_propFont;
Font* s_mainFont;
}

// Each object is created only while its pointer is still null, so every later suite reuses the
// first window and fonts; s_mainFont is created together with s_propFont.
void GuiTest::SetUpTestSuite()
{
    if (!s_resources)
        s_resources = new ResourceManager(VELLIX_SOURCE_DIR "/data");
    if (!s_window) {
        s_window = new WindowManager;
        ASSERT_TRUE(s_window->Create(0, 0, 1000, 700));
    }
    if (!s_propFont) {
        s_propFont = new Font;
        ASSERT_TRUE(s_propFont->Create("Sans", 8));
        s_mainFont = new Font;
        ASSERT_TRUE(s_mainFont->Create("Monospace", 10, true));
    }
}

void GuiTest::SetUp()
{
    // The fatal-assert state is reset here and again in TearDown, so a failure count seen by a
    // test comes only from that test.
    ResetFatalAssertForTests();
    ClearReceivers();
    g_resourceManager = s_resources;
    g_windowManager = s_window;
    g_propFont = s_propFont;
    g_mainFont = s_mainFont;
    // Both ConfigFiles read and write inside m_home, so settings a test writes stay in that test's
    // own folder.
    g_localSettings = new ConfigFile("LocalSettings", m_home.File("local_settings.txt").c_str());
    g_widgetHistory = new ConfigFile("WidgetHistory", m_home.File("widget_history.txt").c_str());
    m_input = new InputManager;
    g_inputManager = m_input;
    ResizeWindow(1000, 700);
    Send(WindowMessageType::Move, 0, 0, 0);
    m_input->AdvanceAt(m_now);
}

// g_inputManager is set to null before m_input is deleted, and the settings globals are set to
// null after their deletes, so no global is left pointing at a freed object.
void GuiTest::TearDown()
{
    // The GuiManager frees the widget tree with itself.
    delete m_gui;
    m_gui = nullptr;
    g_statusBar = nullptr;
    g_inputManager = nullptr;
    delete m_input;
    delete g_localSettings;
    delete g_widgetHistory;
    g_localSettings = g_widgetHistory = nullptr;
    ClearReceivers();
    ResetFatalAssertForTests();
}

void GuiTest::WriteLocalSettings(const std::string& text)
{
    WriteFile(m_home.File("local_settings.txt"), text);
    g_localSettings->Load(nullptr);
}

void GuiTest::RestartSettings()
{
    // Saving before the delete puts the history on disk, so the new ConfigFile on the same path
    // reads back what the test changed.
    g_widgetHistory->Save();
    delete g_widgetHistory;
    g_widgetHistory = new ConfigFile("WidgetHistory", m_home.File("widget_history.txt").c_str());
}

GuiManager* GuiTest::CreateGui(bool buildTree)
{
    m_gui = new GuiManager;
    if (buildTree)
        m_gui->BuildWidgetTree();
    return m_gui;
}

void GuiTest::ResizeWindow(int width, int height)
{
    WindowMessage message;
    message.type = WindowMessageType::Size;
    message.x = width;
    message.y = height;
    g_windowManager->WindowProcedure(message);
}

void GuiTest::Send(WindowMessageType type, int code, int x, int y)
{
    WindowMessage message;
    message.type = type;
    message.code = code;
    message.x = x;
    message.y = y;
    // Move and Size go to the window procedure directly; every other type goes to the
    // InputManager, which keeps it until the next AdvanceAt publishes it.
    if (type == WindowMessageType::Move || type == WindowMessageType::Size)
        g_windowManager->WindowProcedure(message);
    else
        m_input->HandleMessage(message);
}

void GuiTest::NextInputFrame()
{
    // From the starting 100.0 the first Frame publishes at 100.05, the next at 100.1.
    m_now += 0.05;
    m_input->AdvanceAt(m_now);
}

void GuiTest::Frame()
{
    NextInputFrame();
    if (m_gui)
        m_gui->Advance();
}

void GuiTest::MoveMouse(int x, int y)
{
    Send(WindowMessageType::MouseMove, 0, x, y);
    Frame();
}

void GuiTest::PressLeft(int x, int y)
{
    Send(WindowMessageType::MouseMove, 0, x, y);
    Send(WindowMessageType::ButtonDown, MouseLeft, x, y);
    Frame();
}

void GuiTest::ReleaseLeft(int x, int y)
{
    Send(WindowMessageType::MouseMove, 0, x, y);
    Send(WindowMessageType::ButtonUp, MouseLeft, x, y);
    Frame();
}

void GuiTest::Click(int x, int y)
{
    m_now += 1.0;
    PressLeft(x, y);
    ReleaseLeft(x, y);
}

void GuiTest::DoubleClick(int x, int y)
{
    // Trace: Click moves m_now to 101.0, then its press frame publishes at 101.05 and its release
    // at 101.1; the second press follows at 101.15, and the left button stays down afterwards.
    Click(x, y);
    PressLeft(x, y);
}

void GuiTest::Type(const std::string& text)
{
    // Each byte is sent as its own Char message, read as unsigned so bytes above 127 keep positive
    // codes; all of them are published together in one frame.
    for (unsigned char ch : text)
        Send(WindowMessageType::Char, ch);
    Frame();
}

void GuiTest::TapKey(int code)
{
    Send(WindowMessageType::KeyDown, code);
    Send(WindowMessageType::KeyUp, code);
    Frame();
}
