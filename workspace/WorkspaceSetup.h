#pragma once
// Puts the document manager into the program at start-up, so that the main
// function needs only a few calls:
//
//   LoadRecentFiles();                  before the widget tree is built (the File menu lists them)
//   g_guiManager->BuildWidgetTree();
//   SetUpWorkspace(commandLinePath);    after it
//   ... the main loop, which calls AdvanceDocViewManagerWhenHidden() each frame ...
//   SaveRecentFiles();                  at exit
class DocViewManager;

// Creates the DocViewManager in the place (and remembered width) of its
// stand-in among the children of "DocContainerOuter", and drops the stand-in
// placeholder of "DocContainerInner" (the manager shows its own); an existing
// manager is kept. Its state files lie in homeDirectory (null: GetHomeDirectory()).
DocViewManager* InstallDocViewManager(const char* homeDirectory);

// InstallDocViewManager(null); installs it as the window's file-open
// target and the GUI manager's document source, and the document fields of the
// status bar; reopens the files of the last
// run when the setting "LoadPreviousFilesOnStartup" (default 1) is not 0; opens
// the command-line path (may be null); and creates an untitled document, which
// the next file opened replaces, when none is current.
DocViewManager* SetUpWorkspace(const char* commandLinePath);

// Runs the manager's every-frame steps (the exit questions, the open dialogs'
// files, the recency commit, the window title) when the widget tree did not
// advance it this frame, as when its panel is hidden. Call once a frame after
// the GUI manager's Advance.
void AdvanceDocViewManagerWhenHidden();
