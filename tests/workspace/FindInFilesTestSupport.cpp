/*
 * Supports the find-in-files fixture. SetUp builds the widget tree and gives the search a results
 * view of its own. TearDown detaches that view before deleting it, so the search never keeps a
 * pointer to a freed view. Make writes test files below the temporary root, and Run compiles a
 * pattern and drives the search frame by frame until Advance reports it is done. Rows, Texts and
 * HasLine read the view's lines back, and ExpectUnprivileged runs a check with ordinary rights
 * even when the tests run as root.
 */
#include "FindInFilesTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

Pattern::Pattern(const char* pattern, bool caseless)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    // pcre2_compile requires the error code and offset as out-parameters, and neither is read
    // afterwards.
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                           caseless ? PCRE2_CASELESS : 0, &error, &offset, nullptr);
}

Pattern::~Pattern()
{
    pcre2_code_free(m_code);
}

void FindInFilesTest::SetUp()
{
    GuiTest::SetUp();
    CreateGui(true);
    m_view = new ResultsView("SearchResultsView", nullptr);
    m_search.SetResultsView(m_view);
}

void FindInFilesTest::TearDown()
{
    // The view is detached first, so no later call into the search can reach the view deleted on
    // the next line.
    m_search.SetResultsView(nullptr);
    delete m_view;
    GuiTest::TearDown();
}

std::string FindInFilesTest::Make(const std::string& relative, const std::string& bytes)
{
    std::string path = m_root.File(relative);
    // Missing parent folders are made first, so a relative path such as "sub/dir/a.txt" can be
    // written in one call.
    fs::create_directories(fs::path(path).parent_path());
    WriteFile(path, bytes);
    return path;
}

bool FindInFilesTest::Run(const char* pattern, const char* filter, const char* replacement, const char* root)
{
    // The compiled pattern is freed when Run returns, which is after the search has run to its
    // end.
    Pattern regex(pattern);
    if (!m_search.Start(root ? root : Root().c_str(), filter, regex.Get(), replacement))
        return false;
    // Each Advance gets one frame's time budget, and looping until it answers false runs the whole
    // search inside the test.
    while (m_search.Advance(FindInFiles::kFrameBudgetSeconds)) {
    }
    return true;
}

std::vector<ResultRow> FindInFilesTest::Rows()
{
    std::vector<ResultRow> rows;
    for (int i = 0; i < m_view->LineCount(); ++i) {
        const char* path = m_view->LinePath(i);
        // Lines without a link have a null path, which is stored as an empty string so that whole
        // rows compare with ==.
        rows.push_back({m_view->LineText(i), path ? path : "", m_view->LinkedLine(i)});
    }
    return rows;
}

std::vector<std::string> FindInFilesTest::Texts()
{
    std::vector<std::string> texts;
    for (const ResultRow& row : Rows())
        texts.push_back(row.text);
    return texts;
}

bool FindInFilesTest::HasLine(const std::string& text)
{
    std::vector<std::string> texts = Texts();
    // Only an exact match of the whole line text counts.
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Root may read and write anything, so as root the body runs in a forked child
// that has become the user "nobody" and its exit code (0: as expected) is checked.
void FindInFilesTest::ExpectUnprivileged(const std::function<int()>& body)
{
    const uid_t nobody = 65534;
    // Without root rights the body runs in this process, and its answer is checked directly.
    if (geteuid() != 0) {
        EXPECT_EQ(body(), 0);
        return;
    }
    // The child, as nobody, must be able to list and enter the temporary root, so read and search
    // rights for others are added to it.
    fs::permissions(Root(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    EXPECT_EXIT(
        {
            if (setgid(nobody) != 0 || setuid(nobody) != 0)
                _exit(4);
            _exit(body());
        },
        testing::ExitedWithCode(0), "");
}
