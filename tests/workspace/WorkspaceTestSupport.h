#pragma once
// A fixture for the document manager: the real widget tree on an offscreen
// window with the real fonts, fresh settings, the manager installed in the tree
// with its state files in a temporary home folder, and helpers to answer
// message boxes and drive frames.
#include "../gui/GuiTestSupport.h"
#include "TestSupport.h"
#include "platform/ConfigFile.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "gui/GuiManager.h"
#include "platform/InputManager.h"
#include "workspace/DocViewManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class WorkspaceTest : public GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Message boxes from now on take these answers in order ("yes,no,cancel").
    static void SetAnswers(const std::string& answers);
    // A file in the test folder with that content; answers its full path.
    std::string MakeFile(const std::string& name, const std::string& text = "text\n");
    // Full paths of the open documents in list order.
    std::vector<std::string> DocPaths();
    std::string CurrentPath();
    // Types into the document as the user would, making it modified.
    void Modify(int index);
    char* Command(const char* command, const char* args = nullptr);
    void Do(const char* command, const char* args = nullptr);
    // One frame as the main loop runs it: input published, the tree
    // advanced, then the manager's steps when the tree skipped it.
    void Frame();
    void Click(int x, int y, bool right = false);
    // A fresh manager in place of the current one, as at the next start.
    void Restart();
    // Every open not finished at once goes on from the frame loop, a piece of
    // 64 KB a frame.
    void LoadEveryOpenInPieces();
    // Lines "line N" followed by `tail`, numbered from `first`, until the text
    // holds at least `bytes` bytes.
    static std::string NumberedLines(size_t bytes, int first = 0, const char* tail = "");

    TempDir m_files;
    DocViewManager* m_dvm = nullptr;
};
