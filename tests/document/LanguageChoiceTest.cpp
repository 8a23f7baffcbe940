// Choosing a document's language by its file name: the lookup over the whole
// list gives the language that asking each language in list order gives, the
// first one whose patterns match, also where several languages match a name.
#include "document/LanguageLoader.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The first language of the list that says its patterns match the name.
HighlighterLanguage* OneByOne(LanguageList& list, const char* path)
{
    const char* slash = strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    for (LanguageList::Node* node = list.First(); node; node = node->next)
        if (node->data->DoesPatternMatchFilename(name))
            return node->data;
    return nullptr;
}

HighlighterLanguage* Language(const char* name, const std::vector<const char*>& patterns)
{
    auto* language = new HighlighterLanguage();
    language->SetName(name);
    for (const char* pattern : patterns)
        language->AddPattern(pattern);
    return language;
}

const char* const kNames[] = {
    "main.c",
    "MAIN.C",
    "x.h",
    "x.hpp",
    "/src/lib/a.c++",
    "a.h++",
    "Makefile",
    "makefile.am",
    "GNUmakefile",
    "rules.mk",
    "CMakeLists.txt",
    "x.cmake",
    "x.cmake.in",
    "notes.txt",
    "config_keys.txt",
    "user_menus_config.txt",
    "widget_history.txt",
    "setup.py",
    "lib.rs",
    "app.ts",
    "index.html",
    "a.diff",
    "fix.patch",
    ".bashrc",
    "build.sh",
    "README.md",
    "package.json",
    "main.c.orig",
    "",
    "/src/",
    "a",
    ".",
    "..c",
    "x.C",
    "name with space.py",
    "\xc3\xa9t\xc3\xa9.md",
    "Makefile.",
    "x.H.bak",
    "test.tar.gz",
    "x.json5",
    "doc12.txt",
};

class LanguageChoice : public testing::Test {
protected:
    ~LanguageChoice() override { m_list.EmptyAndDelete(); }
    LanguageList m_list;
};

TEST_F(LanguageChoice, TheShippedLanguagesAreChosenAsAskingEachInOrderDoes)
{
    LoadLanguagesFromDirectory((std::string(VELLIX_SOURCE_DIR) + "/data/syntax").c_str(), &m_list);
    ASSERT_GT(m_list.Size(), 10);
    // Enough rounds for the lookup to compile the patterns to machine code on
    // the way (after a few hundred names): the answers stay the same.
    for (int round = 0; round < 10; ++round) {
        int matched = 0;
        for (const char* name : kNames) {
            HighlighterLanguage* expected = OneByOne(m_list, name);
            EXPECT_EQ(FindLanguageByFilename(m_list, name), expected) << "'" << name << "' round " << round;
            matched += expected != nullptr;
        }
        EXPECT_GT(matched, 20);  // the table is not all names without a language
    }
}

// Where several languages match a name, the first in the list wins: whichever
// order the list has.
TEST_F(LanguageChoice, WhereSeveralLanguagesMatchTheFirstInTheListWins)
{
    m_list.PutDataAtEnd(Language("Generic", {"*.txt", "Make*"}));
    m_list.PutDataAtEnd(Language("Specific", {"CMakeLists.txt", "*.cmake", "Makefile"}));
    m_list.PutDataAtEnd(Language("Headers", {"*.h", "*.H.bak", "*.h\\+\\+"}));
    m_list.PutDataAtEnd(Language("Any", {"*"}));
    const struct {
        const char* name;
        const char* language;
    } cases[] = {
        {"CMakeLists.txt", "Generic"}, {"Makefile", "Generic"}, {"x.cmake", "Specific"}, {"a.H", "Headers"},
        {"x.h.BAK", "Headers"},        {"a.h++", "Headers"},    {"a.hpp", "Any"},        {"", "Any"},
    };
    for (const auto& c : cases) {
        HighlighterLanguage* language = FindLanguageByFilename(m_list, c.name);
        ASSERT_NE(language, nullptr) << c.name;
        EXPECT_STREQ(language->m_name, c.language) << c.name;
        EXPECT_EQ(language, OneByOne(m_list, c.name)) << c.name;
    }
    // The same languages the other way round: the specific ones now come first.
    LanguageList reversed;
    for (int i = m_list.Size() - 1; i >= 0; --i)
        reversed.PutDataAtEnd(m_list.GetData(i));
    EXPECT_STREQ(FindLanguageByFilename(reversed, "CMakeLists.txt")->m_name, "Any");
    reversed.Empty();
    delete m_list.GetData(3);  // without "Any"
    m_list.RemoveData(3);
    LanguageList withoutAny;
    for (int i = m_list.Size() - 1; i >= 0; --i)
        withoutAny.PutDataAtEnd(m_list.GetData(i));
    EXPECT_STREQ(FindLanguageByFilename(withoutAny, "CMakeLists.txt")->m_name, "Specific");
    EXPECT_STREQ(FindLanguageByFilename(withoutAny, "notes.txt")->m_name, "Generic");
    EXPECT_EQ(FindLanguageByFilename(withoutAny, "a.hpp"), nullptr);
    withoutAny.Empty();
}

}  // namespace
