#pragma once
// Connects the documents to the rest of the editor: the system clipboard, the
// status bar, the command line, the focus, the text views and the keyboard.
#include "document/DocumentServices.h"

class EditorServices : public DocumentServices {
public:
    void SetClipboardText(const char* bytes, int length) override;
    const char* GetClipboardText() override;
    void ShowMessage(const char* text) override;
    void ShowError(const char* text) override;
    void PromptCommandLine(const char* prompt, const char* receiver, const char* command) override;
    void FocusCurrentDocView() override;
    void SetScrollMargin(DocView* view, float margin) override;
    const char* GetTypedText(int* length) override;
};

// Installs one EditorServices for the documents of the program.
void InstallEditorServices();
