#pragma once
// Puts the find bar and the two results views into the widget tree in place of
// the stand-ins that the tree is built with:
//
//   g_guiManager->BuildWidgetTree();
//   InstallFindWidgets();       after it (before or after SetUpWorkspace)
class FindBar;
class ResultsView;

// The FindBar takes the place of the stand-in "FindBar" among the children of
// "DocContainerInner" (appended first when there is none); an installed bar is kept.
FindBar* InstallFindBar();
// "SearchResultsView" and "PythonOutput" take the places of their stand-in
// pages of "OutputWindow"; views already there are kept.
void InstallResultsViews();
// Both of the above.
void InstallFindWidgets();
