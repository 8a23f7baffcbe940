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
#include "gui/StatusBar.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Clipboard.h"
#include "platform/FileHelpers.h"
#include "platform/InputManager.h"
#include "platform/Paths.h"
#include "platform/Profiler.h"
#include "platform/TextReader.h"
#include "platform/Thread.h"
#include "platform/WindowManager.h"
#include "workspace/FileChooser.h"
#include "workspace/OpenFilesList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct OpenDialogRequest {
    DocViewManager* manager;
    char* directory;  // owned by the thread
};

// Runs the chooser and hands what was chosen to the manager; touches nothing
// else of it. The chooser is a child process, so the process's working
// directory is never touched here.
void OpenDialogThreadProc(void* parameter)
{
    OpenDialogRequest* request = static_cast<OpenDialogRequest*>(parameter);
    LinkedList<char*> chosen;
    if (RunFileChooser(ChooserKind::Open, request->directory, &chosen)) {
        ScopedNamedLock hold(request->manager->m_pendingLock, "OpenDialogThreadProc");
        for (int i = 0; i < chosen.Size(); ++i)
            request->manager->m_pendingOpens.PutDataAtEnd(NewStr(chosen.GetData(i)));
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
    struct Action {
        const char* name;
        void (*run)(DocViewManager& m, const char* args);
    };
    static const Action kActions[] = {
        {"NextDoc", [](DocViewManager& m, const char*) { m.CycleRecent(1); }},
        {"PrevDoc", [](DocViewManager& m, const char*) { m.CycleRecent(-1); }},
        {"CursorUp", [](DocViewManager& m, const char*) { m.CursorStep(-1); }},
        {"CursorDown", [](DocViewManager& m, const char*) { m.CursorStep(1); }},
        {"FirstDoc", [](DocViewManager& m, const char*) { m.ActivateEnd(false); }},
        {"LastDoc", [](DocViewManager& m, const char*) { m.ActivateEnd(true); }},
        {"VScroll", [](DocViewManager& m, const char* a) { m.m_scrollTarget += a ? atoi(a) : 0; }},
        {"CopyAllSelectedFilenamesToClipboard",
         [](DocViewManager& m, const char*) {
             char* text = m.SelectedFilenames();
             SetClipboardText(text, static_cast<int>(strlen(text)) + 1);
             free(text);
         }},
        {"CloseAllInFolder", [](DocViewManager& m, const char*) { m.CloseAllInFolder(); }},
        {"OpenInThisFolder",
         [](DocViewManager& m, const char*) { m.StartOpenDialogOnRow(m.m_anchorRow + 1); }},
        {"New", [](DocViewManager& m, const char*) { m.NewUntitled(); }},
        {"Open", [](DocViewManager& m, const char* a) { m.OpenAndActivate(a, true); }},
        {"OpenDialog", [](DocViewManager& m, const char*) { m.StartOpenDialog(m.CurrentDirectory()); }},
        {"Close",
         [](DocViewManager& m, const char*) {
             if (m.m_currentDoc >= 0) {
                 m.Close(m.m_currentDoc, true);
                 m.RebuildRows();
             }
         }},
        {"CloseAll", [](DocViewManager& m, const char*) { m.CloseAll(); }},
        {"CloseAllSelected", [](DocViewManager& m, const char*) { m.CloseAllSelected(); }},
        {"ReloadDoc",
         [](DocViewManager& m, const char*) {
             if (m.m_currentDoc >= 0)
                 m.Reload(m.m_currentDoc, true);
         }},
        {"ReloadAll",
         [](DocViewManager& m, const char*) {
             for (int i = 0; i < m.m_docs.Size(); ++i)
                 m.Reload(i, false);
         }},
        {"Save", [](DocViewManager& m, const char*) { m.Save(m.m_currentDoc); }},
        {"SaveAs", [](DocViewManager& m, const char* a) { m.SaveAs(m.m_currentDoc, a); }},
        {"SaveWithDialog", [](DocViewManager& m, const char*) { m.SaveWithDialog(m.m_currentDoc); }},
    };
    for (const Action& action : kActions) {
        if (EqualsNoCase(command, action.name)) {
            action.run(*this, args);
            return g_nothing;
        }
    }
    return GuiWindow::HandleCommand(sender, command, args);
}

// NextDoc and PrevDoc: one step through the documents in the order of last use.
void DocViewManager::CycleRecent(int step)
{
    int count = m_docs.Size();
    if (count == 0)
        return;
    m_cyclePos = step > 0 ? (m_cyclePos + 1) % count : (m_cyclePos <= 0 ? count - 1 : m_cyclePos - 1);
    Select(NthMostRecent(m_cyclePos));
}

// FirstDoc and LastDoc: the first or last document of the list, focusing the list.
void DocViewManager::ActivateEnd(bool last)
{
    int count = m_docs.Size();
    if (count == 0)
        return;
    Activate(last ? count - 1 : 0);
    Focus(this);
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
    {
        ScopedNamedLock hold(m_pendingLock, "DVM::AddPendingOpen");
        m_pendingOpens.PutDataAtEnd(NewStr(path));
    }
    WakeEventLoop();
}

// The list is taken over under the lock and opened after it is released:
// opening may show a message box that waits for the user, and a dialog thread
// must never wait that long to hand over its paths.
void DocViewManager::AdvanceOpenDocs()
{
    LinkedList<char*> paths;
    {
        ScopedNamedLock hold(m_pendingLock, "DVM::AdvanceOpenDocs");
        m_pendingOpens.SwapWith(paths);
    }
    for (int i = 0; i < paths.Size(); ++i)
        OpenAndActivate(paths.GetData(i), true);
    paths.EmptyAndDelete();
}

// The chooser runs while the frame waits, as a modal dialog would. Without a
// chooser the name is asked on the command line and saved when it is given.
bool DocViewManager::SaveWithDialog(int index)
{
    Document* document = GetDocument(index);
    if (!document)
        return false;
    std::string directory = document->m_fileDetails.GetDirectory();
    // An untitled document has no folder: the dialog starts where the editor was started.
    char workingDirectory[4096];
    if (directory.empty() && GetCwd(workingDirectory, sizeof(workingDirectory)))
        directory = workingDirectory;
    if (!FileChooserAvailable()) {
        if (index != m_currentDoc)
            Activate(index);
        PromptOnCommandLine("Save as:", "SaveAs", directory.c_str());
        return false;
    }
    LinkedList<char*> chosen;
    bool ok = RunFileChooser(ChooserKind::Save, directory.c_str(), &chosen);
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
    // Each document is stamped in the list's order, as activating it would;
    // the rows are made once and the last one is shown at the end, so that
    // reopening n documents costs O(n log n) and not a walk of the rows for each.
    m_openingMany = true;
    DocEntry* last = nullptr;
    // The list as this program would write what was read: when the documents
    // give the same, the file holds it already and is not written again.
    std::string readBack;
    while (reader.ReadLine()) {
        char* token = reader.NextToken();
        if (!token)
            continue;
        char* path = UnescapeListPath(token);
        char* number = reader.NextToken();
        int line = number ? atoi(number) : 0;
        char* escaped = EscapeListPath(path);
        readBack += std::string(escaped) + ", " + std::to_string(line) + "\n";
        free(escaped);
        int index = OpenPath(path, false);
        free(path);
        if (index < 0)
            continue;
        last = m_docs.GetData(index);
        last->m_stamp = ++m_stampCounter;
        GetDocument(index)->SetCursor(0, line < 0 ? 0 : line, false);
    }
    m_openingMany = false;
    if (!m_listTextKnown) {
        m_listText = readBack;
        m_listTextKnown = true;
    }
    RebuildRows();
    if (last) {
        int stamp = last->m_stamp;
        Activate(IndexOfEntry(last));
        last->m_stamp = stamp;
        m_stampCounter = stamp;
    }
    return true;
}

std::string DocViewManager::OpenFilesListPath() const
{
    char* fileName = JoinPath(m_homeDirectory, kOpenFilesName);
    std::string path = fileName;
    free(fileName);
    return path;
}

std::string DocViewManager::OpenFilesListText()
{
    // Least recently used first, so the most recent is reopened last; one sort
    // for the whole list.
    std::vector<DocEntry*> order;
    order.reserve(static_cast<size_t>(m_docs.Size()));
    size_t bytes = 0;
    for (int i = 0; i < m_docs.Size(); ++i) {
        DocEntry* entry = m_docs.GetData(i);
        Document* document = entry->m_view->m_document;
        if (document->m_fileDetails.GetDirectory()[0] == 0)
            continue;
        // Escaping is done once per path, not at every write of the list.
        if (entry->m_listPrefix.empty() || entry->m_listPrefixPath != document->GetPath()) {
            char* escaped = EscapeListPath(document->GetPath());
            entry->m_listPrefix = std::string(escaped) + ", ";
            entry->m_listPrefixPath = document->GetPath();
            free(escaped);
        }
        bytes += entry->m_listPrefix.size() + 12;
        order.push_back(entry);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const DocEntry* a, const DocEntry* b) { return a->m_stamp < b->m_stamp; });
    std::string text;
    text.reserve(bytes);
    for (DocEntry* entry : order) {
        char line[16];
        int length = snprintf(line, sizeof(line), "%d\n", entry->m_view->m_document->m_cursorY);
        text += entry->m_listPrefix;
        text.append(line, static_cast<size_t>(length));
    }
    return text;
}

// The list goes to the writer thread, which writes the latest one handed over
// with the safe writer; the frame goes on without waiting for the disk.
// A list equal to the one last handed over (or read at start) is not written
// again: the file is written once per change, and an exit without one waits
// for no disk.
void DocViewManager::PostOpenFilesList()
{
    std::string text = OpenFilesListText();
    if (m_listTextKnown && text == m_listText)
        return;
    if (!m_listWriter)
        m_listWriter = std::make_unique<BackgroundFileWriter>();
    ++m_listWrites;
    m_listText = text;
    m_listTextKnown = true;
    m_listWriter->Post(OpenFilesListPath(), std::move(text));
}

bool DocViewManager::FlushOpenFilesList()
{
    if (!m_listWriter)
        return true;
    bool written = m_listWriter->Flush();
    ReportListWriteFailures();
    return written;
}

bool DocViewManager::SaveOpenFilesList()
{
    PostOpenFilesList();
    return FlushOpenFilesList();
}

void DocViewManager::PostPendingOpenFilesList()
{
    if (m_saveListPending) {
        PostOpenFilesList();
        m_saveListPending = false;
    }
    ReportListWriteFailures();
}

void DocViewManager::ReportListWriteFailures()
{
    std::string path;
    int error = 0;
    while (m_listWriter && m_listWriter->TakeFailure(&path, &error)) {
        m_listTextKnown = false;  // the next list is written whatever it holds
        if (g_statusBar)
            g_statusBar->ShowError("Couldn't save the list of open files %s: %s", path.c_str(),
                                   FileErrorText(error));
    }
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
    PostPendingOpenFilesList();
    PromptSaveBeforeQuit();
    AdvanceOpenDocs();
    AdvanceLoads();
    AutoReloadChangedDocuments();
    ShowPlaceholderWhenEmpty();
    CommitRecency();
    UpdateWindowTitle();
}

void DocViewManager::Advance()
{
    ProfileSection section("DocViewManager");
    m_advancedThisFrame = true;
    PostPendingOpenFilesList();
    m_leftDown = g_inputManager && g_inputManager->m_buttonClicked[MouseLeft];
    m_rightDown = g_inputManager && g_inputManager->m_buttonClicked[MouseRight];
    PromptSaveBeforeQuit();
    AdvanceOpenDocs();
    AdvanceLoads();
    AutoReloadChangedDocuments();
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
