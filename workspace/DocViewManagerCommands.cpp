// The manager's commands, its per-frame steps, the open and save dialogs and
// the list of files reopened at the next start.
#include "workspace/DocViewManager.h"

#include "platform/ConfigFile.h"
#include "core/StringHelpers.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "gui/BlankWindow.h"
#include "gui/CommandLine.h"
#include "gui/EditBox.h"
#include "gui/GuiManager.h"
#include "gui/KeyCodes.h"
#include "gui/StackingContainer.h"
#include "platform/Clipboard.h"
#include "platform/FileHelpers.h"
#include "platform/InputManager.h"
#include "platform/Paths.h"
#include "platform/Profiler.h"
#include "platform/TextReader.h"
#include "platform/Thread.h"
#include "platform/system/SystemSafeWrite.h"
#include "workspace/FileChooser.h"
#include "workspace/OpenFilesList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct OpenDialogRequest {
    DocViewManager* manager;
    char* directory;  // owned by the thread
};

// Runs the chooser and hands what was chosen to the manager; touches nothing
// else of it. The working directory is put back afterwards.
void OpenDialogThreadProc(void* parameter)
{
    OpenDialogRequest* request = static_cast<OpenDialogRequest*>(parameter);
    char workingDirectory[4096];
    bool haveCwd = GetCwd(workingDirectory, sizeof(workingDirectory));
    LinkedList<char*> chosen;
    bool ok = RunFileChooser(ChooserKind::Open, request->directory, &chosen);
    if (haveCwd)
        ChDir(workingDirectory);
    if (ok) {
        request->manager->m_pendingLock.Enter("OpenDialogThreadProc");
        for (int i = 0; i < chosen.Size(); ++i)
            request->manager->m_pendingOpens.PutDataAtEnd(NewStr(chosen.GetData(i)));
        request->manager->m_pendingLock.Leave();
    }
    chosen.EmptyAndDelete();
    DocViewManager* manager = request->manager;
    free(request->directory);
    delete request;
    manager->m_openDialogs.fetch_sub(1);
}

// Asks on the command line, with the directory filled in, and sends the
// answer as the command to the manager.
bool PromptOnCommandLine(const char* prompt, const char* command, const char* directory)
{
    CommandLine* commandLine =
        g_guiManager ? dynamic_cast<CommandLine*>(g_guiManager->FindByName("CommandLine")) : nullptr;
    if (!commandLine || !commandLine->TakeInput(prompt, "DocViewManager", command))
        return false;
    commandLine->m_editBox->SetText(directory);
    commandLine->m_editBox->SetCursor(static_cast<int>(strlen(directory)), false);
    return true;
}

}  // namespace

// ---- Commands ----

char* DocViewManager::HandleCommand(const char* sender, const char* command, const char* args)
{
    if (!command)
        return nullptr;
    int count = m_docs.Size();
    if (EqualsNoCase(command, "NextDoc")) {
        if (count > 0) {
            m_cyclePos = (m_cyclePos + 1) % count;
            Select(NthMostRecent(m_cyclePos));
        }
    } else if (EqualsNoCase(command, "PrevDoc")) {
        if (count > 0) {
            m_cyclePos = m_cyclePos <= 0 ? count - 1 : m_cyclePos - 1;
            Select(NthMostRecent(m_cyclePos));
        }
    } else if (EqualsNoCase(command, "CursorUp")) {
        CursorStep(-1);
    } else if (EqualsNoCase(command, "CursorDown")) {
        CursorStep(1);
    } else if (EqualsNoCase(command, "FirstDoc") || EqualsNoCase(command, "LastDoc")) {
        if (count > 0) {
            Activate(EqualsNoCase(command, "FirstDoc") ? 0 : count - 1);
            Focus(this);
        }
    } else if (EqualsNoCase(command, "VScroll")) {
        m_scrollTarget += args ? atoi(args) : 0;
    } else if (EqualsNoCase(command, "CopyAllSelectedFilenamesToClipboard")) {
        char* text = SelectedFilenames();
        SetClipboardText(text, static_cast<int>(strlen(text)) + 1);
        free(text);
    } else if (EqualsNoCase(command, "CloseAllInFolder")) {
        CloseAllInFolder();
    } else if (EqualsNoCase(command, "OpenInThisFolder")) {
        StartOpenDialogOnRow(m_anchorRow + 1);
    } else if (EqualsNoCase(command, "New")) {
        NewUntitled();
    } else if (EqualsNoCase(command, "Open")) {
        OpenAndActivate(args);
    } else if (EqualsNoCase(command, "OpenDialog")) {
        StartOpenDialog(CurrentDirectory());
    } else if (EqualsNoCase(command, "Close")) {
        if (m_currentDoc >= 0) {
            Close(m_currentDoc, true);
            RebuildRows();
        }
    } else if (EqualsNoCase(command, "CloseAll")) {
        CloseAll();
    } else if (EqualsNoCase(command, "CloseAllSelected")) {
        CloseAllSelected();
    } else if (EqualsNoCase(command, "ReloadDoc")) {
        if (m_currentDoc >= 0)
            Reload(m_currentDoc, true);
    } else if (EqualsNoCase(command, "ReloadAll")) {
        for (int i = 0; i < m_docs.Size(); ++i)
            Reload(i, false);
    } else if (EqualsNoCase(command, "Save")) {
        Save(m_currentDoc);
    } else if (EqualsNoCase(command, "SaveAs")) {
        SaveAs(m_currentDoc, args);
    } else if (EqualsNoCase(command, "SaveWithDialog")) {
        SaveWithDialog(m_currentDoc);
    } else {
        return GuiWindow::HandleCommand(sender, command, args);
    }
    return g_nothing;
}

void DocViewManager::CursorStep(int step)
{
    int count = m_docs.Size();
    if (count == 0)
        return;
    int current = m_currentDoc < 0 ? 0 : m_currentDoc;
    Select((current + step + count) % count);
    Focus(this);
}

char* DocViewManager::SelectedFilenames()
{
    std::string text;
    for (int i = 0; i < m_rows.Size(); ++i) {
        FileListRow* row = m_rows.GetData(i);
        if (row->m_selected && !row->IsFolder())
            text += std::string(GetDocument(row->m_docIndex)->GetPath()) + "\n";
    }
    return NewStr(text.c_str());
}

const char* DocViewManager::CurrentDirectory()
{
    Document* document = GetDocument(m_currentDoc);
    return document ? document->m_fileDetails.GetDirectory() : "";
}

// ---- Dialogs ----

void DocViewManager::StartOpenDialogOnRow(int row)
{
    FileListRow* fileRow = m_rows.GetData(row);
    if (!fileRow || fileRow->IsFolder())
        return;
    StartOpenDialog(GetDocument(fileRow->m_docIndex)->m_fileDetails.GetDirectory());
}

void DocViewManager::StartOpenDialog(const char* directory)
{
    if (!FileChooserAvailable()) {
        PromptOnCommandLine("Open file:", "Open", directory ? directory : "");
        return;
    }
    OpenDialogRequest* request = new OpenDialogRequest{this, NewStr(directory ? directory : "")};
    m_openDialogs.fetch_add(1);
    if (!StartThread(OpenDialogThreadProc, request)) {
        m_openDialogs.fetch_sub(1);
        free(request->directory);
        delete request;
    }
}

void DocViewManager::AddPendingOpen(const char* path)
{
    m_pendingLock.Enter("OpenDialogThreadProc");
    m_pendingOpens.PutDataAtEnd(NewStr(path));
    m_pendingLock.Leave();
}

void DocViewManager::AdvanceOpenDocs()
{
    m_pendingLock.Enter("DVM::AdvanceOpenDocs");
    while (m_pendingOpens.Size() > 0) {
        char* path = m_pendingOpens.GetData(0);
        m_pendingOpens.RemoveData(0);
        OpenAndActivate(path);
        free(path);
    }
    m_pendingLock.Leave();
}

// The chooser runs while the frame waits, as a modal dialog would. Without a
// chooser the name is asked on the command line and saved when it is given.
bool DocViewManager::SaveWithDialog(int index)
{
    Document* document = GetDocument(index);
    if (!document)
        return false;
    std::string directory = document->m_fileDetails.GetDirectory();
    if (!FileChooserAvailable()) {
        if (index != m_currentDoc)
            Activate(index);
        PromptOnCommandLine("Save as:", "SaveAs", directory.c_str());
        return false;
    }
    char workingDirectory[4096];
    bool haveCwd = GetCwd(workingDirectory, sizeof(workingDirectory));
    LinkedList<char*> chosen;
    bool ok = RunFileChooser(ChooserKind::Save, directory.c_str(), &chosen);
    if (haveCwd)
        ChDir(workingDirectory);
    bool saved = ok && SaveAs(index, chosen.GetData(0));
    chosen.EmptyAndDelete();
    return saved;
}

// ---- The files of the last run ----

bool DocViewManager::LoadOpenFilesList()
{
    char* fileName = JoinPath(m_homeDirectory, kOpenFilesName);
    TextFileReader reader(fileName);
    free(fileName);
    if (!reader.IsOpen())
        return false;
    reader.SetSeparators(",");
    while (reader.ReadLine()) {
        char* token = reader.NextToken();
        if (!token)
            continue;
        char* path = UnescapeListPath(token);
        char* number = reader.NextToken();
        int line = number ? atoi(number) : 0;
        int index = OpenPath(path, false);
        free(path);
        if (index < 0)
            continue;
        Activate(index);
        GetDocument(index)->SetCursor(0, line < 0 ? 0 : line, false);
    }
    return true;
}

bool DocViewManager::SaveOpenFilesList()
{
    char* fileName = JoinPath(m_homeDirectory, kOpenFilesName);
    SystemSafeWriter writer;
    bool begun = writer.Begin(fileName) == SafeWriteOk;
    free(fileName);
    if (!begun)
        return false;
    for (int n = m_docs.Size() - 1; n >= 0; --n) {
        Document* document = GetDocument(NthMostRecent(n));
        if (document->m_fileDetails.GetDirectory()[0] == 0)
            continue;
        char* escaped = EscapeListPath(document->GetPath());
        char line[64];
        snprintf(line, sizeof(line), ", %d\n", document->m_cursorY);
        writer.Write(escaped, strlen(escaped));
        writer.Write(line, strlen(line));
        free(escaped);
    }
    return writer.Finish() == SafeWriteOk;
}

// ---- Every frame ----

void DocViewManager::ShowPlaceholderWhenEmpty()
{
    StackingContainer* container = DocContainer();
    if (m_docs.Size() > 0 || !container || container->FindByName(kBlankName))
        return;
    PutInContainer(m_blank);
    RelayoutContainer();
    Focus(this);
}

void DocViewManager::CommitRecency()
{
    DocEntry* entry = m_docs.GetData(m_currentDoc);
    if (!entry || entry->m_stamp == m_stampCounter)
        return;
    if (g_keysReleased[KeyCtrl] || (!g_keysHeld[KeyCtrl] && !HasFocus())) {
        m_cyclePos = 0;
        ++m_stampCounter;
        entry->m_stamp = m_stampCounter;
    }
}

void DocViewManager::AdvanceFrameSteps()
{
    if (m_saveListPending) {
        SaveOpenFilesList();
        m_saveListPending = false;
    }
    PromptSaveBeforeQuit();
    AdvanceOpenDocs();
    ShowPlaceholderWhenEmpty();
    CommitRecency();
    UpdateWindowTitle();
}

void DocViewManager::Advance()
{
    ProfileSection section("DocViewManager");
    m_advancedThisFrame = true;
    if (m_saveListPending) {
        SaveOpenFilesList();
        m_saveListPending = false;
    }
    m_leftDown = g_inputManager && g_inputManager->m_buttonClicked[MouseLeft];
    m_rightDown = g_inputManager && g_inputManager->m_buttonClicked[MouseRight];
    PromptSaveBeforeQuit();
    AdvanceOpenDocs();
    ShowPlaceholderWhenEmpty();
    AdvanceMouseSelection();
    CommitRecency();
    UpdateWindowTitle();
    AdvanceContextMenu();
    AdvanceSmoothScrolling();
    AdvanceScrollBar();
}

void DocViewManager::AdvanceWhenNotAdvanced()
{
    if (!m_advancedThisFrame)
        AdvanceFrameSteps();
    m_advancedThisFrame = false;
}
