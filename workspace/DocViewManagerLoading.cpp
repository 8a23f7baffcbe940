// Opening a large file without stopping the frame loop: an open that is still
// reading after m_foregroundLoadSeconds hands its load job to the manager,
// which reads on for a slice of each frame, shows how far it got in the status
// bar and opens the document once the file is read. Escape gives the loads up:
// their views are deleted before any list, journal or recent-files entry is
// made for them. An opener that needs the document (to go to a place, to wait
// for it to close) hands a continuation to OpenThen, which runs once the
// document is in the list, or is told that nothing was opened.
#include "workspace/DocViewManager.h"

#include "document/DocView.h"
#include "document/Document.h"
#include "document/DocumentLoadJob.h"
#include "core/Clock.h"
#include "gui/BlankWindow.h"
#include "gui/StatusBar.h"
#include "platform/FileDetails.h"
#include "platform/InputManager.h"
#include "platform/WindowManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

const int kEscapeKey = 27;

// With the input trace on (VELLIX_TRACE_INPUT), loads say what they do on
// standard error, so that they can be followed from outside the program.
bool TraceLoads()
{
    const char* value = getenv("VELLIX_TRACE_INPUT");
    return value && value[0] && value[0] != '0';
}

void TraceLoad(const char* what, const char* path)
{
    if (!TraceLoads())
        return;
    fprintf(stderr, "load: %s %s\n", what, path);
    fflush(stderr);
}

const char* FileNameOf(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

void DocViewManager::TakeLoadSettingsFromEnvironment()
{
    const char* bytes = getenv("VELLIX_LOAD_BYTES_PER_SECOND");
    if (bytes && atoll(bytes) > 0) {
        m_loadBytesPerSecond = static_cast<size_t>(atoll(bytes));
        m_foregroundLoadSeconds = 0.0;
    }
}

size_t DocViewManager::LoadBytesAllowed(const PendingLoad& load) const
{
    if (m_loadBytesPerSecond == 0)
        return m_loadBytesPerFrame;
    double due = static_cast<double>(m_loadBytesPerSecond) * (GetHighResTime() - load.started);
    double allowed = due - static_cast<double>(load.job->BytesRead());
    if (allowed <= 0)
        return 0;
    return allowed < static_cast<double>(m_loadBytesPerFrame) ? static_cast<size_t>(allowed)
                                                              : m_loadBytesPerFrame;
}

int DocViewManager::FinishOpen(DocView* view, DocumentLoadJob* job, bool report)
{
    bool loaded = view->m_document->FinishLoad(job);
    std::string path = job->Path();
    delete job;
    if (!loaded) {
        std::string text = "Couldn't open " + path;
        if (view->m_document->LoadError()[0])
            text += std::string("\n") + view->m_document->LoadError();
        delete view;
        if (report)
            ShowMessageBox("Vellix", text.c_str(), MessageOk);
        return -1;
    }
    TakeOutOfContainer(m_blank);
    if (m_replaceStartupDoc && m_docs.Size() > 0 && !GetDocument(0)->IsModified()) {
        Close(0, true);
        RebuildRows();
    }
    return InsertSorted(view);
}

bool DocViewManager::IsLoadingPath(const char* fullPath) const
{
    for (const PendingLoad& load : m_loads)
        if (strcmp(load.job->Path(), fullPath) == 0)
            return true;
    return false;
}

void DocViewManager::AdvanceLoads()
{
    if (m_loads.empty())
        return;
    if (g_keysPressed[kEscapeKey]) {
        CancelLoads();
        return;
    }
    PendingLoad& load = m_loads.front();
    size_t allowed = LoadBytesAllowed(load);
    if (allowed == 0 || !load.job->Advance(m_loadSliceSeconds, allowed)) {
        ShowLoadProgress();
        return;
    }
    PendingLoad done = std::move(load);
    m_loads.erase(m_loads.begin());
    std::string path = done.job->Path();
    int index = FinishOpen(done.view, done.job, true);
    if (index >= 0) {
        Activate(index);
        if (g_windowManager)
            g_windowManager->BringToFront();
        if (g_statusBar)
            g_statusBar->ShowMessage("Opened %s", FileNameOf(path.c_str()));
    }
    TraceLoad(index >= 0 ? "opened" : "failed", path.c_str());
    // Each continuation finds the document again: an earlier one may have
    // changed the list (closed a document, opened another).
    for (const OpenContinuation& then : done.continuations) {
        int now = index >= 0 ? FindByPath(path.c_str()) : -1;
        if (now >= 0)
            then.Loaded(now);
        else
            then.NotOpened();
    }
    ShowLoadProgress();
}

DocViewManager::PendingLoad* DocViewManager::FindLoad(const char* fullPath)
{
    for (PendingLoad& load : m_loads)
        if (strcmp(load.job->Path(), fullPath) == 0)
            return &load;
    return nullptr;
}

void DocViewManager::DropLoad(PendingLoad& load)
{
    TraceLoad("cancelled", load.job->Path());
    delete load.job;
    delete load.view;
    load.job = nullptr;
    load.view = nullptr;
    for (const OpenContinuation& then : load.continuations)
        then.NotOpened();
}

int DocViewManager::OpenThen(const char* path, bool create, OpenContinuation then)
{
    if (!path || !path[0]) {
        then.NotOpened();
        return -1;
    }
    FileDetails details;
    DetailsOfName(path, &details);
    std::string fullPath = details.GetFullPath();
    if (PendingLoad* load = FindLoad(fullPath.c_str())) {
        load->continuations.push_back(std::move(then));
        return -1;
    }
    int index = create ? OpenOrCreate(path, true) : OpenAndActivate(path, true);
    if (index >= 0) {
        then.Loaded(index);
        // The continuation may have moved the document.
        return FindByPath(fullPath.c_str());
    }
    if (PendingLoad* load = FindLoad(fullPath.c_str()))
        load->continuations.push_back(std::move(then));
    else
        then.NotOpened();
    return -1;
}

void DocViewManager::CancelLoads()
{
    if (m_loads.empty())
        return;
    // The continuations may open files (and so start loads) of their own:
    // only the loads given up here are dropped.
    std::vector<PendingLoad> loads = std::move(m_loads);
    m_loads.clear();
    for (PendingLoad& load : loads)
        DropLoad(load);
    if (g_statusBar)
        g_statusBar->ShowMessage("Loading cancelled");
}

// The status bar names the file being read and how much of it is in; the
// message changes (and the window redraws) once per percent.
void DocViewManager::ShowLoadProgress()
{
    if (m_loads.empty())
        return;
    PendingLoad& load = m_loads.front();
    int percent = static_cast<int>(load.job->Progress() * 100.0);
    if (percent == load.shownPercent)
        return;
    load.shownPercent = percent;
    const char* path = load.job->Path();
    if (g_statusBar)
        g_statusBar->ShowMessage("Loading %s\xE2\x80\xA6 %d%% (Escape cancels)", FileNameOf(path), percent);
    if (TraceLoads())
        TraceLoad((std::to_string(percent) + "%").c_str(), path);
}
