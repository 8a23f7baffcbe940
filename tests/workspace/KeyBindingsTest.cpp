// The standard key bindings reach the manager through the command system.
#include "WorkspaceTestSupport.h"

#include "gui/KeyCodes.h"
#include "gui/KeyboardShortcutManager.h"

TEST_F(WorkspaceTest, CtrlWClosesTheCurrentDocument)
{
    // The bindings come from the project's shipped key file, so this checks the standard Ctrl+W
    // binding.
    KeyboardShortcutManager keys(VELLIX_SOURCE_DIR "/data/config_keys.txt", m_home.Path().c_str());
    m_dvm->OpenAndActivate(MakeFile("a.txt").c_str());
    Frame();
    Send(WindowMessageType::KeyDown, KeyCtrl);
    Send(WindowMessageType::KeyDown, 'W');
    // The key-down messages become the held keys of the next input frame, then Dispatch runs the
    // bound command and Advance lets the close take effect.
    NextInputFrame();
    keys.Dispatch();
    m_gui->Advance();
    EXPECT_EQ(m_dvm->GetDocCount(), 0);
    Send(WindowMessageType::KeyUp, 'W');
    // Both keys are released and a frame run, so no key stays held afterwards.
    Send(WindowMessageType::KeyUp, KeyCtrl);
    Frame();
}
