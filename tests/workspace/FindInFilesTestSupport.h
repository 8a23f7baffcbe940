#pragma once
// A fixture for the search in files: the real widget tree (for the status bar
// and the "OutputWindow"), a results view of its own that receives the result
// lines, a search root in a temporary folder and a compiled pattern.
#include "../gui/GuiTestSupport.h"
#include "TestSupport.h"
#include "workspace/FindInFiles.h"
#include "workspace/ResultsView.h"

#include <functional>
#include <string>
#include <vector>

struct ResultRow {
    std::string text;
    std::string path;  // empty without a link
    int line;          // counted from 0, -1 without a link
    bool operator==(const ResultRow& other) const
    {
        return text == other.text && path == other.path && line == other.line;
    }
};

// A compiled pattern, freed with the object.
class Pattern {
public:
    explicit Pattern(const char* pattern, bool caseless = false);
    ~Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;
    const pcre2_code* Get() const { return m_code; }

private:
    pcre2_code* m_code;
};

class FindInFilesTest : public GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file below the search root (folders made as needed); answers its path.
    std::string Make(const std::string& relative, const std::string& bytes);
    std::string Root() const { return m_root.Path(); }
    // Starts a search (replacement null) or replacement and runs it to its end,
    // in the root folder unless another is given.
    bool Run(const char* pattern, const char* filter = "*", const char* replacement = nullptr,
             const char* root = nullptr);
    std::vector<ResultRow> Rows();
    std::vector<std::string> Texts();
    // Whether a line of exactly this text was appended.
    bool HasLine(const std::string& text);
    // Runs the body as a user without root's rights; it answers 0 when all went as expected.
    void ExpectUnprivileged(const std::function<int()>& body);

    TempDir m_root;
    ResultsView* m_view = nullptr;
    FindInFiles m_search;
};
