#include "document/LanguageLoader.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "platform/DirectoryWalker.h"
#include "platform/FileHelpers.h"
#include "platform/ResourceManager.h"
#include "platform/TextReader.h"

#include <cstdlib>
#include <cstring>
#include <string>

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

void ReadLine(TextReader& reader, HighlighterLanguage* language)
{
    const char* key = reader.NextToken();
    if (!key)
        return;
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

}  // namespace

HighlighterLanguage* ReadSyntaxFile(const char* path)
{
    HighlighterLanguage* language = new HighlighterLanguage();
    TextFileReader reader(path);
    if (!reader.IsOpen()) {
        FatalAssert(false, "Couldn't open syntax file '%s' for reading", path);
        return language;
    }
    reader.SetSeparators(kSyntaxSeparators);
    while (reader.ReadLine())
        ReadLine(reader, language);
    return language;
}

void LoadLanguagesFromDirectory(const char* directory, LanguageList* list)
{
    if (!IsDirectory(directory))
        return;
    DirectoryWalker walker(directory, false);
    while (DirectoryEntry* entry = walker.GetNextItem()) {
        if (entry->isDirectory)
            continue;
        std::string path = std::string(walker.GetCurrentDirectory()) + "/" + entry->name;
        list->PutDataAtEnd(ReadSyntaxFile(path.c_str()));
    }
}

LanguageList& GetLanguages()
{
    static LanguageList* languages = new LanguageList();  // lives for the whole run
    return *languages;
}

void LoadLanguages()
{
    LoadLanguagesFromDirectory(ProgramFilePath("data/syntax").c_str(), &GetLanguages());
}

HighlighterLanguage* FindLanguageByFilename(LanguageList& list, const char* path)
{
    const char* name = LastComponent(path);
    for (LanguageList::Node* node = list.First(); node; node = node->next) {
        if (node->data->DoesPatternMatchFilename(name))
            return node->data;
    }
    return nullptr;
}

HighlighterLanguage* FindLanguageByFilename(const char* path)
{
    return FindLanguageByFilename(GetLanguages(), path);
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
    return FindLanguageByName(GetLanguages(), name);
}
