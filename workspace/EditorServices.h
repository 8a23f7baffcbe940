#pragma once
// Connects the documents to the rest of the editor: the system clipboard, the
// status bar, the command line, the focus, the text views and the keyboard.
#include "document/DocumentServices.h"

class EditorServices : public DocumentServices {
public:
    void SetClipboardText(const char* bytes, int length) override;
    const char* GetClipboardText() override;
    void SetPrimarySelection(const char* text) override;
    char* GetPrimarySelection() override;
    void ShowMessage(const char* text) override;
    void ShowError(const char* text) override;
    void PromptCommandLine(const char* prompt, const char* receiver, const char* command) override;
    void FocusCurrentDocView() override;
    void SetScrollMargin(DocView* view, float margin) override;
    void ToggleBookmark(const char* path, int line) override;
    int FindBookmark(const char* path, int firstLine, int lastLine) override;
    const char* GetTypedText(int* length) override;
    // Printing goes to the default CUPS destination, or into the PDF file named by
    // VELLIX_PRINT_TO_FILE or the setting "PrintToFile"; the job is laid out and
    // sent in the background and AdvancePrintStatus reports it.
    const char* StartPrintJob(const char* documentName, int tabSize) override;
    void PrintText(const char* text, int length) override;
    bool EndPrintJob() override;
};

// Every frame: the running print job's progress, then its outcome, in the status bar.
void AdvancePrintStatus();

// Installs one EditorServices for the documents of the program.
void InstallEditorServices();
