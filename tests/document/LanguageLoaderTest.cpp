/*
 * Tests reading syntax files into HighlighterLanguage objects: one file through ReadSyntaxFile, a
 * folder through LoadLanguagesFromDirectory, the process-wide list through LoadLanguages, and the
 * files shipped in data/syntax. Each fixture keeps its languages in a LanguageList that its
 * destructor empties and deletes, and captures reports with ReportsOf so tests can search the
 * message text. ShippedLanguages reads the shipped folder once per suite and shares the list, the
 * reports and the failure count among its tests. Lookups are checked by name, ignoring case, and
 * by file name, where the first matching language in list order wins.
 */
#include "document/LanguageLoader.h"
#include "platform/ResourceManager.h"

#include "TestSupport.h"
#include "core/FatalAssert.h"
#include "platform/FileHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

const std::string kSyntaxDir = std::string(VELLIX_SOURCE_DIR) + "/data/syntax";

class LanguageLoader : public testing::Test {
protected:
    // Frees every language Read or a test added, including those from files that gave reports or
    // could not be opened.
    ~LanguageLoader() override { m_list.EmptyAndDelete(); }

    // Writes a syntax file and reads it, returning the language and the reports.
    HighlighterLanguage* Read(const std::string& name, const std::string& text,
                              std::string* reports = nullptr)
    {
        std::string path = m_dir.File(name);
        WriteFile(path, text);
        HighlighterLanguage* language = nullptr;
        // ReportsOf runs the call and returns what it reported as text; with no reports pointer
        // the file must read silently, so any report fails the test.
        std::string shown = ReportsOf([&] { language = ReadSyntaxFile(path.c_str()); });
        // Added to m_list before any check so the language is freed even when an expectation
        // fails.
        m_list.PutDataAtEnd(language);
        if (reports)
            *reports = shown;
        else
            EXPECT_EQ(shown, "");
        return language;
    }

    // m_keywords holds several lists, and these tests find each keyword in the list for its first
    // character; the count sums their sizes.
    int KeywordCount(HighlighterLanguage* language)
    {
        int count = 0;
        for (LinkedList<SyntaxToken*>& list : language->m_keywords)
            count += list.Size();
        return count;
    }

    TempDir m_dir;
    LanguageList m_list;
};

TEST_F(LanguageLoader, ReadsNamePatternsCommentsAndKeywords)
{
    HighlighterLanguage* c =
        Read("c.syntax", "LanguageName C\nFilenamePattern *.c\nFilenamePattern *.h\nLineComment //\n"
                         "BlockCommentStart /*\nBlockCommentEnd */\nkeywords\nif\nelse\nEndMarker\n");
    EXPECT_STREQ(c->m_name, "C");
    EXPECT_EQ(c->m_patterns.Size(), 2);
    ASSERT_NE(c->m_lineComment, nullptr);
    EXPECT_STREQ(c->m_lineComment->m_text, "//");
    EXPECT_EQ(c->m_lineComment->m_kind, TokenKind::LineComment);
    EXPECT_STREQ(c->m_blockCommentStart->m_text, "/*");
    EXPECT_STREQ(c->m_blockCommentEnd->m_text, "*/");
    EXPECT_EQ(c->m_multilineString, nullptr);
    EXPECT_EQ(KeywordCount(c), 2);
    EXPECT_STREQ(c->m_keywords['i'].GetData(0)->m_text, "if");
    EXPECT_STREQ(c->m_keywords['e'].GetData(0)->m_text, "else");
    // -1 in both fields means the file set neither value.
    EXPECT_EQ(c->m_tabSize, -1);
    EXPECT_EQ(c->m_tabsAsSpaces, -1);
    // The pattern is "*.h", so this shows that file-name matching ignores case.
    EXPECT_TRUE(c->DoesPatternMatchFilename("x.H"));
}

TEST_F(LanguageLoader, FormatDetails)
{
    // Keys ignore case, '=' or a tab may separate key and value, and an unknown key or blank line
    // gives no report, since Read here expects none; "\\#" makes "#" plain text rather than the
    // start of a comment.
    HighlighterLanguage* language = Read("py.syntax",
                                         "# a comment line\n"
                                         "LANGUAGENAME = Py   # keys ignore case, '=' separates\n"
                                         "Unheard-of key\n"
                                         "   \n"
                                         "linecomment \\#\n"
                                         "MultilineString \\\"\\\"\\\"\n"
                                         "TabSize\t4\n"
                                         "TabsAsSpaces = 1\n"
                                         "keywords\n"
                                         "def  ignored words\n"
                                         "\\#pragma\n"
                                         "endmarker\n"
                                         "keywords\n"
                                         "class\n"
                                         "cl\n");  // the last block runs to the end of the file
    EXPECT_STREQ(language->m_name, "Py");
    EXPECT_STREQ(language->m_lineComment->m_text, "#");
    EXPECT_STREQ(language->m_multilineString->m_text, "\"\"\"");
    EXPECT_EQ(language->m_multilineString->m_kind, TokenKind::MultilineString);
    EXPECT_EQ(language->m_tabSize, 4);
    EXPECT_EQ(language->m_tabsAsSpaces, 1);
    EXPECT_EQ(KeywordCount(language), 4);
    EXPECT_STREQ(language->m_keywords['#'].GetData(0)->m_text, "#pragma");
    EXPECT_STREQ(language->m_keywords['c'].GetData(0)->m_text, "class");
    // Both keywords starting with 'c' share a list, in the order the file gives them.
    EXPECT_STREQ(language->m_keywords['c'].GetData(1)->m_text, "cl");
}

TEST_F(LanguageLoader, MalformedFilesAreReportedWithFileAndLine)
{
    // The cases cover a key given no value, a blank or comment line inside a keywords block, tab
    // sizes 1 and 20, both rejected, and TabsAsSpaces values other than 0 or 1.
    const struct {
        const char* text;
        const char* message;  // after "Syntax file '<path>' contains an error on line "
    } cases[] = {
        {"LanguageName X\nLineComment\n", "2\n"},
        {"BlockCommentStart\n", "1\n"},
        {"BlockCommentEnd   \n", "1\n"},
        {"x\ny\nMultilineString # only a comment\n", "3\n"},
        {"keywords\nif\n\nelse\nEndMarker\n", "3\n"},
        {"keywords\nif\n# a comment is no keyword\n", "3\n"},
        {"TabSize 20\n", "1: Tab size invalid\n"},
        {"\nTabSize 1\n", "2: Tab size invalid\n"},
        {"TabSize\n", "1: Tab size invalid\n"},
        {"TabsAsSpaces 2\n", "1: TabsAsSpaces must be 0 or 1\n"},
        {"TabsAsSpaces -1\n", "1: TabsAsSpaces must be 0 or 1\n"},
    };
    // Each case gets its own file name, so every expected message carries a distinct path.
    int n = 0;
    for (const auto& c : cases) {
        std::string name = "bad" + std::to_string(n++) + ".syntax";
        std::string reports;
        Read(name, c.text, &reports);
        std::string expected =
            "Syntax file '" + m_dir.File(name) + "' contains an error on line " + c.message;
        // Searched rather than compared whole, since the reports may hold more than this line.
        EXPECT_NE(reports.find(expected), std::string::npos)
            << "expected: " << expected << "\ngot: " << reports;
    }
}

TEST_F(LanguageLoader, ReportedValuesAreStoredAndTheRestIsRead)
{
    std::string reports;
    HighlighterLanguage* language =
        Read("tabs.syntax", "TabSize 20\nLanguageName Wide\nkeywords\nif\n\nelse\n", &reports);
    EXPECT_NE(reports.find("Tab size invalid"), std::string::npos);
    EXPECT_EQ(language->m_tabSize, 20);
    EXPECT_STREQ(language->m_name, "Wide");
    EXPECT_EQ(KeywordCount(language), 2);

    // Tab size 0 is stored as given, but GetTabSize turns it into -1; TabsAsSpaces 7 is stored
    // too, out of its 0 or 1 range.
    language = Read("zero.syntax", "TabSize 0\nTabsAsSpaces 7\n", &reports);
    EXPECT_EQ(language->m_tabSize, 0);
    EXPECT_EQ(language->GetTabSize(), -1) << "a document cannot use a tab size of 0";
    EXPECT_EQ(language->m_tabsAsSpaces, 7);
}

TEST_F(LanguageLoader, PatternThatDoesNotCompileIsReportedAndNeverMatches)
{
    std::string reports;
    HighlighterLanguage* language =
        Read("bad.syntax", "FilenamePattern *.(c\nFilenamePattern *.d\n", &reports);
    // Worked: the glob "*.(c" becomes the anchored expression "^.*\.(c$", with "*" turned into
    // ".*" and "." escaped; the unbalanced parenthesis stops it compiling, and that pattern then
    // never matches while the next one still does.
    EXPECT_NE(reports.find("PCRE couldn't compile the regular expression '^.*\\.(c$'"), std::string::npos)
        << reports;
    EXPECT_FALSE(language->DoesPatternMatchFilename("x.(c"));
    EXPECT_TRUE(language->DoesPatternMatchFilename("x.d"));
}

TEST_F(LanguageLoader, MissingFileIsReportedAndGivesAnEmptyLanguage)
{
    // Nothing is written at this path, so opening fails; the result is still a language, named
    // "Unknown" with no patterns, and must go into m_list to be freed.
    std::string path = m_dir.File("absent.syntax");
    HighlighterLanguage* language = nullptr;
    std::string reports = ReportsOf([&] { language = ReadSyntaxFile(path.c_str()); });
    m_list.PutDataAtEnd(language);
    EXPECT_NE(reports.find("Couldn't open syntax file '" + path + "' for reading"), std::string::npos);
    EXPECT_STREQ(language->m_name, "Unknown");
    EXPECT_EQ(language->m_patterns.Size(), 0);
    EXPECT_EQ(language->m_lineComment, nullptr);
}

TEST_F(LanguageLoader, DirectoryIsReadInListingOrderAndTheFirstMatchWins)
{
    // Sorted ignoring case, "a" comes before "B" (in byte order it would not).
    WriteFile(m_dir.File("B.syntax"), "LanguageName Second\nFilenamePattern *.h\n");
    // Written in reverse of the expected order, so the listing order, not the order of creation,
    // decides.
    WriteFile(m_dir.File("a.syntax"), "LanguageName First\nFilenamePattern *.h\nFilenamePattern *.a\n");
    // The file in the subfolder is not read: only two languages load and "Nested" is not found.
    CreateDirectories(m_dir.File("sub").c_str());
    WriteFile(m_dir.File("sub/c.syntax"), "LanguageName Nested\nFilenamePattern *.h\n");
    std::string reports = ReportsOf([&] { LoadLanguagesFromDirectory(m_dir.Path().c_str(), &m_list); });
    EXPECT_EQ(reports, "");
    ASSERT_EQ(m_list.Size(), 2);
    EXPECT_STREQ(m_list.GetData(0)->m_name, "First");
    EXPECT_STREQ(m_list.GetData(1)->m_name, "Second");
    // Both languages match "*.h"; "First" comes earlier in the list and wins, and the folder part
    // of the path does not stop the match.
    EXPECT_STREQ(FindLanguageByFilename(m_list, "/src/x.h")->m_name, "First");
    EXPECT_STREQ(FindLanguageByName(m_list, "SECOND")->m_name, "Second");
    EXPECT_EQ(FindLanguageByName(m_list, "Nested"), nullptr);
    // Patterns are anchored, so "*.h" does not match "x.hh".
    EXPECT_EQ(FindLanguageByFilename(m_list, "x.hh"), nullptr);
}

TEST_F(LanguageLoader, MissingDirectoryGivesNoLanguagesAndNoReport)
{
    std::string reports =
        ReportsOf([&] { LoadLanguagesFromDirectory(m_dir.File("nowhere").c_str(), &m_list); });
    EXPECT_EQ(reports, "");
    EXPECT_EQ(m_list.Size(), 0);
}

// The syntax files are the program's own: they are read beside the program
// (the resource manager's folder), whatever the working directory, which stays
// the user's.
TEST_F(LanguageLoader, LoadLanguagesReadsDataSyntaxBesideTheProgramFromAnyWorkingDirectory)
{
    CreateDirectories(m_dir.File("program/data/syntax").c_str());
    WriteFile(m_dir.File("program/data/syntax/one.syntax"), "LanguageName One\nFilenamePattern *.one\n");
    CreateDirectories(m_dir.File("user/data/syntax").c_str());
    WriteFile(m_dir.File("user/data/syntax/two.syntax"), "LanguageName Two\nFilenamePattern *.two\n");
    // The previous manager and working directory are restored before the expectations; "after"
    // equal to "during" shows LoadLanguages left the working directory alone, and only the
    // program's "one" loads, never the user folder's "two".
    ResourceManager* previous = g_resourceManager;
    g_resourceManager = new ResourceManager(m_dir.File("program/data").c_str());
    char before[4096], during[4096];
    ASSERT_TRUE(GetCwd(before, sizeof(before)));
    ASSERT_TRUE(ChDir(m_dir.File("user").c_str()));
    ASSERT_TRUE(GetCwd(during, sizeof(during)));
    LoadLanguages();
    char after[4096];
    ASSERT_TRUE(GetCwd(after, sizeof(after)));
    ChDir(before);
    delete g_resourceManager;
    g_resourceManager = previous;
    EXPECT_STREQ(after, during);
    ASSERT_EQ(GetLanguages().Size(), 1);
    // These overloads take no list and search GetLanguages(); "Y.ONE" matches "*.one" ignoring
    // case.
    EXPECT_EQ(FindLanguageByFilename("/x/Y.ONE"), GetLanguages().GetData(0));
    EXPECT_EQ(FindLanguageByName("one"), GetLanguages().GetData(0));
    EXPECT_EQ(FindLanguageByName("two"), nullptr);
}

// The syntax files shipped in data/syntax.
class ShippedLanguages : public testing::Test {
protected:
    // Reads the shipped folder once for the whole suite; the fatal-assert failure count is taken
    // right after the load, inside the captured call.
    static void SetUpTestSuite()
    {
        s_list = new LanguageList();
        s_reports = ReportsOf([] {
            LoadLanguagesFromDirectory(kSyntaxDir.c_str(), s_list);
            s_failures = FatalAssertFailureCount();
        });
    }

    static void TearDownTestSuite()
    {
        s_list->EmptyAndDelete();
        delete s_list;
    }

    // Found through FindLanguageByName, so case does not matter.
    static HighlighterLanguage* Named(const char* name) { return FindLanguageByName(*s_list, name); }

    static LanguageList* s_list;
    static std::string s_reports;
    static int s_failures;
};

LanguageList* ShippedLanguages::s_list = nullptr;
std::string ShippedLanguages::s_reports;
int ShippedLanguages::s_failures = 0;

TEST_F(ShippedLanguages, LoadWithoutASingleReport)
{
    EXPECT_EQ(s_reports, "");
    EXPECT_EQ(s_failures, 0);
    std::set<std::string> names;
    for (int i = 0; i < s_list->Size(); ++i) {
        HighlighterLanguage* language = s_list->GetData(i);
        // "Unknown" is the name a language gets from a file that could not be opened.
        EXPECT_STRNE(language->m_name, "Unknown");
        EXPECT_GT(language->m_patterns.Size(), 0) << language->m_name;
        // insert reports false in .second for a name already seen.
        EXPECT_TRUE(names.insert(language->m_name).second) << "two languages named " << language->m_name;
    }
}

TEST_F(ShippedLanguages, LineCommentWhereTheLanguageHasOne)
{
    const struct {
        const char* language;
        const char* lineComment;  // null: the language has none
    } cases[] = {
        {"C", "//"},
        {"C++", "//"},
        {"CSharp", "//"},
        {"Java", "//"},
        {"JavaScript", "//"},
        {"TypeScript", "//"},
        {"Go", "//"},
        {"Rust", "//"},
        {"Python", "#"},
        {"Shell", "#"},
        {"Makefile", "#"},
        {"CMake", "#"},
        {"YAML", "#"},
        {"TOML", "#"},
        {"Lua", "--"},
        {"SQL", "--"},
        {"VellixKeys", "#"},
        {"VellixMenus", "#"},
        {"VellixSettings", "#"},
        {"HTML", nullptr},
        {"XML", nullptr},
        {"CSS", nullptr},
        {"JSON", nullptr},
        {"Markdown", nullptr},
        {"Diff", nullptr},
    };
    // Ties the table to the shipped folder: a new shipped language fails here until it is listed.
    EXPECT_EQ(s_list->Size(), static_cast<int>(std::size(cases))) << "every shipped language is listed here";
    for (const auto& c : cases) {
        HighlighterLanguage* language = Named(c.language);
        ASSERT_NE(language, nullptr) << c.language;
        if (c.lineComment) {
            ASSERT_NE(language->m_lineComment, nullptr) << c.language;
            EXPECT_STREQ(language->m_lineComment->m_text, c.lineComment) << c.language;
        } else {
            EXPECT_EQ(language->m_lineComment, nullptr) << c.language;
        }
    }
}

TEST_F(ShippedLanguages, DelimitersAndTabSettings)
{
    EXPECT_STREQ(Named("Python")->m_multilineString->m_text, "\"\"\"");
    EXPECT_STREQ(Named("JavaScript")->m_multilineString->m_text, "`");
    EXPECT_STREQ(Named("HTML")->m_blockCommentStart->m_text, "<!--");
    EXPECT_STREQ(Named("CSS")->m_blockCommentEnd->m_text, "*/");
    EXPECT_EQ(Named("Makefile")->m_tabsAsSpaces, 0) << "recipes need tabs";
    EXPECT_EQ(Named("Go")->m_tabsAsSpaces, 0);
    EXPECT_EQ(Named("Python")->m_tabsAsSpaces, 1);
    EXPECT_EQ(Named("Python")->GetTabSize(), 4);
    EXPECT_EQ(Named("YAML")->m_tabsAsSpaces, 1);
    // -1 for C leaves the tab size to the settings, while Python's GetTabSize gives its own 4.
    EXPECT_EQ(Named("C")->m_tabSize, -1);
}

TEST_F(ShippedLanguages, EveryKeywordMatchesItselfBetweenSeparators)
{
    for (int i = 0; i < s_list->Size(); ++i) {
        HighlighterLanguage* language = s_list->GetData(i);
        for (LinkedList<SyntaxToken*>& list : language->m_keywords) {
            for (LinkedList<SyntaxToken*>::Node* node = list.First(); node; node = node->next) {
                // A tab before and a space after stand for separators; MatchAt from offset 1 must
                // return this very token, so a keyword that another keyword of the language
                // matches first fails.
                std::string line = "\t" + std::string(node->data->m_text) + " ";
                EXPECT_EQ(language->MatchAt(line.c_str(), 1), node->data)
                    << language->m_name << " keyword '" << node->data->m_text << "'";
            }
        }
    }
}

TEST_F(ShippedLanguages, FileNameChoosesTheLanguageIgnoringCase)
{
    const struct {
        const char* path;
        const char* language;  // null: none
    } cases[] = {
        {"x.h", "C++"},
        {"X.H", "C++"},
        {"/src/lib/widget.hpp", "C++"},
        {"a.cc", "C++"},
        {"a.c++", "C++"},
        {"main.c", "C"},
        {"MAIN.C", "C"},
        {"C:\\src\\main.c", "C"},
        {"Makefile", "Makefile"},
        {"/p/makefile", "Makefile"},
        {"GNUmakefile", "Makefile"},
        {"Makefile.am", "Makefile"},
        {"rules.mk", "Makefile"},
        {"CMakeLists.txt", "CMake"},
        {"/w/cmakelists.TXT", "CMake"},
        {"FindFoo.cmake", "CMake"},
        {"/home/u/.bashrc", "Shell"},
        {"build.sh", "Shell"},
        {"run.bash", "Shell"},
        {"setup.py", "Python"},
        {"lib.rs", "Rust"},
        {"app.ts", "TypeScript"},
        {"app.tsx", "TypeScript"},
        {"app.js", "JavaScript"},
        {"main.go", "Go"},
        {"Main.java", "Java"},
        {"Program.cs", "CSharp"},
        {"init.lua", "Lua"},
        {"schema.sql", "SQL"},
        {"index.html", "HTML"},
        {"page.xhtml", "HTML"},
        {"icon.svg", "XML"},
        {"pom.xml", "XML"},
        {"site.css", "CSS"},
        {"package.json", "JSON"},
        {"ci.yml", "YAML"},
        {".clang-format", "YAML"},
        {"Cargo.toml", "TOML"},
        {"README.md", "Markdown"},
        {"fix.patch", "Diff"},
        {"a.diff", "Diff"},
        {"config_keys.txt", "VellixKeys"},
        {"/home/u/.config/Vellix/user_keys_config.txt", "VellixKeys"},
        {"config_menus.txt", "VellixMenus"},
        {"user_menus_config.txt", "VellixMenus"},
        {"local_settings.txt", "VellixSettings"},
        {"widget_history.txt", "VellixSettings"},
        {"notes.txt", nullptr},
        {"main.c.orig", nullptr},
        {"/src/", nullptr},
        {"", nullptr},
    };
    // For a case expected to give no language, the message reads m_name only when the lookup did
    // return one, so the dereference happens only on a non-null pointer.
    for (const auto& c : cases) {
        HighlighterLanguage* language = FindLanguageByFilename(*s_list, c.path);
        if (!c.language) {
            EXPECT_EQ(language, nullptr) << c.path << " gave " << language->m_name;
            continue;
        }
        ASSERT_NE(language, nullptr) << c.path;
        EXPECT_STREQ(language->m_name, c.language) << c.path;
    }
}

}  // namespace
