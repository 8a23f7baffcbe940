// Languages read at start-up only as far as what chooses them (name and
// file-name patterns) and completed when first used: they must be the same
// languages, found by the same names and file names, as a whole reading gives.
#include "document/LanguageLoader.h"

#include "TestSupport.h"
#include "core/FatalAssert.h"
#include "platform/DirectoryWalker.h"
#include "platform/FileHelpers.h"
#include "platform/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kSyntaxDir = std::string(VELLIX_SOURCE_DIR) + "/data/syntax";

std::string TokenText(const SyntaxToken* token)
{
    // "-" stands for a missing token and "" for a token without text, so Describe tells the two
    // apart.
    return token ? std::string(token->m_text ? token->m_text : "") : "-";
}

int KeywordCount(HighlighterLanguage* language)
{
    int count = 0;
    for (LinkedList<SyntaxToken*>& list : language->m_keywords)
        count += list.Size();
    return count;
}

// Everything a reading gives a language, as text, to compare two readings.
std::string Describe(HighlighterLanguage* language)
{
    // Keywords are listed in the order their lists hold them, so two readings compare equal only
    // when the keywords also sit in the same order.
    std::string text = std::string("name ") + language->m_name;
    text += " patterns " + std::to_string(language->m_patterns.Size());
    text +=
        " tab " + std::to_string(language->m_tabSize) + " spaces " + std::to_string(language->m_tabsAsSpaces);
    text += " line " + TokenText(language->m_lineComment) + " block " +
            TokenText(language->m_blockCommentStart) + " " + TokenText(language->m_blockCommentEnd) +
            " string " + TokenText(language->m_multilineString);
    text += " keywords";
    for (LinkedList<SyntaxToken*>& list : language->m_keywords)
        for (LinkedList<SyntaxToken*>::Node* node = list.First(); node; node = node->next)
            text += " " + TokenText(node->data);
    return text;
}

// File names that the language's patterns match: each "*" made a word.
std::vector<std::string> SampleNames(const std::string& syntaxFile)
{
    std::vector<std::string> names;
    std::string text = ReadFile(syntaxFile);
    size_t at = 0;
    // Worked: "FilenamePattern *.c\+\+" gives "/some/folder/sample.c++"; the folder part checks
    // that a lookup goes by the file name despite the directories.
    while ((at = text.find("FilenamePattern", at)) != std::string::npos) {
        at += strlen("FilenamePattern");
        size_t start = text.find_first_not_of(" \t=", at);
        // When the value ends the file, end is npos and substr takes the rest of the text.
        size_t end = text.find_first_of(" \t\r\n", start);
        // A backslash makes the next character plain ("*.c\+\+").
        std::string name;
        for (char c : text.substr(start, end - start)) {
            if (c != '\\')
                name += c == '*' ? std::string("sample") : std::string(1, c);
        }
        names.push_back("/some/folder/" + name);
    }
    return names;
}

// The syntax files in the order the loader reads them.
std::vector<std::string> SyntaxFiles()
{
    std::vector<std::string> files;
    // Files come in listing order with folders skipped, so files[i] pairs with the i-th language a
    // folder load gives.
    DirectoryWalker walker(kSyntaxDir.c_str(), false);
    while (DirectoryEntry* entry = walker.GetNextItem()) {
        if (!entry->isDirectory)
            files.push_back(std::string(walker.GetCurrentDirectory()) + "/" + entry->name);
    }
    return files;
}

// Gives -1 when the language is not in the list.
int IndexOf(LanguageList& list, HighlighterLanguage* language)
{
    for (int i = 0; i < list.Size(); ++i) {
        if (list.GetData(i) == language)
            return i;
    }
    return -1;
}

class LanguageLookup : public testing::Test {
protected:
    ~LanguageLookup() override
    {
        // Each list owns its own languages, so both are emptied and deleted.
        m_whole.EmptyAndDelete();
        m_lookup.EmptyAndDelete();
    }

    LanguageList m_whole;
    LanguageList m_lookup;
    TempDir m_dir;
};

TEST_F(LanguageLookup, EveryShippedLanguageIsFoundByNameAndFileNameAsWhenReadWhole)
{
    std::string reports = ReportsOf([&] {
        LoadLanguagesFromDirectory(kSyntaxDir.c_str(), &m_whole);
        LoadLanguageLookupsFromDirectory(kSyntaxDir.c_str(), &m_lookup);
    });
    EXPECT_EQ(reports, "");
    // Both loads read the same folder, so index i of each list names the same syntax file.
    ASSERT_EQ(m_lookup.Size(), m_whole.Size());
    ASSERT_GT(m_whole.Size(), 10);

    std::vector<std::string> files = SyntaxFiles();
    ASSERT_EQ(static_cast<int>(files.size()), m_whole.Size());
    int names = 0;
    for (int i = 0; i < m_whole.Size(); ++i) {
        HighlighterLanguage* whole = m_whole.GetData(i);
        HighlighterLanguage* lookup = m_lookup.GetData(i);
        // Read for lookup: chosen by the same name and patterns, nothing else yet.
        EXPECT_STREQ(lookup->m_name, whole->m_name);
        EXPECT_EQ(lookup->m_patterns.Size(), whole->m_patterns.Size()) << whole->m_name;
        // A lookup reading holds only name and patterns, so it has no keywords yet.
        EXPECT_EQ(KeywordCount(lookup), 0) << whole->m_name;
        EXPECT_EQ(FindLanguageByName(m_lookup, whole->m_name), lookup) << whole->m_name;
        for (const std::string& name : SampleNames(files[i])) {
            HighlighterLanguage* chosen = FindLanguageByFilename(m_whole, name.c_str());
            ASSERT_NE(chosen, nullptr) << name;
            HighlighterLanguage* found = FindLanguageByFilename(m_lookup, name.c_str());
            ASSERT_NE(found, nullptr) << name;
            // The two lists hold different objects, so positions are compared: the language found
            // must sit where the whole reading's choice sits.
            EXPECT_EQ(IndexOf(m_lookup, found), IndexOf(m_whole, chosen)) << name;
            ++names;
        }
        // Completed, it is what a whole reading gives; a second completion changes nothing.
        EXPECT_EQ(CompleteLanguage(lookup), lookup);
        EXPECT_EQ(Describe(lookup), Describe(whole));
        CompleteLanguage(lookup);
        EXPECT_EQ(Describe(lookup), Describe(whole));
    }
    // More sample names than languages means some files give more than one pattern to check.
    EXPECT_GT(names, m_whole.Size());
}

TEST_F(LanguageLookup, ProblemsOfTheRestAreReportedWhenTheLanguageIsCompletedOnce)
{
    WriteFile(m_dir.File("one.syntax"),
              "LanguageName One\nFilenamePattern *.one\nTabSize 40\nkeywords\nalpha\n"
              "FilenamePattern\nEndMarker\nLineComment ;\n");
    std::string atLookup =
        ReportsOf([&] { LoadLanguageLookupsFromDirectory(m_dir.Path().c_str(), &m_lookup); });
    EXPECT_EQ(atLookup, "");
    ASSERT_EQ(m_lookup.Size(), 1);
    HighlighterLanguage* language = m_lookup.GetData(0);
    // A word inside the keywords is a keyword, even one that names a setting.
    EXPECT_EQ(language->m_patterns.Size(), 1);
    std::string atCompletion = ReportsOf([&] { CompleteLanguage(language); });
    EXPECT_NE(atCompletion.find("line 3"), std::string::npos) << atCompletion;
    // A second completion reads nothing again, so it reports nothing.
    EXPECT_EQ(ReportsOf([&] { CompleteLanguage(language); }), "");
    EXPECT_EQ(KeywordCount(language), 2);
    EXPECT_EQ(TokenText(language->m_lineComment), ";");
    EXPECT_EQ(language->m_tabSize, 40);
}

// The program's own list: what its lookups hand out is complete.
TEST_F(LanguageLookup, TheProcessWideLookupsHandOutCompleteLanguages)
{
    CreateDirectories(m_dir.File("program/data/syntax").c_str());
    WriteFile(m_dir.File("program/data/syntax/one.syntax"),
              "LanguageName LookupOne\nFilenamePattern *.lookupone\nkeywords\nalpha\nbeta\nEndMarker\n");
    WriteFile(m_dir.File("program/data/syntax/two.syntax"),
              "LanguageName LookupTwo\nFilenamePattern *.lookuptwo\nLineComment //\n");
    ResourceManager* previous = g_resourceManager;
    g_resourceManager = new ResourceManager(m_dir.File("program/data").c_str());
    // The process-wide list may already hold languages, so the new ones are expected at index
    // before and after it.
    int before = GetLanguages().Size();
    LoadLanguages();
    delete g_resourceManager;
    g_resourceManager = previous;
    ASSERT_EQ(GetLanguages().Size(), before + 2);

    // The language handed out already has its keywords, so the lookup completed it, and
    // ".LOOKUPONE" matches "*.lookupone" ignoring case.
    HighlighterLanguage* one = FindLanguageByFilename("/x/file.LOOKUPONE");
    ASSERT_EQ(one, GetLanguages().GetData(before));
    EXPECT_EQ(KeywordCount(one), 2);
    HighlighterLanguage* two = FindLanguageByName("lookuptwo");
    ASSERT_EQ(two, GetLanguages().GetData(before + 1));
    EXPECT_EQ(TokenText(two->m_lineComment), "//");

    // Deletes and removes only the languages this test added, leaving the process-wide list as it
    // was for later tests.
    while (GetLanguages().Size() > before) {
        delete GetLanguages().GetData(before);
        GetLanguages().RemoveData(before);
    }
}

}  // namespace
