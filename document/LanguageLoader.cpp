#include "document/LanguageLoader.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "platform/DirectoryWalker.h"
#include "platform/FileHelpers.h"
#include "platform/ResourceManager.h"
#include "platform/TextReader.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

const char kSyntaxSeparators[] = " \t=";

void ReportLineError(TextReader& reader, const char* detail)
{
    FatalAssert(false, "Syntax file '%s' contains an error on line %d%s", reader.GetFilename(),
                reader.GetLineNumber(), detail);
}

void RemoveBackslashes(char* text)
{
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (*in != '\\')
            *out++ = *in;
    }
    *out = 0;
}

// Each following line's first token is a keyword, up to "EndMarker" or the end.
void ReadKeywords(TextReader& reader, HighlighterLanguage* language)
{
    while (reader.ReadLine()) {
        const char* keyword = reader.NextToken();
        if (!keyword) {
            ReportLineError(reader, "");
            continue;
        }
        if (EqualsNoCase(keyword, "EndMarker"))
            return;
        language->AddKeyword(keyword);
    }
}

bool DelimiterKind(const char* key, TokenKind* kind)
{
    static const struct {
        const char* key;
        TokenKind kind;
    } kDelimiters[] = {
        {"LineComment", TokenKind::LineComment},
        {"BlockCommentStart", TokenKind::BlockCommentStart},
        {"BlockCommentEnd", TokenKind::BlockCommentEnd},
        {"MultilineString", TokenKind::MultilineString},
    };
    for (const auto& delimiter : kDelimiters) {
        if (EqualsNoCase(key, delimiter.key)) {
            *kind = delimiter.kind;
            return true;
        }
    }
    return false;
}

void ReadDelimiter(TextReader& reader, HighlighterLanguage* language, TokenKind kind)
{
    char* value = reader.NextToken();
    if (!value) {
        ReportLineError(reader, "");
        return;
    }
    // Backslashes let quotes be written in the delimiter ("\"\"\"").
    if (kind == TokenKind::MultilineString)
        RemoveBackslashes(value);
    language->SetDelimiter(kind, value);
}

// Stores the decimal value (also when it is out of range) and reports a bad one.
void ReadNumber(TextReader& reader, int32_t* field, int low, int high, const char* detail)
{
    const char* value = reader.NextToken();
    if (value)
        *field = atoi(value);
    if (!value || *field < low || *field > high)
        ReportLineError(reader, detail);
}

// Lines up to "EndMarker" or the end, read past without a word.
void SkipKeywords(TextReader& reader)
{
    while (reader.ReadLine()) {
        const char* keyword = reader.NextToken();
        if (keyword && EqualsNoCase(keyword, "EndMarker"))
            return;
    }
}

// Which lines of a syntax file a reading takes: all of them, only the name and
// file-name patterns that choose the language, or the rest.
enum class SyntaxPart { Whole, Lookup, Rest };

void ReadLine(TextReader& reader, HighlighterLanguage* language, SyntaxPart part)
{
    const char* key = reader.NextToken();
    if (!key)
        return;
    bool lookup = EqualsNoCase(key, "LanguageName") || EqualsNoCase(key, "FilenamePattern");
    if (lookup ? part == SyntaxPart::Rest : part == SyntaxPart::Lookup) {
        if (EqualsNoCase(key, "keywords"))
            SkipKeywords(reader);
        return;
    }
    TokenKind kind;
    if (EqualsNoCase(key, "LanguageName")) {
        if (const char* name = reader.NextToken())
            language->SetName(name);
    } else if (EqualsNoCase(key, "FilenamePattern")) {
        if (const char* pattern = reader.NextToken())
            language->AddPattern(pattern);
    } else if (EqualsNoCase(key, "keywords")) {
        ReadKeywords(reader, language);
    } else if (DelimiterKind(key, &kind)) {
        ReadDelimiter(reader, language, kind);
    } else if (EqualsNoCase(key, "TabSize")) {
        ReadNumber(reader, &language->m_tabSize, 2, 19, ": Tab size invalid");
    } else if (EqualsNoCase(key, "TabsAsSpaces")) {
        ReadNumber(reader, &language->m_tabsAsSpaces, 0, 1, ": TabsAsSpaces must be 0 or 1");
    }
}

const char* LastComponent(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void ReadSyntaxFileInto(const char* path, HighlighterLanguage* language, SyntaxPart part)
{
    TextFileReader reader(path);
    if (!reader.IsOpen()) {
        // A file that went away before the rest was read was reported already.
        if (part != SyntaxPart::Rest)
            FatalAssert(false, "Couldn't open syntax file '%s' for reading", path);
        return;
    }
    reader.SetSeparators(kSyntaxSeparators);
    while (reader.ReadLine())
        ReadLine(reader, language, part);
}

// Languages read only as far as their name and patterns, with the file that
// holds the rest. The count lets the lookups skip the lock once all are whole.
std::mutex g_partLock;
std::unordered_map<HighlighterLanguage*, std::string> g_partlyRead;
std::atomic<int> g_partlyReadCount{0};

void ForEachSyntaxFile(const char* directory, const std::function<void(const char*)>& read)
{
    if (!IsDirectory(directory))
        return;
    DirectoryWalker walker(directory, false);
    while (DirectoryEntry* entry = walker.GetNextItem()) {
        if (entry->isDirectory)
            continue;
        std::string path = std::string(walker.GetCurrentDirectory()) + "/" + entry->name;
        read(path.c_str());
    }
}

}  // namespace

HighlighterLanguage* ReadSyntaxFile(const char* path)
{
    HighlighterLanguage* language = new HighlighterLanguage();
    ReadSyntaxFileInto(path, language, SyntaxPart::Whole);
    return language;
}

void LoadLanguageLookupsFromDirectory(const char* directory, LanguageList* list)
{
    ForEachSyntaxFile(directory, [list](const char* path) {
        HighlighterLanguage* language = new HighlighterLanguage();
        ReadSyntaxFileInto(path, language, SyntaxPart::Lookup);
        std::lock_guard<std::mutex> hold(g_partLock);
        if (g_partlyRead.emplace(language, path).second)
            ++g_partlyReadCount;
        list->PutDataAtEnd(language);
    });
}

HighlighterLanguage* CompleteLanguage(HighlighterLanguage* language)
{
    if (!language || g_partlyReadCount.load() == 0)
        return language;
    std::lock_guard<std::mutex> hold(g_partLock);
    auto found = g_partlyRead.find(language);
    if (found == g_partlyRead.end())
        return language;
    ReadSyntaxFileInto(found->second.c_str(), language, SyntaxPart::Rest);
    g_partlyRead.erase(found);
    --g_partlyReadCount;
    return language;
}

void CompleteAllLanguages()
{
    for (LanguageList::Node* node = GetLanguages().First(); node; node = node->next)
        CompleteLanguage(node->data);
}

void LoadLanguagesFromDirectory(const char* directory, LanguageList* list)
{
    ForEachSyntaxFile(directory, [list](const char* path) { list->PutDataAtEnd(ReadSyntaxFile(path)); });
}

LanguageList& GetLanguages()
{
    static LanguageList* languages = new LanguageList();  // lives for the whole run
    return *languages;
}

void LoadLanguages()
{
    LoadLanguageLookupsFromDirectory(ProgramFilePath("data/syntax").c_str(), &GetLanguages());
}

namespace {

// Compiling the patterns to machine code costs about as much as 200 lookups
// without it and makes each lookup several times faster: it is done once a
// run has looked up this many names (thousands of documents reopened), never
// for a start with a few files.
const int kLookupsBeforeCompiling = 256;

}  // namespace

// Languages are chosen on the GUI thread only, so compiling their patterns
// there is safe.
HighlighterLanguage* FindLanguageByFilename(LanguageList& list, const char* path)
{
    static std::atomic<int> lookups{0};
    if (++lookups == kLookupsBeforeCompiling) {
        for (LanguageList::Node* node = list.First(); node; node = node->next)
            node->data->CompilePatternsToMachineCode();
    }
    const char* name = LastComponent(path);
    for (LanguageList::Node* node = list.First(); node; node = node->next) {
        if (node->data->DoesPatternMatchFilename(name))
            return node->data;
    }
    return nullptr;
}

HighlighterLanguage* FindLanguageByFilename(const char* path)
{
    return CompleteLanguage(FindLanguageByFilename(GetLanguages(), path));
}

HighlighterLanguage* FindLanguageByName(LanguageList& list, const char* name)
{
    for (LanguageList::Node* node = list.First(); node; node = node->next) {
        if (EqualsNoCase(node->data->m_name, name))
            return node->data;
    }
    return nullptr;
}

HighlighterLanguage* FindLanguageByName(const char* name)
{
    return CompleteLanguage(FindLanguageByName(GetLanguages(), name));
}
