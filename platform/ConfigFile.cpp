#include "platform/ConfigFile.h"

#include "core/GrowableArray.h"
#include "core/StringHelpers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

ConfigFile* g_localSettings = nullptr;
ConfigFile* g_widgetHistory = nullptr;

namespace {

bool IsNameChar(char c)
{
    return isalnum(static_cast<unsigned char>(c)) != 0;
}

// Where the setting name of a line starts; null for a comment (a "#" before the
// first letter or digit), an empty line or a line without letters and digits.
const char* NameStart(const char* line)
{
    for (const char* c = line; *c; ++c) {
        if (*c == '#')
            return nullptr;
        if (IsNameChar(*c))
            return c;
    }
    return nullptr;
}

int NameLength(const char* start)
{
    int length = 0;
    while (IsNameChar(start[length]))
        ++length;
    return length;
}

// The value text after a name: the one separator character after the name is
// dropped, then blanks and "=" are skipped; the rest up to the line end is kept.
const char* ValueStart(const char* nameEnd)
{
    const char* value = nameEnd;
    if (*value && *value != '\n')
        ++value;
    while (*value == ' ' || *value == '\t' || *value == '=')
        ++value;
    return value;
}

// The next line of the file, of any length, with its line feed; carriage
// returns at the line's end are dropped, before the line feed as a text-mode read
// does and also before the end of the file, since a save puts a line feed after
// that line whenever something follows it. The line is measured by the bytes
// read; a NUL byte ends its text, and what follows up to the line feed is dropped
// (the line feed stays). Null at the end.
char* ReadWholeLine(FILE* file)
{
    GrowableArray<char> line;
    bool cut = false;
    int c;
    while ((c = getc(file)) != EOF) {
        if (c == 0)
            cut = true;
        if (c == '\n' || (!cut && c != 0))
            line.Push(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    int length = line.Size();
    if (length == 0 && !cut)
        return nullptr;
    // Every carriage return at the end goes, so that a saved file reads back
    // as itself.
    bool lineFeed = length > 0 && line[length - 1] == '\n';
    int textLength = lineFeed ? length - 1 : length;
    while (textLength > 0 && line[textLength - 1] == '\r')
        --textLength;
    if (lineFeed)
        line[textLength++] = '\n';
    return textLength == 0 ? NewStr("") : NewStrN(line.Items(), textLength);
}

bool EndsWithLineFeed(const char* line)
{
    size_t length = strlen(line);
    return length > 0 && line[length - 1] == '\n';
}

}  // namespace

ConfigValue::~ConfigValue()
{
    free(m_text);
}

ConfigValue* ConfigValue::Parse(const char* text)
{
    ConfigValue* value = new ConfigValue;
    if (*text == '-' || isdigit(static_cast<unsigned char>(*text))) {
        int count = 0;
        for (const char* c = text; *c; ++c) {
            if (*c == '.')
                count += 1;
            else if (!isdigit(static_cast<unsigned char>(*c)) && *c != '-')
                count += 2;
        }
        if (count == 0) {
            value->SetInt(atoi(text));
            return value;
        }
        if (count == 1) {
            value->m_type = Real;
            value->m_real = static_cast<float>(atof(text));
            return value;
        }
    }
    value->SetText(text);
    return value;
}

void ConfigValue::SetText(const char* text)
{
    char* copy = NewStr(text);  // copied first: `text` may be the old text
    free(m_text);
    m_text = copy;
    m_type = Text;
}

void ConfigValue::SetInt(int value)
{
    free(m_text);
    m_text = nullptr;
    m_integer = value;
    m_type = Integer;
}

ConfigFile::ConfigFile(const char* name, const char* path) : CommandReceiver(name), m_path(NewStr(path))
{
    RegisterReceiver(this);
    Load(nullptr);
}

ConfigFile::~ConfigFile()
{
    m_settings.EmptyAndDelete();
    m_lines.EmptyAndDelete();
    free(m_path);
}

void ConfigFile::Load(const char* path)
{
    m_addedNames.Empty();
    m_settings.EmptyAndDelete();
    m_lines.EmptyAndDelete();
    m_loadTime = 0;
    if (!path)
        path = m_path;
    FILE* file = fopen(path, "r");
    if (!file)
        return;
    m_loadTime = GetFileModTime(path);
    ReadLines(file);
    fclose(file);
}

void ConfigFile::ReadLines(FILE* file)
{
    while (char* line = ReadWholeLine(file)) {
        m_lines.PutDataAtEnd(line);
        AddSettingOfLine(line);
    }
}

// A name seen on an earlier line keeps that line's value: one entry per name.
void ConfigFile::AddSettingOfLine(const char* line)
{
    const char* start = NameStart(line);
    if (!start)
        return;
    const char* nameEnd = start + NameLength(start);
    char* name = NewStrN(start, static_cast<int>(nameEnd - start));
    if (m_settings.GetIndex(name) < 0) {
        const char* valueStart = ValueStart(nameEnd);
        char* text = NewStrN(valueStart, static_cast<int>(strcspn(valueStart, "\n")));
        m_settings.PutData(name, ConfigValue::Parse(text));
        free(text);
    }
    free(name);
}

ConfigValue* ConfigFile::Find(const char* name)
{
    int slot = m_settings.GetIndex(name);
    return slot < 0 ? nullptr : m_settings.GetData(slot);
}

ConfigValue* ConfigFile::FindOrAdd(const char* name)
{
    ConfigValue* value = Find(name);
    if (!value) {
        value = new ConfigValue;
        m_addedNames.PutDataAtEnd(m_settings.GetKey(m_settings.PutData(name, value)));
    }
    return value;
}

int ConfigFile::GetInt(const char* name, int defaultValue)
{
    ConfigValue* value = Find(name);
    return value && value->m_type == ConfigValue::Integer ? value->m_integer : defaultValue;
}

float ConfigFile::GetFloat(const char* name, float defaultValue)
{
    ConfigValue* value = Find(name);
    return value && value->m_type == ConfigValue::Real ? value->m_real : defaultValue;
}

const char* ConfigFile::GetString(const char* name, const char* defaultValue)
{
    ConfigValue* value = Find(name);
    return value && value->m_type == ConfigValue::Text ? value->m_text : defaultValue;
}

void ConfigFile::SetInt(const char* name, int value)
{
    FindOrAdd(name)->SetInt(value);
}

void ConfigFile::SetString(const char* name, const char* text)
{
    FindOrAdd(name)->SetText(text);
}

bool ConfigFile::Save()
{
    for (int slot = 0; slot < m_settings.Capacity(); ++slot)
        if (m_settings.GetKey(slot))
            m_settings.GetData(slot)->m_written = false;

    char* bytes = nullptr;
    size_t length = 0;
    FILE* memory = open_memstream(&bytes, &length);
    if (!FatalAssert(memory != nullptr, "ConfigFile::Save couldn't open a memory stream"))
        return false;
    bool complete = WriteSettings(memory);
    complete = fclose(memory) == 0 && complete;
    bool saved = false;
    if (complete) {
        // Another program's version stays when the user says No; ours goes beside it.
        bool replace = MayReplaceFile(bytes, length);
        char* destination = replace ? NewStr(m_path) : NewStrJoin(m_path, ".tmp");
        int error = 0;
        saved = WriteFileSafely(destination, bytes, length, &error);
        if (saved && replace)
            m_loadTime = GetFileModTime(m_path);
        if (!saved)
            ReportSaveFailure(destination, error);
        free(destination);
    }
    free(bytes);
    return saved;
}

void ConfigFile::ReportSaveFailure(const char* path, int error)
{
    std::string text = std::string("Couldn't save the settings file ") + path + "\n" + FileErrorText(error);
    ShowMessageBox("Vellix", text.c_str(), MessageOk);
}

// Kept lines in file order, each setting line in the normalised form of its
// setting's current value; then the settings that no line held.
bool ConfigFile::WriteSettings(FILE* file)
{
    bool ok = true;
    bool endsWithLineFeed = true;
    for (int i = 0; i < m_lines.Size(); ++i) {
        const char* line = m_lines.GetData(i);
        const char* start = NameStart(line);
        ConfigValue* value = nullptr;
        if (start) {
            char* name = NewStrN(start, NameLength(start));
            value = Find(name);
            if (value)
                ok = WriteSetting(file, name, value) && ok;
            free(name);
        }
        if (!value)
            ok = fputs(line, file) >= 0 && ok;
        endsWithLineFeed = value || EndsWithLineFeed(line);
    }
    for (int i = 0; i < m_addedNames.Size(); ++i) {
        const char* name = m_addedNames.GetData(i);
        ConfigValue* value = Find(name);
        if (value->m_written)
            continue;
        if (!endsWithLineFeed)
            ok = fputc('\n', file) != EOF && ok;
        endsWithLineFeed = true;
        ok = WriteSetting(file, name, value) && ok;
    }
    return ok;
}

bool ConfigFile::WriteSetting(FILE* file, const char* name, ConfigValue* value)
{
    value->m_written = true;
    switch (value->m_type) {
    case ConfigValue::Integer:
        return fprintf(file, "%s = %d\n", name, value->m_integer) >= 0;
    case ConfigValue::Real:
        return fprintf(file, "%s = %.2f\n", name, static_cast<double>(value->m_real)) >= 0;
    default:
        return fprintf(file, "%s = %s\n", name, value->m_text ? value->m_text : "") >= 0;
    }
}

// Whether the new settings may replace the file: yes when the file is missing
// or unchanged since loading; when another program changed it, no if it
// already holds these bytes, otherwise the user decides.
bool ConfigFile::MayReplaceFile(const char* bytes, size_t length)
{
    if (!FileExists(m_path))
        return true;
    if (m_loadTime != 0 && GetFileModTime(m_path) == m_loadTime)
        return true;
    if (FileHoldsBytes(m_path, bytes, length))
        return true;
    size_t size = strlen(m_path) + 128;
    char* question = static_cast<char*>(malloc(size));
    FatalAssert(question != nullptr, "Ran out of memory trying to duplicate a string");
    snprintf(question, size,
             "The configuration file:\n\n%s\n\nhas been modified since it was loaded.\n\n"
             "Do you want to overwrite it?",
             m_path);
    bool overwrite = ShowMessageBox("Vellix", question, MessageYesNo) == ResultYes;
    free(question);
    return overwrite;
}

char* ConfigFile::HandleCommand(const char*, const char* command, const char* args)
{
    if (EqualsNoCase(command, "GetInt"))
        return IntToNewStr(GetInt(args ? args : "", 0));
    return nullptr;
}
