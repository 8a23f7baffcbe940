#pragma once
// Line and token reader of the hand-editable data and state files. Each line
// loses what follows an unescaped "#" ("\#" stands for a "#"); tokens are split
// at separator characters, and a double-quoted part of a token may hold them.
// A NUL byte in a line ends a token (quoted or not) and never the line.
// Tokens point into the line buffer and stay valid until the next ReadLine.
#include <cstdio>

class TextReader {
public:
    static constexpr const char* kDefaultSeparators = " \t\n\r:,";

    explicit TextReader(const char* fileName);
    virtual ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    virtual bool IsOpen() = 0;
    // Reads the next line; false when no line is left.
    virtual bool ReadLine() = 0;

    // At most 15 characters are taken.
    void SetSeparators(const char* separators);
    // The next token of the current line, or null when none is left.
    char* NextToken();
    // Whether a character that is not a separator remains in the current line.
    bool TokenAvailable() const;

    const char* GetFilename() const { return m_fileName; }
    // After ReadLine, the 1-based number of the current line.
    int GetLineNumber() const { return m_lineNumber; }
    // Room in the line buffer, for tests.
    int GetCapacity() const { return m_capacity; }

protected:
    bool IsSeparator(char c) const;
    // Doubles the line buffer, keeping its contents.
    void GrowBuffer();
    // Ends the line at its line feed or at the first unescaped "#", and marks
    // the end with a terminator.
    void CutLine();

    char m_separators[16];
    char* m_fileName;
    int m_tokenPosition = 0;
    char* m_line;
    // Bytes of the current line; it may hold NUL bytes.
    int m_lineLength = 0;
    int m_capacity = 128;
    int m_lineNumber = 0;
};

// The reader of a file opened for reading as text.
class TextFileReader : public TextReader {
public:
    explicit TextFileReader(const char* path);
    ~TextFileReader() override;

    bool IsOpen() override;
    bool ReadLine() override;

private:
    FILE* m_file;
};
