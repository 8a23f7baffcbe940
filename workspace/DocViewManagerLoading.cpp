// Opening a large file without stopping the frame loop: an open that is still
// reading after m_foregroundLoadSeconds hands its load job to the manager,
// which reads on for a slice of each frame, shows how far it got in the status
// bar and opens the document once the file is read. Escape gives the loads up:
// their views are deleted before any list, journal or recent-files entry is
// made for them.
#include "workspace/DocViewManager.h"

#include "document/DocView.h"
#include "document/Document.h"
#include "document/DocumentLoadJob.h"
#include "core/Clock.h"
#include "gui/BlankWindow.h"
#include "gui/StatusBar.h"
#include "platform/InputManager.h"
#include "platform/WindowManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    PendingLoad done = load;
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
    ShowLoadProgress();
}

void DocViewManager::CancelLoads()
{
    if (m_loads.empty())
        return;
    for (PendingLoad& load : m_loads) {
        TraceLoad("cancelled", load.job->Path());
        delete load.job;
        delete load.view;
    }
    m_loads.clear();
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
