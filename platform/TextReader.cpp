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

// A NUL byte of the line separates tokens too: it cannot be part of a token.
bool TextReader::IsSeparator(char c) const
{
    return c == 0 || strchr(m_separators, c) != nullptr;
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
    for (int at = 0; at < m_lineLength; ++at) {
        char c = m_line[at];
        if (c == '#' && at > 0 && m_line[at - 1] == '\\') {
            m_line[at - 1] = ' ';
            continue;
        }
        if (c == '#' || c == '\n') {
            m_lineLength = at;
            break;
        }
    }
    m_line[m_lineLength] = 0;
}

// Scans the line by its length, not to its first NUL: a NUL ends a token, even
// a quoted one, and the next token search goes on after it.
char* TextReader::NextToken()
{
    int at = m_tokenPosition;
    while (at < m_lineLength && IsSeparator(m_line[at]))
        ++at;
    if (at >= m_lineLength) {
        m_tokenPosition = m_lineLength;
        return nullptr;
    }
    char* token = m_line + at;
    bool quoted = false;
    for (;; ++at) {
        if (at >= m_lineLength) {
            m_tokenPosition = m_lineLength;
            return token;
        }
        char c = m_line[at];
        if (c == '"' && (at == 0 || m_line[at - 1] != '\\')) {
            if (!quoted) {
                quoted = true;
                continue;
            }
            // The token ends after the closing quote; the character after it is lost.
            if (at + 1 >= m_lineLength) {
                m_tokenPosition = m_lineLength;
                return token;
            }
            m_line[at + 1] = 0;
            m_tokenPosition = at + 2;
            return token;
        }
        if (c == 0 || (!quoted && IsSeparator(c))) {
            m_line[at] = 0;
            m_tokenPosition = at + 1;
            return token;
        }
    }
}

bool TextReader::TokenAvailable() const
{
    for (int at = m_tokenPosition; at < m_lineLength; ++at)
        if (!IsSeparator(m_line[at]))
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

// Reads a whole line byte by byte, growing the buffer as needed; its length is
// the number of bytes read, so NUL bytes in it change nothing. A carriage
// return before the line feed is dropped, as a text-mode read does.
bool TextFileReader::ReadLine()
{
    m_tokenPosition = 0;
    m_lineLength = 0;
    m_line[0] = 0;
    if (!m_file)
        return false;
    int c;
    while ((c = getc(m_file)) != EOF) {
        if (m_lineLength == m_capacity)
            GrowBuffer();
        m_line[m_lineLength++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (m_lineLength == 0)
        return false;
    if (m_lineLength >= 2 && m_line[m_lineLength - 2] == '\r' && m_line[m_lineLength - 1] == '\n') {
        m_line[m_lineLength - 2] = '\n';
        --m_lineLength;
    }
    m_line[m_lineLength] = 0;
    CutLine();
    ++m_lineNumber;
    return true;
}
