#pragma once
// The owner of every open document, and the narrow panel that lists them by
// folder. Documents are created, opened, activated, saved, reloaded and closed
// only through it; the view of the current document is shown in the container
// "DocContainerInner". It also keeps the window title, the list of files to
// reopen at the next start, the recency order walked by NextDoc and PrevDoc,
// and the open dialogs, whose threads hand their choices over through a locked
// list.
#include "core/LinkedList.h"
#include "gui/DocumentViewSource.h"
#include "gui/GuiWindow.h"
#include "platform/FileOpenTarget.h"
#include "platform/NamedLock.h"
#include "workspace/DocEntryList.h"
#include "workspace/FileListRow.h"
#include "workspace/OpenContinuation.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class BackgroundFileWriter;
class BlankWindow;
class DocView;
class FileDetails;
class Document;
class DocumentLoadJob;
class Menu;
class StackingContainer;
class VScrollBar;

struct DocEntry {
    DocView* m_view;         // owned; the view owns its Document
    int m_stamp;             // activation stamp, 0 when never activated
    std::string m_indexKey;  // the path it is found by in m_byPath
    // Its line in "opened_files.prj" up to the cursor line: the escaped path
    // and ", ", made again only when the document's path changed.
    std::string m_listPrefix;
    std::string m_listPrefixPath;
};

class DocViewManager : public GuiWindow, public FileOpenTarget, public DocumentViewSource {
public:
    static constexpr const char* kUntitledPrefix = "*** Untitled ***/";
    static constexpr const char* kOpenFilesName = "opened_files.prj";
    static constexpr const char* kBlankName = "BLANK_FOR_DOCVIEW_MANAGER";
    // Larger files are refused with a message instead of being read into memory.
    static constexpr long long kMaxOpenFileSize = 1LL << 30;

    // 120 x 20. Registers as the window's file-open target and the GUI
    // manager's document source, and sets g_docViewManager. The state files lie
    // in homeDirectory (null: GetHomeDirectory()).
    explicit DocViewManager(GuiWindow* owner, const char* homeDirectory = nullptr);
    ~DocViewManager() override;

    // Documents; indices are positions in m_docs.
    int Open(const char* path);
    // With mayLoadInBackground, a file still being read after
    // m_foregroundLoadSeconds goes on loading from the frame loop (see
    // AdvanceLoads) and the answer is -1; it is activated once it is read.
    int OpenAndActivate(const char* path, bool mayLoadInBackground = false);
    // A name that does not exist yet becomes an empty document with that path,
    // created by its first save; its folder must exist (else a message and -1).
    // Any other path goes to OpenAndActivate. For the names of a command line
    // (at start, or handed over by a later start, which raised the window
    // already): it does not bring the window to the front.
    int OpenOrCreate(const char* path, bool mayLoadInBackground = false);
    // OpenOrCreate (create) or OpenAndActivate, loading in the background, then
    // `then`: at once when the open ends at once, else when the load ends. A
    // path already loading is not loaded twice: `then` waits for that load.
    // Answers the index when the document is there at once, else -1
    // (DocViewManagerLoading.cpp).
    int OpenThen(const char* path, bool create, OpenContinuation then);
    void Activate(int index);
    void Select(int index);
    void NewUntitled();
    bool Close(int index, bool prompt);
    void Reload(int index, bool force);
    // Reloads every document without unsaved changes whose file changed on
    // disk (setting "AutoReloadUnmodified", default 1); at most a few times a second.
    void AutoReloadChangedDocuments();
    bool Save(int index);
    bool SaveAs(int index, const char* path);
    bool SaveWithDialog(int index);
    int FindByPath(const char* path);
    DocView* CurrentView();
    Document* GetDocument(int index);
    int GetDocCount() { return m_docs.Size(); }
    int NthMostRecent(int n);
    bool LoadOpenFilesList();
    // Writes the list of open files now and waits until it is on disk (at
    // exit); true when it was written.
    bool SaveOpenFilesList();
    // Hands the list of open files to the writer thread and returns at once
    // (the frame's write after a change); a failure shows in a later frame.
    void PostOpenFilesList();
    // Waits until the lists handed over are on disk; true when the last write succeeded.
    bool FlushOpenFilesList();
    void CloseAll();
    void CloseAllSelected();
    void CloseAllInFolder();
    // Asks about every unsaved document when an exit is under way; Cancel withdraws the exit.
    void PromptSaveBeforeQuit();
    void UpdateWindowTitle();
    // Opens the paths that open dialogs handed over.
    void AdvanceOpenDocs();
    // Starts an open dialog in the directory (on its own thread), or asks on
    // the command line when the system has no chooser.
    void StartOpenDialog(const char* directory);
    // What the dialog threads do with their choice.
    void AddPendingOpen(const char* path);

    // The file list panel.
    void RebuildRows();
    // Adds the rows of the document just inserted at position (a folder row
    // too when its folder is new) and renumbers the rows after it, the same
    // rows RebuildRows would make, without rebuilding the others.
    void InsertRowsForDoc(int position);
    int RowAt(int x, int y);
    int RowHeight() const;
    int FindRowOfDoc(int docIndex);
    void ClearRowSelections();
    // The full paths of the documents of the selected rows, in row order, each
    // followed by "\n" (heap string).
    char* SelectedFilenames();
    // The steps of Advance that must run every frame also while the panel is
    // hidden; Advance runs them itself.
    void AdvanceFrameSteps();
    // Called once a frame after the widget tree has advanced: runs those steps
    // when the tree did not advance the manager in this frame.
    void AdvanceWhenNotAdvanced();

    // FileOpenTarget
    void OpenFile(const char* path) override { OpenAndActivate(path, true); }
    // DocumentViewSource
    GuiWindow* GetCurrentView() override;
    void SaveOpenFileList() override;

    // GuiWindow
    bool HasFocus() override { return IsFocused(); }
    char* HandleCommand(const char* sender, const char* command, const char* args) override;
    void SetRect(int left, int top, int width, int height) override;
    void Advance() override;
    void Render() override;

    DocEntryList m_docs;
    // Every entry by the path it had when it was put in the list (exact bytes).
    std::unordered_map<std::string, DocEntry*> m_byPath;
    LinkedList<FileListRow*> m_rows;
    int m_currentDoc = -1;
    LinkedList<char*> m_pendingOpens;
    NamedLock m_pendingLock;
    bool m_replaceStartupDoc = false;
    bool m_saveListPending = false;
    int m_listWrites = 0;  // times the list of open files was handed to its writer
    char* m_title;
    int m_stampCounter = 0;
    int m_cyclePos = 0;
    BlankWindow* m_blank;
    VScrollBar* m_scrollBar;
    float m_scrollPos = 0.0f;
    float m_scrollTarget = 0.0f;
    Menu* m_fileMenu;
    Menu* m_dirMenu;
    int m_anchorRow = -1;

    char* m_homeDirectory;
    bool m_leftDown = false;
    bool m_rightDown = false;
    // Open dialogs whose threads are still running.
    std::atomic<int> m_openDialogs{0};

private:
    int InsertSorted(DocView* view);
    int InsertPosition(Document* document);
    // Takes the entry at `index` out of the list and out of m_byPath.
    void RemoveEntryAt(int index);
    // The position of an entry of the list, found by halving on its sort order.
    int IndexOfEntry(DocEntry* entry);
    DocView* NewView();
    void DestroyEntry(DocEntry* entry);
    // Open; with report false, files that cannot be opened are skipped
    // without a message (the list of the last run).
    int OpenPath(const char* path, bool report, bool mayLoadInBackground = false);
    // The end of an open: the loaded document into the list (its index), or
    // the failure reported and the view deleted (-1). Takes the job and deletes it.
    int FinishOpen(DocView* view, DocumentLoadJob* job, bool report);
    bool CheckOpenable(const char* path, bool report);
    void ExpandSpecialName(const char* path, char* out, int size);
    // The file a name given by the user stands for, with its special names expanded.
    void DetailsOfName(const char* path, FileDetails* details);
    StackingContainer* DocContainer();
    void PutInContainer(GuiWindow* widget);
    void TakeOutOfContainer(GuiWindow* widget);
    void RelayoutContainer();
    void Focus(GuiWindow* widget);
    void ScrollToRow(int row);
    void ClampScrollTarget();
    void CommitRecency();
    void ShowPlaceholderWhenEmpty();
    void CloseViews(LinkedList<DocView*>& views);
    void StartOpenDialogOnRow(int row);
    const char* CurrentDirectory();
    void CursorStep(int step);
    void CycleRecent(int step);
    void ActivateEnd(bool last);

    // Panel steps of Advance (FileListPanel.cpp).
    void AdvanceMouseSelection();
    void ApplySelectionRules(int row, bool left);
    void AdvanceContextMenu();
    void AdvanceSmoothScrolling();
    void AdvanceScrollBar();
    bool PointerInPanel() const;
    void RenderRows();
    void RenderSelectionBox(FileListRow* row, int left, int top);
    void RenderFileRow(FileListRow* row, int left, int top);
    void BuildContextMenus();
    Document* RowDocument(FileListRow* row);

    bool m_advancedThisFrame = false;
    // Writes "opened_files.prj" off the frame loop; made with the first write.
    std::unique_ptr<BackgroundFileWriter> m_listWriter;
    // The list last handed to the writer, or read at start.
    std::string m_listText;
    bool m_listTextKnown = false;
    // The status bar tells of list writes that failed on the writer thread.
    void ReportListWriteFailures();
    // A frame's part: the list handed over when it changed, failures told.
    void PostPendingOpenFilesList();
    std::string OpenFilesListText();
    std::string OpenFilesListPath() const;
    // While the files of the last run are reopened, rows and the view shown
    // are settled once at the end instead of for every document.
    bool m_openingMany = false;
    // Whether an open brings the window to the front (not for command-line names).
    bool m_raiseOnOpen = true;

public:
    // Loads that outlast m_foregroundLoadSeconds go on a slice of time per
    // frame, oldest first, with their progress in the status bar; Escape gives
    // them all up and nothing of them is opened (DocViewManagerLoading.cpp).
    bool IsLoading() const { return !m_loads.empty(); }
    bool IsLoadingPath(const char* fullPath) const;
    void AdvanceLoads();
    void CancelLoads();
    double m_foregroundLoadSeconds = 0.5;
    double m_loadSliceSeconds = 0.02;
    // Bytes read at most per frame, and per second since the load began:
    // unlimited, except where tests slow loading down (the environment variable
    // VELLIX_LOAD_BYTES_PER_SECOND, which also sends every load to the frame loop).
    size_t m_loadBytesPerFrame = SIZE_MAX;
    size_t m_loadBytesPerSecond = 0;

private:
    struct PendingLoad {
        DocView* view;
        DocumentLoadJob* job;
        int shownPercent;
        double started;
        std::vector<OpenContinuation> continuations;
    };
    PendingLoad* FindLoad(const char* fullPath);
    // Gives the load up: its continuations are told nothing was opened.
    void DropLoad(PendingLoad& load);
    // What the load may read in this frame.
    size_t LoadBytesAllowed(const PendingLoad& load) const;
    std::vector<PendingLoad> m_loads;
    void ShowLoadProgress();
    void TakeLoadSettingsFromEnvironment();

    // Reading the file again, keeping cursor, scroll, recency and place.
    // Without asking: the caller has settled what happens to unsaved changes.
    // Answers the new index, or -1 when the file could not be read again.
    int ReloadDocument(int index);
    // An open file's document when the path is opened or handed over again:
    // reloaded only when its file changed on disk, asking first when that
    // would discard unsaved changes.
    void RefreshFromDisk(int index);
    // A save in place of the file was interrupted: offers the earlier bytes back.
    void OfferInterruptedSaveBackup(const char* path);
    // Asks before a save writes over a deleted, changed or write-protected file.
    bool ConfirmSave(Document* document);
    // An exit asks about documents with unsaved changes, except untitled ones left empty.
    bool ExitAsksAboutDocument(Document* document);
    bool AskAboutAllBeforeQuit(LinkedList<DocView*>& views);
    void CancelExitQuestions();
    // The index of the document shown in `view`, or -1.
    int IndexOfView(DocView* view);
    // Closing without a prompt and without a recent-files entry, for a reload.
    bool m_reloading = false;
    double m_lastAutoReload = 0;
    // Reloads the document of the path when its file changed on disk; one with
    // unsaved changes is kept in m_heldPaths instead.
    void ReloadIfChangedOnDisk(const std::string& path);
    // Documents with unsaved changes whose file changed on disk, looked at
    // again on a slow sweep, and when that sweep last ran.
    std::vector<std::string> m_heldPaths;
    double m_lastAutoReloadSweep = -1000.0;
};

// The one manager, set by its constructor; null before.
extern DocViewManager* g_docViewManager;

// The panel's folder label: the directory drawn in pieces so that it fits the
// width, shortening the leading components to "/" and their first letter; the
// last component is always whole. Answers the width drawn. The measuring
// function lets tests check the choice without drawing.
int DrawPathLabel(const char* text, int x, int y, int availableWidth);
// The pieces DrawPathLabel draws, concatenated, as a heap string.
char* ShortenPathLabel(const char* text, int availableWidth, int (*measure)(const char* text, int length));
