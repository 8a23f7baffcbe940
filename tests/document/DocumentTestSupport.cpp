/*
 * Fills a document through its no-undo edit calls, reads its text back joined by LF, and
 * implements a recording DocumentServices. Constructing FakeDocumentServices installs it as the
 * document services and destroying it sets them to null, so it must outlive every document call
 * that reaches it. Each override stores its arguments in public fields that tests read afterwards.
 * Tests set clipboardHasText, printError, printEndsAtOnce and typed beforehand to choose the
 * answers the document gets.
 */
#include "DocumentTestSupport.h"

#include <algorithm>

void SetDocumentText(Document& document, const std::string& text)
{
    while (document.GetLineCount() > 1)
        document.DeleteNoUndo(document.GetLineLength(0), 0);
    while (document.GetLineLength(0) > 0)
        document.DeleteNoUndo(0, 0);
    int x = 0;
    int y = 0;
    for (char ch : text) {
        document.InsertNoUndo(x, y, ch);
        // An inserted '\n' splits the line, so the next character goes to column 0 of the
        // following line; "ab\nc" puts 'c' at (0, 1).
        if (ch == '\n') {
            x = 0;
            ++y;
        } else {
            ++x;
        }
    }
    document.m_selecting = false;
    document.SetCursor(0, 0, false);
}

std::string DocumentText(Document& document)
{
    std::string text;
    for (int y = 0; y < document.GetLineCount(); ++y) {
        if (y > 0)
            text += '\n';
        text.append(document.GetLine(y), document.GetLineLength(y));
    }
    return text;
}

FakeDocumentServices::FakeDocumentServices()
{
    SetDocumentServices(this);
}

FakeDocumentServices::~FakeDocumentServices()
{
    SetDocumentServices(nullptr);
}

void FakeDocumentServices::SetClipboardText(const char* bytes, int length)
{
    clipboardSet = true;
    clipboard.assign(bytes, length);
}

const char* FakeDocumentServices::GetClipboardText()
{
    return clipboardHasText ? clipboard.c_str() : nullptr;
}

void FakeDocumentServices::PromptCommandLine(const char* prompt, const char* receiver, const char* command)
{
    prompts.push_back(std::string(prompt) + "|" + receiver + "|" + command);
}

void FakeDocumentServices::ToggleBookmark(const char* path, int line)
{
    auto mark = std::make_pair(std::string(path), line);
    // Toggling removes a (path, line) pair already present and adds it otherwise, so two toggles
    // of the same line leave no mark.
    auto found = std::find(bookmarks.begin(), bookmarks.end(), mark);
    if (found == bookmarks.end())
        bookmarks.push_back(mark);
    else
        bookmarks.erase(found);
}

// Returns the smallest marked line in [firstLine, lastLine) for this path, or -1 if there is none;
// marks 3 and 9 with the range 4 to 10 give 9.
int FakeDocumentServices::FindBookmark(const char* path, int firstLine, int lastLine)
{
    int best = -1;
    for (auto& mark : bookmarks)
        if (mark.first == path && mark.second >= firstLine && mark.second < lastLine &&
            (best < 0 || mark.second < best))
            best = mark.second;
    return best;
}

const char* FakeDocumentServices::StartPrintJob(const char* documentName, int tabSize)
{
    printJobName = documentName;
    printTabSize = tabSize;
    // Returns printError, null unless a test sets it, so the test decides whether starting a print
    // job reports an error.
    return printError;
}

const char* FakeDocumentServices::GetTypedText(int* length)
{
    *length = static_cast<int>(typed.size());
    return typed.c_str();
}
