#pragma once
// A fixture for the toolkit: fresh settings files in a temporary folder, a real
// offscreen window with its back buffer, the real fonts and icons, and a real
// InputManager fed with window messages frame by frame.
#include "TestSupport.h"
#include "platform/ConfigFile.h"
#include "gui/GuiManager.h"
#include "platform/BackBuffer.h"
#include "platform/InputManager.h"

#include <gtest/gtest.h>

#include <string>

class GuiTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Settings files with this content, read as the program reads them at start.
    void WriteLocalSettings(const std::string& text);
    // Saves WidgetHistory and loads it again into a new ConfigFile, as a restart does.
    void RestartSettings();
    // Creates the GuiManager (and the tree, when asked) as the main function does.
    GuiManager* CreateGui(bool buildTree = true);
    // Resizes the client area of the window.
    void ResizeWindow(int width, int height);

    void Send(WindowMessageType type, int code = 0, int x = 0, int y = 0);
    // Publishes the messages sent so far as one frame (time moves on by 50 ms).
    void NextInputFrame();
    // One whole frame: input, then the GuiManager's Advance.
    void Frame();
    void MoveMouse(int x, int y);
    void PressLeft(int x, int y);
    void ReleaseLeft(int x, int y);
    // Press and release over two frames; a pause first so it is not a double click.
    void Click(int x, int y);
    void DoubleClick(int x, int y);
    void Type(const std::string& text);
    void TapKey(int code);

    GuiWindow* Find(const char* name) { return m_gui->FindByName(name); }

    TempDir m_home;
    InputManager* m_input = nullptr;
    GuiManager* m_gui = nullptr;
    double m_now = 100.0;
};
