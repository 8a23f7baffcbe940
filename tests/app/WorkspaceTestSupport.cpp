// The document manager's fixture (tests/workspace) serves the tests of the
// command line's files: they open documents in the real widget tree.
#include "../gui/GuiTestSupport.cpp"
#include "../workspace/WorkspaceTestSupport.cpp"
