#include "workspace/FindInFiles.h"

#include "core/Clock.h"
#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "gui/GuiManager.h"
#include "platform/DirectoryWalker.h"
#include "platform/Paths.h"
#include "workspace/DocViewManager.h"
#include "workspace/FileReplacer.h"
#include "workspace/FileSearcher.h"
#include "workspace/ResultsView.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char* kViewMissing = "FindBar::FindInFiles: search results window not found";

// directory + "/" + name as a normalised path (a walk from "/" names its
// subdirectories "//usr" and so on).
char* FilePath(const char* directory, const char* name)
{
    char* path = JoinPath(directory, name);
    NormalisePath(path);
    return path;
}

// " 12: " followed by the line's bytes, as a heap string.
char* ResultText(int lineNumber, const char* line, size_t length)
{
    char prefix[24];
    int prefixLength = snprintf(prefix, sizeof(prefix), " %d: ", lineNumber);
    char* text = static_cast<char*>(malloc(prefixLength + length + 1));
    memcpy(text, prefix, prefixLength);
    memcpy(text + prefixLength, line, length);
    text[prefixLength + length] = 0;
    return text;
}
}

FindInFiles::FindInFiles() = default;

FindInFiles::~FindInFiles()
{
    delete m_walker;
    free(m_searchRoot);
    free(m_replacement);
    pcre2_match_data_free(m_matchData);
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

bool FindInFiles::Start(const char* root, const char* filterText, const pcre2_code* regex,
                        const char* replacementOrNull)
{
    EndWalk();
    if (GuiWindow* output = g_guiManager ? g_guiManager->FindByName("OutputWindow") : nullptr)
        output->Show();
    free(m_searchRoot);
    m_searchRoot = NewStr(root ? root : "");
    NormalisePath(m_searchRoot);
    if (!regex || !TakePattern(regex))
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
    m_walker = new DirectoryWalker(m_searchRoot, true);
    if (m_walker->GetError()) {
        Append(m_walker->GetError());
        EndWalk();
        return false;
    }
    return true;
}

// The search keeps its own copy of the pattern, compiled for speed where the
// machine allows, so that it does not depend on the caller's copy.
bool FindInFiles::TakePattern(const pcre2_code* regex)
{
    pcre2_match_data_free(m_matchData);
    pcre2_code_free(m_regex);
    m_matchData = nullptr;
    m_regex = pcre2_code_copy(regex);
    if (!m_regex)
        return false;
    pcre2_jit_compile(m_regex, PCRE2_JIT_COMPLETE);
    m_matchData = pcre2_match_data_create_from_pattern(m_regex, nullptr);
    return m_matchData != nullptr;
}

bool FindInFiles::Advance(double budgetSeconds)
{
    if (!m_walker)
        return false;
    if (!FindView()) {
        EndWalk();
        return false;
    }
    double start = GetHighResTime();
    do
        Step();
    while (m_walker && GetHighResTime() - start < budgetSeconds);
    return IsRunning();
}

void FindInFiles::Stop()
{
    EndWalk();
    if (!FindView())
        return;
    Append("");
    Append("Stopped");
}

void FindInFiles::EndWalk()
{
    delete m_walker;
    m_walker = nullptr;
}

void FindInFiles::Step()
{
    DirectoryEntry* entry = m_walker->GetNextItem();
    if (!entry) {
        Finish();
        return;
    }
    ++m_filesSeen;
    if (!m_filter.FilenameMatchesFilters(entry->name))
        return;
    ++m_filesFiltered;
    char* path = FilePath(m_walker->GetCurrentDirectory(), entry->name);
    int count = m_replacement ? ReplaceFile(path) : SearchFile(path);
    if (count > 0)
        ++m_filesMatched;
    free(path);
}

void FindInFiles::Finish()
{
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

const char* FindInFiles::RelativePath(const char* path) const
{
    size_t rootLength = strlen(m_searchRoot);
    if (rootLength > 0 && m_searchRoot[rootLength - 1] == '/')
        --rootLength;
    return strlen(path) > rootLength ? path + rootLength + 1 : path;
}

// Appends the matching lines of one file under a header with its path; a
// binary file is reported once instead. Answers the number of matching lines
// (1 for a binary file that matches), or -1 when the file cannot be opened.
int FindInFiles::SearchFile(const char* path)
{
    if (!m_searcher.Open(path)) {
        AppendF("Couldn't open file %s", path);
        return -1;
    }
    if (m_searcher.IsBinary()) {
        bool matches = m_searcher.FindMatch(m_regex, m_matchData);
        m_searcher.Close();
        if (matches)
            AppendF("Binary file %s matches", RelativePath(path));
        return matches ? 1 : 0;
    }
    while (m_searcher.FindMatch(m_regex, m_matchData)) {
        ++m_total;
        if (m_searcher.GetMatchCount() == 1)
            AppendF("%s:", RelativePath(path));
        char* text = ResultText(m_searcher.GetLineNumber(), m_searcher.GetLine(), m_searcher.GetLineLength());
        Append(text, path, m_searcher.GetLineNumber());
        free(text);
    }
    m_searcher.Close();
    return m_searcher.GetMatchCount();
}

// Rewrites one file and reloads it when it is open in the editor. A binary
// file is never rewritten. Answers the number of replacements made.
int FindInFiles::ReplaceFile(const char* path)
{
    if (!m_replacer.Open(path)) {
        Append(m_replacer.GetError());
        return 0;
    }
    if (m_replacer.IsBinary()) {
        if (m_replacer.FindMatch(m_regex, m_matchData))
            AppendF("Binary file %s matches: not changed", path);
        m_replacer.Close();
        return 0;
    }
    int count = 0;
    if (!m_replacer.ReplaceAll(m_regex, m_matchData, m_replacement)) {
        Append(m_replacer.GetError());
    } else if ((count = m_replacer.GetReplacements()) > 0) {
        AppendF("  %s %d replacements made", path, count);
        ReloadIfOpen(path);
    }
    m_replacer.Close();
    m_total += count;
    return count;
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
