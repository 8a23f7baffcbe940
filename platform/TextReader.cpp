#include "platform/TextReader.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"

#include <cstdlib>
#include <cstring>

TextReader::TextReader(const char* fileName) : m_fileName(NewStr(fileName ? fileName : ""))
{
    SetSeparators(kDefaultSeparators);
    m_line = static_cast<char*>(malloc(m_capacity + 1));
    if (m_line)
        m_line[0] = 0;
}

TextReader::~TextReader()
{
    free(m_line);
    free(m_fileName);
}

void TextReader::SetSeparators(const char* separators)
{
    strncpy(m_separators, separators, sizeof(m_separators) - 1);
    m_separators[sizeof(m_separators) - 1] = 0;
}

bool TextReader::IsSeparator(char c) const
{
    return c != 0 && strchr(m_separators, c) != nullptr;
}

void TextReader::GrowBuffer()
{
    FatalAssert(m_capacity < 65536, "Text file contains line with more than 65536 characters");
    char* line = static_cast<char*>(malloc(2 * m_capacity + 1));
    FatalAssert(line != nullptr, "TextReader ran out of memory");
    memcpy(line, m_line, m_capacity + 1);
    free(m_line);
    m_line = line;
    m_capacity *= 2;
}

void TextReader::CutLine()
{
    for (char* c = m_line; *c; ++c) {
        if (*c == '#') {
            if (c > m_line && c[-1] == '\\') {
                c[-1] = ' ';
                continue;
            }
            *c = 0;
            return;
        }
        if (*c == '\n') {
            *c = 0;
            return;
        }
    }
}

char* TextReader::NextToken()
{
    int at = m_tokenPosition;
    while (IsSeparator(m_line[at]))
        ++at;
    if (!m_line[at]) {
        m_tokenPosition = at;
        return nullptr;
    }
    char* token = m_line + at;
    bool quoted = false;
    for (;; ++at) {
        char c = m_line[at];
        if (!c) {
            m_tokenPosition = at;
            return token;
        }
        if (c == '"' && (at == 0 || m_line[at - 1] != '\\')) {
            if (!quoted) {
                quoted = true;
                continue;
            }
            // The token ends after the closing quote; the character after it is lost.
            if (!m_line[at + 1]) {
                m_tokenPosition = at + 1;
                return token;
            }
            m_line[at + 1] = 0;
            m_tokenPosition = at + 2;
            return token;
        }
        if (!quoted && IsSeparator(c)) {
            m_line[at] = 0;
            m_tokenPosition = at + 1;
            return token;
        }
    }
}

bool TextReader::TokenAvailable() const
{
    for (const char* c = m_line + m_tokenPosition; *c; ++c)
        if (!IsSeparator(*c))
            return true;
    return false;
}

TextFileReader::TextFileReader(const char* path) : TextReader(path), m_file(fopen(path, "r")) {}

TextFileReader::~TextFileReader()
{
    if (m_file)
        fclose(m_file);
}

bool TextFileReader::IsOpen()
{
    return m_file != nullptr && m_line != nullptr;
}

// Reads a whole line, growing the buffer as needed; a carriage return before
// the line feed is dropped, as a text-mode read does.
bool TextFileReader::ReadLine()
{
    m_tokenPosition = 0;
    m_line[0] = 0;
    if (!m_file)
        return false;
    bool gotLine = fgets(m_line, m_capacity + 1, m_file) != nullptr;
    size_t length = gotLine ? strlen(m_line) : 0;
    while (length > 0 && m_line[length - 1] != '\n' && !feof(m_file)) {
        GrowBuffer();
        if (!fgets(m_line + length, static_cast<int>(m_capacity + 1 - length), m_file))
            break;
        length += strlen(m_line + length);
    }
    if (length >= 2 && m_line[length - 2] == '\r' && m_line[length - 1] == '\n') {
        m_line[length - 2] = '\n';
        m_line[length - 1] = 0;
    }
    CutLine();
    ++m_lineNumber;
    return gotLine;
}
