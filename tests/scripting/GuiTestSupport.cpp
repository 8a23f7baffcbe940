// The toolkit's test fixture (tests/gui) serves these tests too: the bridge is
// tested in the real widget tree on the same offscreen window.
#include "../gui/GuiTestSupport.cpp"
