// The document list of the manager: creating, opening, ordering, activating and
// closing documents, and the recency order.
#include "workspace/DocViewManager.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/DocumentLoadJob.h"
#include "document/LanguageLoader.h"
#include "gui/BlankWindow.h"
#include "gui/GuiManager.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/Menu.h"
#include "gui/MenuBar.h"
#include "gui/StackingContainer.h"
#include "gui/StatusBar.h"
#include "gui/VScrollBar.h"
#include "core/Clock.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/ConfigFile.h"
#include "platform/FileDetails.h"
#include "platform/FileHelpers.h"
#include "platform/FileUpdateWatcher.h"
#include "platform/HomeDirectory.h"
#include "platform/Profiler.h"
#include "platform/Thread.h"
#include "platform/WindowManager.h"
#include "platform/system/SystemFileKind.h"
#include "platform/system/SystemFiles.h"
#include "workspace/ExitQuestion.h"
#include "workspace/RecentFiles.h"
#include "workspace/RecoveryJournal.h"
#include "workspace/UserSettings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Without a change seen by the watcher, documents are looked over this often.
const double kAutoReloadSweepSeconds = 2.0;
}  // namespace

// Set by the constructor; the destructor clears it only while it still points at that manager.
DocViewManager* g_docViewManager = nullptr;

DocViewManager::DocViewManager(GuiWindow* owner, const char* homeDirectory)
    : GuiWindow("DocViewManager", owner, 120, 20)
{
    // "Vellix - [" differs from every title UpdateWindowTitle builds ("Vellix" alone or with a
    // bracketed path), so its first call always sets the window title.
    m_title = NewStr("Vellix - [");
    m_homeDirectory = NewStr(homeDirectory ? homeDirectory : GetHomeDirectory());
    m_blank = new BlankWindow(kBlankName, nullptr);
    m_scrollBar = new VScrollBar(this);
    // The scroll bar's arrows move thirty rows' height.
    m_scrollBar->m_arrowSpeed = RowHeight() * 30;
    BuildContextMenus();
    TakeLoadSettingsFromEnvironment();
    // The manager registers itself as the target of file opens, as the GUI manager's document
    // views and as the global manager.
    if (g_windowManager)
        g_windowManager->m_fileOpenTarget = this;
    if (g_guiManager)
        g_guiManager->m_documentViews = this;
    g_docViewManager = this;
}

DocViewManager::~DocViewManager()
{
    // A dialog thread still holds this manager; in the program it lives until
    // the process ends, so only tests get here, after their dialogs have ended.
    while (m_openDialogs.load() > 0)
        SleepMilliseconds(5);
    // Each registration is cleared only while it still names this manager, so one made by another
    // manager stays in place.
    if (g_docViewManager == this)
        g_docViewManager = nullptr;
    if (g_windowManager && g_windowManager->m_fileOpenTarget == this)
        g_windowManager->m_fileOpenTarget = nullptr;
    if (g_guiManager && g_guiManager->m_documentViews == this)
        g_guiManager->m_documentViews = nullptr;
    // The blank widget leaves the container before it is deleted further down.
    TakeOutOfContainer(m_blank);
    // Pending background loads are cancelled before the documents are destroyed.
    CancelLoads();
    // Documents go from the front, one at a time: each view leaves the container, its entry leaves
    // the list and the path index, and then entry and view are deleted.
    while (m_docs.Size() > 0) {
        DocEntry* entry = m_docs.GetData(0);
        TakeOutOfContainer(entry->m_view);
        RemoveEntryAt(0);
        DestroyEntry(entry);
    }
    m_rows.EmptyAndDelete();
    m_pendingOpens.EmptyAndDelete();
    // The menu bar forgets both context menus before they are deleted, so it keeps no pointer to
    // freed menus.
    MenuBar* menuBar = g_guiManager ? dynamic_cast<MenuBar*>(g_guiManager->FindByName("MenuBar")) : nullptr;
    if (menuBar) {
        menuBar->ForgetWidget(m_fileMenu);
        menuBar->ForgetWidget(m_dirMenu);
    }
    delete m_fileMenu;
    delete m_dirMenu;
    delete m_scrollBar;
    delete m_blank;
    free(m_title);
    free(m_homeDirectory);
    // Deleted on its own (tests do), it leaves the container that owns it.
    if (auto* container = dynamic_cast<StackingContainer*>(m_owner))
        container->RemoveChild(static_cast<GuiWindow*>(this));
}

// ---- The container of the current document view ----

StackingContainer* DocViewManager::DocContainer()
{
    // The container is looked up by name on each call; null without a GUI manager or when no
    // StackingContainer carries that name.
    if (!g_guiManager)
        return nullptr;
    return dynamic_cast<StackingContainer*>(g_guiManager->FindByName("DocContainerInner"));
}

void DocViewManager::PutInContainer(GuiWindow* widget)
{
    StackingContainer* container = DocContainer();
    if (!container || !widget)
        return;
    // A widget already in the container is not added twice.
    for (int i = 0; i < container->ChildCount(); ++i)
        if (container->GetChild(i) == widget)
            return;
    widget->m_owner = container;
    container->AddChild(widget);
}

void DocViewManager::TakeOutOfContainer(GuiWindow* widget)
{
    StackingContainer* container = DocContainer();
    if (!container || !widget)
        return;
    for (int i = 0; i < container->ChildCount(); ++i) {
        if (container->GetChild(i) == widget) {
            // A container still dragging the removed widget would keep using it, so that pointer
            // is cleared too.
            if (container->m_draggedChild == widget)
                container->m_draggedChild = nullptr;
            // The widget is only unlinked from the container's children, not deleted.
            container->m_children.RemoveData(i);
            return;
        }
    }
}

void DocViewManager::RelayoutContainer()
{
    // Setting the container's own rect again makes it lay its children out anew.
    if (StackingContainer* container = DocContainer())
        container->SetRect(container->m_left, container->m_top, container->m_width, container->m_height);
}

void DocViewManager::Focus(GuiWindow* widget)
{
    if (g_guiManager)
        g_guiManager->m_focus = widget;
}

// ---- Documents ----

DocView* DocViewManager::NewView()
{
    return new DocView(DocContainer());
}

void DocViewManager::DestroyEntry(DocEntry* entry)
{
    // The journal forgets the document before the view that holds it is deleted.
    ForgetJournalledDocument(entry->m_view->m_document);
    delete entry->m_view;
    delete entry;
}

Document* DocViewManager::GetDocument(int index)
{
    DocEntry* entry = m_docs.GetData(index);
    // Null for any index outside the list, since the list itself answers null there.
    return entry ? entry->m_view->m_document : nullptr;
}

DocView* DocViewManager::CurrentView()
{
    DocEntry* entry = m_docs.GetData(m_currentDoc);
    return entry ? entry->m_view : nullptr;
}

GuiWindow* DocViewManager::GetCurrentView()
{
    return CurrentView();
}

// A document by its exact path: a hash lookup, then its position by halving.
int DocViewManager::FindByPath(const char* path)
{
    if (!path)
        return -1;
    // The map is keyed by the path an entry was indexed under; the document's current path is
    // compared as well, so an entry whose path has changed since is not found under its old key.
    auto found = m_byPath.find(path);
    if (found == m_byPath.end() || strcmp(found->second->m_view->m_document->GetPath(), path) != 0)
        return -1;
    return IndexOfEntry(found->second);
}

int DocViewManager::IndexOfEntry(DocEntry* entry)
{
    // The entries that sort equal to this one (the same name in another letter
    // case, or every untitled document) lie just before the first that goes after it.
    int after = InsertPosition(entry->m_view->m_document);
    for (int index = after - 1; index >= 0; --index) {
        DocEntry* other = m_docs.GetData(index);
        if (other == entry)
            return index;
        // An entry that sorts elsewhere ends the run of equal entries without a match.
        if (InsertPosition(other->m_view->m_document) != after)
            break;
    }
    // When the sort order does not lead to the entry, a walk over the whole list still finds it;
    // -1 means it is not in the list.
    for (int index = 0; index < m_docs.Size(); ++index) {  // not where the order says: a plain walk
        if (m_docs.GetData(index) == entry)
            return index;
    }
    return -1;
}

void DocViewManager::RemoveEntryAt(int index)
{
    DocEntry* entry = m_docs.GetData(index);
    if (!entry)
        return;
    auto found = m_byPath.find(entry->m_indexKey);
    // The key is erased only while it still maps to this entry, since another entry may have been
    // indexed under the same key since.
    if (found != m_byPath.end() && found->second == entry)
        m_byPath.erase(found);
    m_docs.RemoveData(index);
}

static bool IsUntitled(Document* document)
{
    return document->m_fileDetails.GetDirectory()[0] == 0;
}

void DocViewManager::ExpandSpecialName(const char* path, char* out, int size)
{
    std::string expanded = path;
    // The three special names are matched ignoring case; the menu and key files prefer the path
    // their manager loaded from, else the home directory plus the file's usual name.
    if (EqualsNoCase(path, "$user_menu_config")) {
        MenuBar* menuBar =
            g_guiManager ? dynamic_cast<MenuBar*>(g_guiManager->FindByName("MenuBar")) : nullptr;
        expanded = menuBar && menuBar->m_userMenusPath
                       ? menuBar->m_userMenusPath
                       : std::string(m_homeDirectory) + "/" + MenuBar::kUserFileName;
    } else if (EqualsNoCase(path, "$user_keys_config")) {
        expanded = g_keyboardShortcutManager && g_keyboardShortcutManager->m_userKeysPath
                       ? g_keyboardShortcutManager->m_userKeysPath
                       : std::string(m_homeDirectory) + "/" + KeyboardShortcutManager::kUserFileName;
    } else if (EqualsNoCase(path, "$user_startup_py")) {
        expanded = std::string(m_homeDirectory) + "/user_startup.py";
    }
    // Any other path is copied unchanged; snprintf cuts off output that does not fit in size.
    snprintf(out, size, "%s", expanded.c_str());
}

// Only a plain file that the user may read and that fits in memory is opened;
// anything else is refused with a message saying why (when report is set).
bool DocViewManager::CheckOpenable(const char* path, bool report)
{
    // The message buffer bounds every text below; snprintf cuts an over-long path short instead of
    // overrunning it.
    char text[4200];
    text[0] = 0;
    switch (SystemGetFileKind(path)) {
    case SystemKindMissing:
        snprintf(text, sizeof(text), "Couldn't open %s\nThe file does not exist.", path);
        break;
    case SystemKindDirectory:
        snprintf(text, sizeof(text), "Couldn't open %s\nIt is a directory, not a file.", path);
        break;
    case SystemKindOther:
        snprintf(text, sizeof(text), "Couldn't open %s\nIt is not a plain file (a device, pipe or socket).",
                 path);
        break;
    case SystemKindRegular:
        // A regular file may still be refused: unreadable, or larger than kMaxOpenFileSize. Sizes
        // are shown in MB by shifting right by 20, so a file of 3221225472 bytes is reported as
        // 3072 MB.
        if (!SystemMayRead(path))
            snprintf(text, sizeof(text), "Couldn't open %s\nPermission denied: you may not read this file.",
                     path);
        else if (GetFileSize(path) > kMaxOpenFileSize)
            snprintf(text, sizeof(text),
                     "Couldn't open %s\nThe file is too large (%lld MB); files up to %lld MB can be opened.",
                     path, static_cast<long long>(GetFileSize(path) >> 20), kMaxOpenFileSize >> 20);
        break;
    }
    // No message means every check passed.
    if (!text[0])
        return true;
    if (report)
        ShowMessageBox("Vellix", text, MessageOk);
    return false;
}

int DocViewManager::Open(const char* path)
{
    return OpenPath(path, true);
}

void DocViewManager::DetailsOfName(const char* path, FileDetails* details)
{
    char expanded[4200];
    ExpandSpecialName(path, expanded, sizeof(expanded));
    details->Set(expanded);
}

int DocViewManager::OpenPath(const char* path, bool report, bool mayLoadInBackground)
{
    // A null or empty path opens nothing.
    if (!path || !path[0])
        return -1;
    FileDetails details;
    DetailsOfName(path, &details);
    const char* fullPath = details.GetFullPath();
    int index = FindByPath(fullPath);
    if (index >= 0) {
        // An open document is refreshed from disk instead; a reload closes and reopens it, which
        // can move it, so its index is looked up again.
        RefreshFromDisk(index);
        index = FindByPath(fullPath);
    } else {
        // Any attempt at a new open marks the open-files list for saving, even one refused below.
        m_saveListPending = true;
        if (!CheckOpenable(fullPath, report))
            return -1;
        // The offer to restore an interrupted save's copy comes only when failures are reported to
        // the user.
        if (report && HasInterruptedSaveBackup(fullPath))
            OfferInterruptedSaveBackup(fullPath);
        // A file already being loaded is not loaded a second time; the call answers -1.
        if (IsLoadingPath(fullPath))
            return -1;
        DocView* view = NewView();
        DocumentLoadJob* job = new DocumentLoadJob(fullPath, view->m_document->m_maxLoadBytes);
        // With a byte rate set, no fixed byte count is given to the foreground step.
        size_t foregroundBytes = m_loadBytesPerSecond ? 0 : m_loadBytesPerFrame;
        // When the first step of the job leaves the file unfinished, view and job are queued as a
        // pending load and -1 is returned; the document is added later, from the frame loop.
        if (mayLoadInBackground && !job->Advance(m_foregroundLoadSeconds, foregroundBytes)) {
            m_loads.push_back(PendingLoad{view, job, -1, GetHighResTime(), {}});
            ShowLoadProgress();
            return -1;
        }
        index = FinishOpen(view, job, report);
        if (index < 0)
            return -1;
    }
    // Raising the window asks the X server and waits for its answer: the files
    // of the last run are opened before the window is first shown, without it.
    if (g_windowManager && !m_openingMany && m_raiseOnOpen)
        g_windowManager->BringToFront();
    return index;
}

int DocViewManager::OpenAndActivate(const char* path, bool mayLoadInBackground)
{
    int index = OpenPath(path, true, mayLoadInBackground);
    // An index of -1 activates nothing.
    if (index != -1)
        Activate(index);
    return index;
}

// A file can be created only in a folder that exists: otherwise a message
// naming the folder, and true.
static bool ReportMissingFolder(const FileDetails& details, const char* action)
{
    std::string folder = details.GetDirectory();
    // A trailing slash is dropped for the check and the message, except on "/" alone: "/tmp/new/"
    // becomes "/tmp/new".
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (SystemGetFileKind(folder.c_str()) == SystemKindDirectory)
        return false;
    std::string text = std::string("Couldn't ") + action + " " + details.GetFullPath() + "\nThe folder " +
                       folder + " does not exist.";
    ShowMessageBox("Vellix", text.c_str(), MessageOk);
    if (g_statusBar)
        g_statusBar->ShowError("Couldn't %s %s: the folder %s does not exist", action, details.GetFileName(),
                               folder.c_str());
    return true;
}

// The names of a command line: at start the window is new, and a later start's
// hand-over raised the window before it came here, so that opening them asks
// the X server for nothing more.
int DocViewManager::OpenOrCreate(const char* path, bool mayLoadInBackground)
{
    if (!path || !path[0])
        return -1;
    FileDetails details;
    DetailsOfName(path, &details);
    const char* fullPath = details.GetFullPath();
    // A name already open, or one that exists on disk in any form, goes through the normal open,
    // with raising the window switched off for that call and then restored.
    if (FindByPath(fullPath) >= 0 || SystemGetFileKind(fullPath) != SystemKindMissing) {
        bool raise = m_raiseOnOpen;
        m_raiseOnOpen = false;
        int index = OpenAndActivate(path, mayLoadInBackground);
        m_raiseOnOpen = raise;
        return index;
    }
    if (ReportMissingFolder(details, "open"))
        return -1;
    // A missing file becomes a new document under that path, not yet written; its highlighter is
    // chosen from the file name.
    DocView* view = NewView();
    view->m_document->SetPath(fullPath);
    if (HighlighterLanguage* language = FindLanguageByFilename(fullPath))
        view->m_document->SetHighlighter(language->m_name);
    TakeOutOfContainer(m_blank);
    // The startup document is replaced only while m_replaceStartupDoc is set and it is unmodified;
    // InsertSorted clears the flag, so this happens at most once.
    if (m_replaceStartupDoc && m_docs.Size() > 0 && !GetDocument(0)->IsModified()) {
        Close(0, true);
        RebuildRows();
    }
    m_saveListPending = true;
    int index = InsertSorted(view);
    Activate(index);
    return index;
}

// Untitled documents first, in creation order; then by directory and file
// name, compared ignoring case.
int DocViewManager::InsertPosition(Document* document)
{
    // For a titled document, directories are compared first and names only within one directory.
    // With [Untitled001, /a/B.txt, /b/a.txt], a new /a/c.txt goes after /a/B.txt (B sorts before c
    // when case is ignored) and before /b/a.txt, at position 2.
    bool untitled = IsUntitled(document);
    const char* directory = document->m_fileDetails.GetDirectory();
    const char* name = document->m_fileDetails.GetFileName();
    // The list is untitled documents, then the others in order: the first
    // document that goes after the new one is found by halving.
    auto goesAfter = [&](Document* other) {
        if (IsUntitled(other))
            return false;
        // An untitled document goes after every untitled one and before every titled one, so
        // untitled documents keep their creation order.
        if (untitled)
            return true;
        int byDirectory = CompareNoCase(other->m_fileDetails.GetDirectory(), directory);
        return byDirectory > 0 ||
               (byDirectory == 0 && CompareNoCase(other->m_fileDetails.GetFileName(), name) > 0);
    };
    int low = 0, high = m_docs.Size();
    while (low < high) {
        // Written this way, the midpoint cannot overflow as (low + high) / 2 could.
        int middle = low + (high - low) / 2;
        if (goesAfter(GetDocument(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

int DocViewManager::InsertSorted(DocView* view)
{
    // Any inserted document ends the chance to replace the startup document.
    m_replaceStartupDoc = false;
    int position = InsertPosition(view->m_document);
    DocEntry* entry = new DocEntry{view, 0, view->m_document->GetPath(), std::string(), std::string()};
    m_docs.PutDataAtIndex(entry, position);
    m_byPath[entry->m_indexKey] = entry;
    // The current index moves up when the new entry lands at or before it, so it keeps naming the
    // same document: current 2 and insertion at 1 give current 3. A current of -1 is never moved.
    if (position <= m_currentDoc)
        ++m_currentDoc;
    // While m_openingMany is set, the list rows are not inserted here.
    if (!m_openingMany)
        InsertRowsForDoc(position);
    return position;
}

void DocViewManager::NewUntitled()
{
    DocView* view = NewView();
    int number = 1;
    // Numbers are tried from 1 until no open document's path carries that number after
    // kUntitledPrefix: with 001 and 003 open, the name ends in 002.
    for (bool taken = true; taken;) {
        taken = false;
        for (int i = 0; i < m_docs.Size() && !taken; ++i) {
            const char* path = GetDocument(i)->GetPath();
            taken = StartsWithNoCase(path, kUntitledPrefix) && atoi(path + strlen(kUntitledPrefix)) == number;
        }
        if (taken)
            ++number;
    }
    char name[64];
    // The number is padded to three digits; atoi above reads the padded digits back as the same
    // number.
    snprintf(name, sizeof(name), "%s%03d", kUntitledPrefix, number);
    view->m_document->m_fileDetails.SetRaw(name);
    Activate(InsertSorted(view));
}

void DocViewManager::Activate(int index)
{
    Select(index);
    DocEntry* entry = m_docs.GetData(m_currentDoc);
    // An index outside the list leaves no current document and gives no stamp.
    if (!entry)
        return;
    // Each activation gets the next stamp; NthMostRecent orders documents by these stamps.
    ++m_stampCounter;
    entry->m_stamp = m_stampCounter;
}

void DocViewManager::Select(int index)
{
    DocView* previous = CurrentView();
    // Whatever was shown, the previous view or the blank widget, leaves the container first.
    TakeOutOfContainer(previous ? static_cast<GuiWindow*>(previous) : m_blank);
    ClearRowSelections();
    // An index outside the list leaves no current document and nothing put back in the container.
    if (index < 0 || index >= m_docs.Size()) {
        m_currentDoc = -1;
        return;
    }
    m_currentDoc = index;
    TakeOutOfContainer(m_blank);
    int row = FindRowOfDoc(index);
    if (row >= 0) {
        m_rows.GetData(row)->m_selected = true;
        // The selected row becomes the anchor for later range selections.
        m_anchorRow = row;
    }
    DocView* view = CurrentView();
    PutInContainer(view);
    RelayoutContainer();
    Focus(view);
    ScrollToRow(row);
}

void DocViewManager::ScrollToRow(int row)
{
    if (row < 0)
        return;
    int height = RowHeight();
    // Row 10 with rows of 20 has its top at 200; in a panel of 100 with the target at 0, 200 lies
    // beyond 0 + 100 - 20, so the target becomes 120 and the row's bottom meets the panel's
    // bottom.
    float top = static_cast<float>(row * height);
    if (top < m_scrollTarget)
        m_scrollTarget = top;
    else if (top > m_scrollTarget + m_height - height)
        m_scrollTarget = top + height - m_height;
    ClampScrollTarget();
}

// The list never scrolls further than its rows need; before the panel has its
// height (at start) that may be more than later, so the frame clamps again.
void DocViewManager::ClampScrollTarget()
{
    // When the rows fit, this is negative: 3 rows of 20 in a panel of 100 give -40, which the next
    // check raises to 0.
    float most = static_cast<float>(m_rows.Size() * RowHeight() - m_height);
    if (m_scrollTarget > most)
        m_scrollTarget = most;
    if (m_scrollTarget < 0)
        m_scrollTarget = 0;
}

int DocViewManager::NthMostRecent(int n)
{
    int count = m_docs.Size();
    if (count == 0)
        return -1;
    std::vector<int> order(count);
    std::vector<int> stamps(count);
    for (int i = 0; i < count; ++i) {
        order[i] = i;
        stamps[i] = m_docs.GetData(i)->m_stamp;
    }
    // A stable sort keeps list order among equal stamps, so of two documents with the same stamp
    // the later one in the list counts as more recent.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return stamps[a] < stamps[b]; });
    // n wraps into the list: n = 0 answers the most recent, n = -1 with three documents wraps to 2
    // and answers the least recent.
    int wrapped = ((n % count) + count) % count;
    return order[count - wrapped - 1];
}

// ---- Closing ----

bool DocViewManager::Close(int index, bool prompt)
{
    DocEntry* entry = m_docs.GetData(index);
    if (!entry)
        return false;
    Document* document = entry->m_view->m_document;
    // A modified document asks first; Yes saves it and a failed save keeps it open, and any answer
    // but Yes or No keeps it open too.
    if (prompt && document->IsModified()) {
        std::string text = std::string("Save changes to ") + document->GetPath();
        MessageResult answer = ShowMessageBox("Vellix", text.c_str(), MessageYesNoCancel);
        if (answer == ResultYes) {
            if (!Save(index))
                return false;
        } else if (answer != ResultNo) {
            return false;
        }
    }
    // Saving an untitled document under a name moves it in the list.
    for (index = 0; index < m_docs.Size() && m_docs.GetData(index) != entry; ++index) {
    }
    // A document closed by a reload is not added to the recent files.
    if (!IsUntitled(document) && !m_reloading) {
        g_recentFiles.Add(document->GetPath());
        m_saveListPending = true;
    }
    TakeOutOfContainer(entry->m_view);
    RemoveEntryAt(index);
    // With no documents left, focus moves to the manager itself before the view is deleted.
    if (m_docs.Size() == 0)
        Focus(this);
    DestroyEntry(entry);
    // The most recent remaining document becomes current; -1 when none is left.
    m_currentDoc = NthMostRecent(0);
    if (DocView* view = CurrentView()) {
        PutInContainer(view);
        Focus(view);
    }
    // The whole widget tree is laid out again with its present rect.
    if (g_guiManager)
        g_guiManager->SetRect(g_guiManager->m_left, g_guiManager->m_top, g_guiManager->m_width,
                              g_guiManager->m_height);
    return true;
}

// Closes the documents of the views in order, each with its prompt; a refused
// close leaves its document open and the others still close.
void DocViewManager::CloseViews(LinkedList<DocView*>& views)
{
    for (int i = 0; i < views.Size(); ++i) {
        DocView* view = views.GetData(i);
        // Each view is looked up again before it closes, since every close shifts the indices of
        // the documents after it.
        for (int index = 0; index < m_docs.Size(); ++index) {
            if (m_docs.GetData(index)->m_view == view) {
                Close(index, true);
                break;
            }
        }
    }
    RebuildRows();
}

void DocViewManager::CloseAll()
{
    // Closing stops at the first refused close; that document and those after it stay open.
    while (m_docs.Size() > 0 && Close(0, true)) {
    }
    RebuildRows();
}

void DocViewManager::CloseAllSelected()
{
    LinkedList<DocView*> views;
    for (int i = 0; i < m_rows.Size(); ++i) {
        FileListRow* row = m_rows.GetData(i);
        // Views are gathered before any close, since closing shifts document indices; folder rows
        // are skipped.
        if (row->m_selected && !row->IsFolder())
            views.PutDataAtEnd(m_docs.GetData(row->m_docIndex)->m_view);
    }
    CloseViews(views);
    // The anchor moves to the row of the document that is now current.
    m_anchorRow = FindRowOfDoc(m_currentDoc);
}

void DocViewManager::CloseAllInFolder()
{
    LinkedList<DocView*> views;
    // Only the document rows after the anchor are taken, up to the next folder row; with no anchor
    // nothing is taken.
    for (int i = m_anchorRow + 1; m_anchorRow >= 0 && i < m_rows.Size(); ++i) {
        FileListRow* row = m_rows.GetData(i);
        if (row->IsFolder())
            break;
        views.PutDataAtEnd(m_docs.GetData(row->m_docIndex)->m_view);
    }
    CloseViews(views);
}

// ---- Reloading and saving ----

void DocViewManager::Reload(int index, bool force)
{
    Document* document = GetDocument(index);
    if (!document)
        return;
    // An untitled document, or one whose file is gone, cannot be reloaded.
    if (IsUntitled(document) || !FileExists(document->GetPath())) {
        if (g_statusBar)
            g_statusBar->ShowMessage("Can't reload: file does not exist in the filesystem");
        return;
    }
    // Without force, reloading happens only for a modified document or one whose file has changed
    // on disk now.
    if (!force && !document->IsModified() && !document->ChangedOnDiskNow())
        return;
    if (document->IsModified()) {
        std::string text = std::string("Reload ") + document->GetPath() +
                           " from disk?\nYour unsaved changes to it will be discarded.";
        if (ShowMessageBox("Vellix", text.c_str(), MessageYesNo) != ResultYes) {
            if (g_statusBar)
                g_statusBar->ShowError("Can't reload without abandoning changes");
            return;
        }
    }
    // The path is copied because the reload destroys the document.
    std::string path = document->GetPath();
    int reopened = ReloadDocument(index);
    if (!g_statusBar)
        return;
    if (reopened == -1)
        g_statusBar->ShowError("Reload failed - couldn't reopen file %s", path.c_str());
    else
        g_statusBar->ShowMessage("%s reloaded", GetDocument(reopened)->m_fileDetails.GetFileName());
}

int DocViewManager::ReloadDocument(int index)
{
    // The index must name an existing entry; it is dereferenced without a check.
    DocEntry* entry = m_docs.GetData(index);
    Document* document = entry->m_view->m_document;
    std::string path = document->GetPath();
    int cursorX = document->m_cursorX;
    int cursorY = document->m_cursorY;
    DocView* view = entry->m_view;
    // The scroll positions are kept as whole numbers and restored to the new view's positions and
    // targets alike, so it does not scroll toward them.
    double hScroll = std::floor(view->m_hScrollPos);
    double vScroll = std::floor(view->m_vScrollPos);
    int stamp = entry->m_stamp;
    bool wasCurrent = index == m_currentDoc;
    // m_reloading keeps this close from being recorded as the user closing the file.
    m_reloading = true;
    Close(index, false);
    m_reloading = false;
    RebuildRows();
    int reopened = Open(path.c_str());
    if (reopened == -1)
        return -1;
    DocEntry* newEntry = m_docs.GetData(reopened);
    DocView* newView = newEntry->m_view;
    newView->m_document->SetCursor(cursorX, cursorY, false);
    newView->m_hScrollPos = newView->m_hScrollTarget = hScroll;
    newView->m_vScrollPos = newView->m_vScrollTarget = vScroll;
    if (wasCurrent)
        Activate(reopened);
    // The stamp is restored after Activate has given a new one, so the reload does not change the
    // document's place in the recency order.
    newEntry->m_stamp = stamp;
    return reopened;
}

void DocViewManager::RefreshFromDisk(int index)
{
    Document* document = GetDocument(index);
    if (!document || IsUntitled(document) || !FileExists(document->GetPath()) ||
        !document->ChangedOnDiskNow())
        return;
    Reload(index, false);
}

// The watcher names the files that its scans found changed, and only their
// documents are looked at: the cost follows the changes, not the number of
// documents. A document with unsaved changes whose file changed is kept aside
// and looked at again on a slow sweep (an undo may make it unmodified, and it
// then reloads). Without the watcher's thread every document is looked at.
void DocViewManager::AutoReloadChangedDocuments()
{
    double now = GetHighResTime();
    // Checks run at most every 0.25 seconds and not at all while the program exits.
    if (now - m_lastAutoReload < 0.25 || (g_guiManager && g_guiManager->m_exiting))
        return;
    std::vector<std::string> paths;
    // Every document is looked at when the watcher is not running, or when TakeChangedPaths
    // answers true instead of a list of paths.
    bool everything = !g_fileUpdateWatcher.IsRunning() || g_fileUpdateWatcher.TakeChangedPaths(&paths);
    // Held paths are looked at again only after kAutoReloadSweepSeconds have passed since the last
    // sweep.
    bool sweep = !m_heldPaths.empty() && now - m_lastAutoReloadSweep >= kAutoReloadSweepSeconds;
    if (!everything && !sweep && paths.empty())
        return;
    m_lastAutoReload = now;
    if (sweep)
        m_lastAutoReloadSweep = now;
    // With AutoReloadUnmodified set to 0 nothing is reloaded and the held paths are dropped.
    if (g_localSettings && g_localSettings->GetInt("AutoReloadUnmodified", 1) == 0) {
        m_heldPaths.clear();
        return;
    }
    if (everything) {
        paths.clear();
        for (int index = 0; index < m_docs.Size(); ++index)
            paths.push_back(GetDocument(index)->GetPath());
    }
    if (sweep || everything) {
        paths.insert(paths.end(), m_heldPaths.begin(), m_heldPaths.end());
        m_heldPaths.clear();
    }
    // Sorting and removing duplicates means each path is checked once, even when it came from both
    // the watcher and the held paths.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (const std::string& path : paths)
        ReloadIfChangedOnDisk(path);
}

void DocViewManager::ReloadIfChangedOnDisk(const std::string& path)
{
    // Only a path the index knows is looked at; the path compare below catches an entry filed
    // under a key it no longer has.
    auto found = m_byPath.find(path);
    if (found == m_byPath.end())
        return;
    Document* document = found->second->m_view->m_document;
    if (IsUntitled(document) || strcmp(document->GetPath(), path.c_str()) != 0 ||
        !document->HasChangedOnDisk())
        return;
    if (document->IsModified()) {
        // A modified document is held for the next sweep instead of being reloaded over the user's
        // changes.
        m_heldPaths.push_back(path);
        return;
    }
    // A file that is gone or cannot be read now keeps its document as it is.
    if (!CheckOpenable(path.c_str(), false) || !document->ChangedOnDiskNow())
        return;
    // The index is found from the entry, since positions may have shifted since the path was
    // noted.
    int index = IndexOfEntry(found->second);
    if (index < 0)
        return;
    int reopened = ReloadDocument(index);
    if (reopened >= 0 && g_statusBar)
        g_statusBar->ShowMessage("%s changed on disk and was reloaded",
                                 GetDocument(reopened)->m_fileDetails.GetFileName());
}

void DocViewManager::OfferInterruptedSaveBackup(const char* path)
{
    std::string text = std::string("A save of ") + path +
                       " was interrupted; a copy of its earlier contents was kept.\n\n"
                       "Yes: put the earlier contents back.\nNo: keep the file as it is and remove the copy.";
    bool restore = ShowMessageBox("Vellix", text.c_str(), MessageYesNo) == ResultYes;
    // Yes puts the earlier contents back, No removes the copy; a failure of either only shows a
    // status bar error.
    bool done = restore ? RestoreInterruptedSaveBackup(path) : DiscardInterruptedSaveBackup(path);
    if (!done && g_statusBar)
        g_statusBar->ShowError("Couldn't %s the copy of %s", restore ? "put back" : "remove", path);
}

bool DocViewManager::ConfirmSave(Document* document)
{
    const char* path = document->GetPath();
    // A file deleted or moved outside the editor, or changed on disk since it was opened, needs a
    // Yes before it is written over.
    if (document->IsDeletedOnDisk()) {
        std::string text = std::string(path) + " was deleted (or moved) outside the editor. Save it again?";
        if (ShowMessageBox("Vellix", text.c_str(), MessageYesNo) != ResultYes)
            return false;
    } else if (document->ChangedOnDiskNow() &&
               ShowMessageBox(
                   "Vellix",
                   "File has been externally modified since it was opened.\nDo you want to overwrite it?",
                   MessageYesNo) != ResultYes) {
        return false;
    }
    // Root may write anything; a file its owner may not write is asked about first.
    if (RunningAsRoot() && FileLacksWritePermission(path)) {
        std::string text =
            std::string(path) + " is write-protected (its owner may not write it). Save it anyway?";
        if (ShowMessageBox("Vellix", text.c_str(), MessageYesNo) != ResultYes)
            return false;
    }
    return true;
}

bool DocViewManager::Save(int index)
{
    Document* document = GetDocument(index);
    if (!document)
        return false;
    // A document whose path starts with the untitled prefix has no file yet, so it is saved
    // through the dialog.
    if (StartsWithNoCase(document->GetPath(), kUntitledPrefix))
        return SaveWithDialog(index);
    if (ReportMissingFolder(document->m_fileDetails, "save"))
        return false;
    if (!ConfirmSave(document))
        return false;
    if (document->Save()) {
        // After each successful save the path goes to ApplySavedSettingsFile, which applies it
        // when it is the settings file.
        ApplySavedSettingsFile(document->GetPath());
        return true;
    }
    if (g_statusBar)
        g_statusBar->ShowError("Couldn't save file %s: %s", document->GetPath(),
                               FileErrorText(document->m_saveError ? document->m_saveError : EIO));
    return false;
}

bool DocViewManager::SaveAs(int index, const char* path)
{
    DocEntry* entry = m_docs.GetData(index);
    if (!entry || !path || !path[0])
        return false;
    Document* document = entry->m_view->m_document;
    FileDetails details(path);
    // A target that is already open as another document is refused, so two documents never share
    // one path.
    if (FindByPath(details.GetFullPath()) >= 0) {
        ShowMessageBox("Vellix",
                       "A file with that name is already open.\nPlease close it before saving over it.",
                       MessageOk);
        return false;
    }
    if (FileExists(details.GetFullPath()) &&
        ShowMessageBox("Vellix", "A file with that name already exists.\nDo you wish to overwrite it?\n",
                       MessageOkCancel) != ResultOk)
        return false;
    // A failed write leaves the document under its old name, so that it still
    // names the file it came from (or stays untitled).
    std::string oldPath = document->GetPath();
    bool wasUntitled = IsUntitled(document);
    // The new path is set before writing, since Write writes the document to its own path.
    document->SetPath(details.GetFullPath());
    if (!document->Write()) {
        if (wasUntitled)
            document->m_fileDetails.SetRaw(oldPath.c_str());
        else
            document->SetPath(oldPath.c_str());
        const char* reason = FileErrorText(document->m_saveError);
        std::string text = std::string("Couldn't save file ") + path + "\n" + reason;
        ShowMessageBox("Vellix", text.c_str(), MessageOk);
        if (g_statusBar)
            g_statusBar->ShowError("Couldn't save file %s: %s", path, reason);
        return false;
    }
    if (HighlighterLanguage* language = FindLanguageByFilename(details.GetFullPath()))
        document->SetHighlighter(language->m_name);
    // The current index is fixed before the entry leaves: the saved document stops being current,
    // or the current one moves down by one when it lay after it.
    if (index == m_currentDoc) {
        TakeOutOfContainer(entry->m_view);
        m_currentDoc = -1;
    } else if (index < m_currentDoc) {
        --m_currentDoc;
    }
    RemoveEntryAt(index);
    DocView* view = entry->m_view;
    // Only the entry is deleted; the view and its document move into the new entry made by
    // InsertSorted, placed by the new path.
    delete entry;
    Activate(InsertSorted(view));
    RebuildRows();
    m_saveListPending = true;
    return true;
}

// ---- Exit ----

void DocViewManager::PromptSaveBeforeQuit()
{
    // Questions are asked only while an exit is under way.
    if (!g_guiManager || !g_guiManager->m_exiting)
        return;
    LinkedList<DocView*> toAsk;
    for (int i = 0; i < m_docs.Size(); ++i) {
        if (ExitAsksAboutDocument(GetDocument(i)))
            toAsk.PutDataAtEnd(m_docs.GetData(i)->m_view);
    }
    // When ExitQuestionFor picks one box for all, a Cancel or failed save there ends the
    // questions; otherwise the per-document questions follow.
    if (ExitQuestionFor(toAsk.Size()) == ExitQuestion::AllAtOnce && !AskAboutAllBeforeQuit(toAsk))
        return;
    for (int i = 0; i < toAsk.Size(); ++i) {
        // Documents are found by view, since a save under a new name moves entries in the list.
        int index = IndexOfView(toAsk.GetData(i));
        Document* document = GetDocument(index);
        // A document that Save All or Discard All already settled, or that has been closed, is not
        // asked about again.
        if (!document || !ExitAsksAboutDocument(document))
            continue;
        std::string text = std::string("Save changes to ") + document->GetPath();
        MessageResult answer = ShowMessageBox("Vellix", text.c_str(), MessageYesNoCancel);
        if (answer == ResultNo) {
            // A No is remembered, so the same exit does not ask about that document again.
            document->m_declinedSave = true;
            continue;
        }
        if (answer == ResultYes && Save(index))
            continue;
        // Cancel, a failed save or a cancelled save dialog stops the exit and clears every
        // remembered No.
        CancelExitQuestions();
        return;
    }
}

bool DocViewManager::ExitAsksAboutDocument(Document* document)
{
    // One line of length 0 counts as an empty document.
    bool empty = document->GetLineCount() == 1 && document->GetLineLength(0) == 0;
    return ExitAsksAbout(document->IsModified(), document->m_declinedSave, IsUntitled(document), empty);
}

int DocViewManager::IndexOfView(DocView* view)
{
    for (int index = 0; index < m_docs.Size(); ++index)
        if (m_docs.GetData(index)->m_view == view)
            return index;
    return -1;
}

void DocViewManager::CancelExitQuestions()
{
    // Called only after g_guiManager has been checked, since it is used without a null check;
    // clearing m_declinedSave lets a later exit ask again.
    g_guiManager->CancelExit();
    for (int j = 0; j < m_docs.Size(); ++j)
        GetDocument(j)->m_declinedSave = false;
}

// One box for several unsaved documents. True when the exit goes on to the
// questions for each document (after Save All or Discard All none is left);
// false when it stops: Cancel, or a save that failed or whose dialog was
// cancelled (then nothing is lost and the program keeps running).
bool DocViewManager::AskAboutAllBeforeQuit(LinkedList<DocView*>& views)
{
    std::vector<std::string> names;
    for (int i = 0; i < views.Size(); ++i)
        names.push_back(views.GetData(i)->m_document->GetPath());
    MessageResult answer =
        ShowMessageBox("Vellix", UnsavedDocumentsText(names).c_str(), MessageSaveAllDiscardAll);
    if (answer == ResultAskEach)
        return true;
    if (answer == ResultDiscardAll) {
        for (int i = 0; i < views.Size(); ++i)
            views.GetData(i)->m_document->m_declinedSave = true;
        return true;
    }
    if (answer == ResultSaveAll) {
        bool saved = true;
        for (int i = 0; i < views.Size() && saved; ++i) {
            int index = IndexOfView(views.GetData(i));
            // A view no longer in the list counts as saved; the first failed save stops the loop
            // and cancels the exit.
            saved = index < 0 || Save(index);
        }
        if (saved)
            return true;
    }
    CancelExitQuestions();
    return false;
}

void DocViewManager::SaveOpenFileList()
{
    // Reached when an exit goes ahead. The panel may have been hidden and not
    // advanced this frame: the questions about unsaved documents come first.
    PromptSaveBeforeQuit();
    // When the questions cancelled the exit, the list is not saved here; without a GUI manager it
    // always is.
    if (!g_guiManager || g_guiManager->m_exiting)
        SaveOpenFilesList();
}

void DocViewManager::UpdateWindowTitle()
{
    ProfileSection section("UpdateWindowTitle");
    std::string title = "Vellix";
    if (Document* document = GetDocument(m_currentDoc)) {
        title += std::string(" - [") + document->GetPath();
        bool modified = document->IsModified();
        bool changed = document->HasChangedOnDisk();
        if (modified || changed)
            title += std::string(" ") + (modified ? "*" : "") + (changed ? "!" : "");
        title += "]";
    }
    // An unchanged title is not sent to the window manager again.
    if (strcmp(title.c_str(), m_title) == 0)
        return;
    free(m_title);
    m_title = NewStr(title.c_str());
    if (g_windowManager)
        g_windowManager->SetTitle(m_title);
}
