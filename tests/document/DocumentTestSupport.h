#pragma once
// Helpers for the document tests: documents filled with text, their text back
// as one string, and a recording stand-in for the services a document reaches.
#include "document/Document.h"
#include "document/DocumentServices.h"

#include <string>
#include <utility>
#include <vector>

// Replaces the document's text without recording undo; the cursor goes to (0, 0).
void SetDocumentText(Document& document, const std::string& text);
// The lines joined by LF.
std::string DocumentText(Document& document);

// Records what the document asks of the clipboard, status bar, command line,
// view, bookmarks and printer; installed for the lifetime of the object.
class FakeDocumentServices : public DocumentServices {
public:
    FakeDocumentServices();
    ~FakeDocumentServices() override;

    void SetClipboardText(const char* bytes, int length) override;
    const char* GetClipboardText() override;
    void ShowMessage(const char* text) override { messages.push_back(text); }
    void ShowError(const char* text) override { errors.push_back(text); }
    void PromptCommandLine(const char* prompt, const char* receiver, const char* command) override;
    void FocusCurrentDocView() override { ++focusCount; }
    void SetScrollMargin(DocView*, float margin) override { scrollMargins.push_back(margin); }
    void ToggleBookmark(const char* path, int line) override;
    int FindBookmark(const char* path, int firstLine, int lastLine) override;
    const char* StartPrintJob(const char* documentName, int tabSize) override;
    void PrintText(const char* text, int length) override { printed.emplace_back(text, length); }
    bool EndPrintJob() override
    {
        ++printJobsEnded;
        return printEndsAtOnce;
    }
    const char* GetTypedText(int* length) override;

    bool clipboardSet = false;
    bool clipboardHasText = true;
    // The bytes handed to SetClipboardText, terminator included.
    std::string clipboard;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::vector<std::string> prompts;
    int focusCount = 0;
    std::vector<float> scrollMargins;
    std::vector<std::pair<std::string, int>> bookmarks;
    const char* printError = nullptr;
    std::string printJobName;
    int printTabSize = 0;
    bool printEndsAtOnce = true;
    std::vector<std::string> printed;
    int printJobsEnded = 0;
    std::string typed;
};
