#pragma once
// A text view on a real back buffer with the real main font and icons, a
// GuiManager for the theme, focus and mouse owner, an InputManager fed with window messages
// and a local settings file in a temporary folder. Frames are advanced at a
// test-controlled time, so double clicks and frame times are exact.
#include "DocumentTestSupport.h"
#include "TestSupport.h"
#include "core/CommandReceiver.h"
#include "platform/ConfigFile.h"
#include "app/MainLoop.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "gui/GuiManager.h"
#include "platform/BackBuffer.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/ResourceManager.h"

#include <gtest/gtest.h>

#include <string>

class DocViewTest : public testing::Test {
protected:
    static constexpr int kViewLeft = 10;
    static constexpr int kViewTop = 10;
    static constexpr int kViewWidth = 600;
    static constexpr int kViewHeight = 400;
    static constexpr int kShiftKey = 16;
    static constexpr int kAltKey = 18;

    static void SetUpTestSuite()
    {
        s_mainFont = new Font;
        ASSERT_TRUE(s_mainFont->Create("Monospace", 10, true));
        s_propFont = new Font;
        ASSERT_TRUE(s_propFont->Create("Sans", 8));
    }
    static void TearDownTestSuite()
    {
        delete s_mainFont;
        delete s_propFont;
        s_mainFont = s_propFont = nullptr;
    }

    void SetUp() override
    {
        g_mainFont = s_mainFont;
        g_propFont = s_propFont;
        m_settings = new ConfigFile("LocalSettings", m_dir.File("local_settings.txt").c_str());
        g_localSettings = m_settings;
        m_gui = new GuiManager;
        m_resources = new ResourceManager(VELLIX_SOURCE_DIR "/data");
        g_resourceManager = m_resources;
        g_inputManager = &m_input;
        m_buffer.Resize(kViewLeft + kViewWidth + 10, kViewTop + kViewHeight + 10);
        g_backBuffer = &m_buffer;
        m_view = new DocView(nullptr);
        m_view->SetRect(kViewLeft, kViewTop, kViewWidth, kViewHeight);
        m_gui->m_focus = m_view;
        m_document = m_view->m_document;
    }

    void TearDown() override
    {
        delete m_view;
        delete m_gui;
        g_resourceManager = nullptr;
        delete m_resources;
        g_inputManager = nullptr;
        g_backBuffer = nullptr;
        g_localSettings = nullptr;
        delete m_settings;
        ClearReceivers();
        g_mainFont = nullptr;
        g_propFont = nullptr;
    }

    // One frame: input published at the test's clock, then the view advances.
    void Frame(double seconds = 1.0 / 60)
    {
        m_time += seconds;
        g_advanceTime = seconds;
        m_input.AdvanceAt(m_time);
        m_gui->m_cursorShape.BeginFrame();
        m_view->Advance();
    }
    void Render()
    {
        m_buffer.SetClip(0, 0, m_buffer.Width(), m_buffer.Height());
        m_view->Render();
    }

    void Send(WindowMessageType type, int code = 0, int x = 0, int y = 0)
    {
        WindowMessage message;
        message.type = type;
        message.code = code;
        message.x = x;
        message.y = y;
        m_input.HandleMessage(message);
    }
    void MoveMouse(int x, int y) { Send(WindowMessageType::MouseMove, 0, x, y); }
    void PressLeft() { Send(WindowMessageType::ButtonDown, MouseLeft); }
    void ReleaseLeft() { Send(WindowMessageType::ButtonUp, MouseLeft); }
    void HoldKey(int key) { Send(WindowMessageType::KeyDown, key); }
    void ReleaseKey(int key) { Send(WindowMessageType::KeyUp, key); }

    // Clicks: press in one frame, release in the next; the idle frame before
    // keeps two clicks from making a double click.
    void Click(int x, int y)
    {
        MoveMouse(x, y);
        Frame(0.5);
        PressLeft();
        Frame();
        ReleaseLeft();
        Frame();
    }

    int CharWidth() const { return m_view->m_charWidth; }
    int LineHeight() const { return m_view->m_lineHeight; }
    // Left edge of a display column's cell as drawn (unscrolled view).
    int CellLeft(int column) const
    {
        return static_cast<int>(kViewLeft + m_view->m_gutterWidth + 3 - m_view->m_hScrollPos) +
               column * CharWidth();
    }
    int LineTop(int line) const
    {
        return static_cast<int>(kViewTop - m_view->m_vScrollPos) + line * LineHeight();
    }
    // A mouse point that the view maps to the boundary before `column` of `line`.
    int MouseXForColumn(int column) const
    {
        return kViewLeft + m_view->m_gutterWidth + column * CharWidth() + 1;
    }
    int MouseYForLine(int line) const { return kViewTop + line * LineHeight() + LineHeight() / 2; }

    void SetText(const std::string& text) { SetDocumentText(*m_document, text); }

    uint32_t Pixel(int x, int y) const { return m_buffer.GetPixel(x, y); }

    inline static Font* s_mainFont = nullptr;
    inline static Font* s_propFont = nullptr;
    TempDir m_dir;
    ConfigFile* m_settings = nullptr;
    GuiManager* m_gui = nullptr;
    ResourceManager* m_resources = nullptr;
    InputManager m_input;
    BackBuffer m_buffer;
    DocView* m_view = nullptr;
    Document* m_document = nullptr;
    FakeDocumentServices m_services;
    double m_time = 100.0;
};
