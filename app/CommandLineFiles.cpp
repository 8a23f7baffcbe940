/*
 * Opens command-line files through the document manager and puts each cursor at its given place,
 * either at once or from a continuation that runs when a background load finishes. Files handed
 * over by later starts go the same way. With a wait connection, they add the loaded document's
 * path to m_waits, and AdvanceWaits answers each waiting caller once no open document has that
 * path.
 */
#include "app/CommandLineFiles.h"

#include "core/Utf8Text.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "platform/WindowManager.h"
#include "workspace/DocViewManager.h"

#include <utility>

CommandLineFiles* g_commandLineFiles = nullptr;

// Safe to call more than once: the object is made only once, while the hand-over target is set on
// every call in which a window manager exists.
void InstallCommandLineFiles()
{
    if (!g_commandLineFiles)
        g_commandLineFiles = new CommandLineFiles;
    if (g_windowManager)
        g_windowManager->m_handOverTarget = g_commandLineFiles;
}

void CommandLineFiles::GoToPlace(int index, int line, int column)
{
    Document* document = g_docViewManager ? g_docViewManager->GetDocument(index) : nullptr;
    if (!document || line <= 0)
        return;
    // GotoLine takes the line as text, so the number is formatted first.
    std::string text = std::to_string(line);
    document->GotoLine(text.c_str());
    // The column counts characters from 1 and is turned into a byte offset within the UTF-8 line;
    // column 0 or 1 leaves the cursor where GotoLine put it.
    if (column > 1) {
        int y = document->m_cursorY;
        int x = Utf8IndexOfChar(document->GetLine(y), document->GetLineLength(y), column - 1);
        document->SetCursor(x, y, false);
    }
}

std::string CommandLineFiles::OpenAt(const char* path, int line, int column, bool mayLoadInBackground)
{
    if (!g_docViewManager)
        return std::string();
    int index = -1;
    if (mayLoadInBackground) {
        OpenContinuation then;
        then.loaded = [line, column](int loaded) { GoToPlace(loaded, line, column); };
        index = g_docViewManager->OpenThen(path, true, std::move(then));
    } else {
        index = g_docViewManager->OpenOrCreate(path);
        GoToPlace(index, line, column);
    }
    Document* document = index >= 0 ? g_docViewManager->GetDocument(index) : nullptr;
    return document ? std::string(document->GetPath()) : std::string();
}

void CommandLineFiles::OpenHandedOver(const HandOverFile& file, int waitConnection)
{
    int line = file.line;
    int column = file.column;
    OpenContinuation then;
    then.loaded = [this, line, column, waitConnection](int index) {
        GoToPlace(index, line, column);
        // A negative connection means no caller waits on this file.
        if (waitConnection < 0)
            return;
        Document* document = g_docViewManager->GetDocument(index);
        m_waits.push_back(Wait{document->GetPath(), waitConnection});
    };
    // Nothing opened: nothing to wait for.
    then.notOpened = [waitConnection] { FinishHandOverWait(waitConnection, kHandOverNotOpened); };
    if (g_docViewManager)
        g_docViewManager->OpenThen(file.path, true, std::move(then));
    else
        then.NotOpened();
}

void CommandLineFiles::AdvanceWaits()
{
    for (size_t i = 0; i < m_waits.size();) {
        // A wait stays while a document with its path is open; without a document manager, every
        // wait finishes. The index advances only when nothing was erased, so no entry is skipped.
        if (g_docViewManager && g_docViewManager->FindByPath(m_waits[i].path.c_str()) >= 0) {
            ++i;
            continue;
        }
        FinishHandOverWait(m_waits[i].connection);
        m_waits.erase(m_waits.begin() + static_cast<long>(i));
    }
}
