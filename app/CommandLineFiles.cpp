#include "app/CommandLineFiles.h"

#include "core/Utf8Text.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "platform/WindowManager.h"
#include "workspace/DocViewManager.h"

CommandLineFiles* g_commandLineFiles = nullptr;

void InstallCommandLineFiles()
{
    if (!g_commandLineFiles)
        g_commandLineFiles = new CommandLineFiles;
    if (g_windowManager)
        g_windowManager->m_handOverTarget = g_commandLineFiles;
}

std::string CommandLineFiles::OpenAt(const char* path, int line, int column, bool mayLoadInBackground)
{
    if (!g_docViewManager || g_docViewManager->OpenOrCreate(path, mayLoadInBackground) < 0)
        return std::string();
    DocView* view = g_docViewManager->CurrentView();
    Document* document = view ? view->GetDocument() : nullptr;
    if (!document)
        return std::string();
    if (line > 0) {
        std::string text = std::to_string(line);
        document->GotoLine(text.c_str());
        if (column > 1) {
            int y = document->m_cursorY;
            int x = Utf8IndexOfChar(document->GetLine(y), document->GetLineLength(y), column - 1);
            document->SetCursor(x, y, false);
        }
    }
    return document->GetPath();
}

void CommandLineFiles::OpenHandedOver(const HandOverFile& file, int waitConnection)
{
    std::string opened = OpenAt(file.path, file.line, file.column);
    if (waitConnection < 0)
        return;
    // Nothing opened: nothing to wait for.
    if (opened.empty())
        FinishHandOverWait(waitConnection);
    else
        m_waits.push_back(Wait{opened, waitConnection});
}

void CommandLineFiles::AdvanceWaits()
{
    for (size_t i = 0; i < m_waits.size();) {
        if (g_docViewManager && g_docViewManager->FindByPath(m_waits[i].path.c_str()) >= 0) {
            ++i;
            continue;
        }
        FinishHandOverWait(m_waits[i].connection);
        m_waits.erase(m_waits.begin() + static_cast<long>(i));
    }
}
