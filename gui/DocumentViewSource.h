#pragma once
// What the toolkit needs from the document manager. It installs itself in the
// GuiManager (m_documentViews) when it exists; until then there is no current
// document view and nothing to save at exit.
class GuiWindow;

class DocumentViewSource {
public:
    virtual ~DocumentViewSource() = default;
    // The current document view, or null when no document is open.
    virtual GuiWindow* GetCurrentView() = 0;
    // Saves the list of open files, in the frame in which the program exits.
    virtual void SaveOpenFileList() = 0;
};
