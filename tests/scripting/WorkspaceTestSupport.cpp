// The document manager's fixture (tests/workspace): scripts open and edit real
// documents through it.
#include "../workspace/WorkspaceTestSupport.cpp"
