#include "workspace/FindInFiles.h"

#include "core/Clock.h"
#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "gui/GuiManager.h"
#include "platform/ConfigFile.h"
#include "platform/DirectoryWalker.h"
#include "platform/FileHelpers.h"
#include "platform/Paths.h"
#include "platform/Thread.h"
#include "platform/ThreadPool.h"
#include "workspace/DocViewManager.h"
#include "workspace/FindInFilesRun.h"
#include "workspace/ResultsView.h"
#include "workspace/WholeFilePattern.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char* kViewMissing = "FindBar::FindInFiles: search results window not found";

// A folder the user typed, as a heap string: a relative one ("." or "src")
// means the folder the editor was started from.
char* AbsoluteRoot(const char* root)
{
    char directory[4096];
    if (root[0] == '/' || !GetCwd(directory, sizeof(directory)))
        return NewStr(root);
    return JoinPath(directory, root);
}
}

FindInFiles::FindInFiles() = default;

FindInFiles::~FindInFiles()
{
    EndWalk();
    free(m_searchRoot);
    free(m_replacement);
    pcre2_code_free(m_wholeRegex);
    pcre2_code_free(m_regex);
}

ResultsView* FindInFiles::FindView()
{
    if (m_view)
        return m_view;
    GuiWindow* found = g_guiManager ? g_guiManager->FindByName("SearchResultsView") : nullptr;
    FatalAssert(found != nullptr, "%s", kViewMissing);
    // Until the tree holds a results view the page may be a placeholder.
    return dynamic_cast<ResultsView*>(found);
}

void FindInFiles::Append(const char* text, const char* path, int line)
{
    if (ResultsView* view = FindView())
        view->AppendLine(text, path, line);
}

void FindInFiles::AppendF(const char* format, ...)
{
    char text[4200];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    Append(text);
}

int FindInFiles::WantedThreads() const
{
    int setting = m_threadSetting;
    if (setting < 0)
        setting = g_localSettings ? g_localSettings->GetInt("FindInFilesThreads", 0) : 0;
    int processors = ThreadPool::ProcessorCount();
    return setting <= 0 || setting > processors ? processors : setting;
}

int FindInFiles::GetThreadCount() const
{
    return m_pool ? m_pool->GetThreadCount() : 0;
}

int FindInFiles::GetFilesDone() const
{
    return m_run ? m_run->FilesDone() : m_lastFilesDone;
}

bool FindInFiles::Start(const char* root, const char* filterText, const pcre2_code* regex,
                        const char* replacementOrNull, const char* patternOrNull)
{
    EndWalk();
    if (GuiWindow* output = g_guiManager ? g_guiManager->FindByName("OutputWindow") : nullptr)
        output->Show();
    free(m_searchRoot);
    m_searchRoot = AbsoluteRoot(root ? root : "");
    NormalisePath(m_searchRoot);
    if (!regex || !TakePattern(regex, patternOrNull))
        return false;
    free(m_replacement);
    m_replacement = replacementOrNull ? NewStr(replacementOrNull) : nullptr;
    m_filter.UpdateFilterList(filterText);
    ResultsView* view = FindView();
    if (!view)
        return false;
    view->Clear();
    AppendF("%s%s/...", m_replacement ? "Replacing in " : "Searching in ", m_searchRoot);
    m_filesSeen = m_filesFiltered = m_filesMatched = m_total = 0;
    m_lastFilesDone = 0;
    auto* walker = new DirectoryWalker(m_searchRoot, true);
    if (walker->GetError()) {
        Append(walker->GetError());
        delete walker;
        return false;
    }
    Prepare();
    m_run = std::make_shared<FindInFilesRun>(walker, &m_filter, m_searchRoot, m_regex, m_wholeRegex,
                                             m_wholeWithCr, m_replacement);
    m_run->Start(*m_pool);
    return true;
}

// The walker task counts one thread of the pool; the others search.
void FindInFiles::Prepare()
{
    if (m_run)
        return;
    int threads = WantedThreads() + 1;
    if (m_pool && m_poolProcess != CurrentProcessId())
        (void)m_pool.release();  // a forked child has none of the pool's threads, and its lock may be held
    if (!m_pool || m_pool->GetThreadCount() != threads) {
        m_pool = std::make_unique<ThreadPool>(threads);
        m_poolProcess = CurrentProcessId();
    }
}

// The search keeps its own copy of the pattern, compiled for speed where the
// machine allows, so that it does not depend on the caller's copy; from the
// pattern's text it also makes the copy that looks at a whole file at once.
bool FindInFiles::TakePattern(const pcre2_code* regex, const char* patternOrNull)
{
    pcre2_code_free(m_wholeRegex);
    pcre2_code_free(m_regex);
    m_wholeRegex = nullptr;
    m_regex = pcre2_code_copy(regex);
    if (!m_regex)
        return false;
    pcre2_jit_compile(m_regex, PCRE2_JIT_COMPLETE);
    m_wholeRegex = CompileWholeFilePattern(patternOrNull, m_regex);
    m_wholeWithCr = m_wholeRegex && IsWholeFileSafeWithCr(patternOrNull);
    return true;
}

bool FindInFiles::Advance(double budgetSeconds)
{
    if (!m_run)
        return false;
    if (!FindView()) {
        EndWalk();
        return false;
    }
    double start = GetHighResTime();
    while (FileResult* result = m_run->TakeNext()) {
        Deliver(result);
        delete result;
        if (GetHighResTime() - start >= budgetSeconds)
            break;
    }
    m_filesSeen = m_run->FilesSeen();
    if (m_run->IsFinished())
        Finish();
    return IsRunning();
}

void FindInFiles::Deliver(FileResult* result)
{
    ++m_filesFiltered;
    if (!result->lines.empty()) {
        if (ResultsView* view = FindView())
            view->AdoptBlock(result->ReleaseTexts(), result->lines.data(), result->lines.size(),
                             result->path);
    }
    if (result->count > 0)
        m_total += result->count;
    if (result->matched)
        ++m_filesMatched;
    if (result->rewritten)
        ReloadIfOpen(result->path);
}

// Files already rewritten are still reported (and their documents reloaded):
// nothing changes on disk without a line that says so.
void FindInFiles::Stop()
{
    if (m_run && m_replacement && FindView()) {
        m_run->Cancel();
        m_pool->CancelAndWait();
        while (FileResult* result = m_run->TakeNextDone()) {
            Deliver(result);
            delete result;
        }
    }
    EndWalk();
    if (!FindView())
        return;
    Append("");
    Append("Stopped");
}

// Stops the tasks and waits for them, so that no file is searched or rewritten
// once the search is over.
void FindInFiles::EndWalk()
{
    if (!m_run)
        return;
    m_run->Cancel();
    m_pool->CancelAndWait();
    m_lastFilesDone = m_run->FilesDone();
    m_run.reset();
}

void FindInFiles::Finish()
{
    m_filesSeen = m_run->FilesSeen();
    EndWalk();
    Append("");
    AppendF("Path contained %d files", m_filesSeen);
    AppendF("Filter matched %d files", m_filesFiltered);
    if (m_replacement) {
        AppendF("Replacements made in %d files", m_filesMatched);
        AppendF("Total of %d replacements made", m_total);
    } else {
        AppendF("Match found in %d files", m_filesMatched);
        AppendF("Total of %d matches found", m_total);
    }
    if (ResultsView* view = FindView())
        view->SetCursor(0, 0, false);
}

// The file has just been rewritten, so the reload is forced: within the same
// second the modification time may not show the change, and a document left
// with the old text would undo the replacement when saved. A document with
// unsaved changes is still asked about by the document manager.
void FindInFiles::ReloadIfOpen(const char* path)
{
    if (!g_docViewManager)
        return;
    int index = g_docViewManager->FindByPath(path);
    if (index >= 0)
        g_docViewManager->Reload(index, true);
}
