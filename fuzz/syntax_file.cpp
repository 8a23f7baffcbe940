// Syntax files (data/syntax): any bytes load into a language, which then
// matches tokens in sample lines and in the file's own lines the way the text
// view draws them, follows block comments, and matches file names.
#include "FuzzSupport.h"

#include "document/HighlighterLanguage.h"
#include "document/LanguageLoader.h"

#include <cstring>
#include <vector>

namespace {

const char* const kSampleLines[] = {
    "int main(int argc, char** argv) { return 0x1F + 3.5e-2; } // done",
    "/* open comment",
    "still inside */ after \"string with \\\" quote\" 'c' 42",
    "#include <stdio.h>  -- \"\"\" triple \"\"\" ''' more ''' <!-- x --> %% rem",
    "\t\tif x == 1: print('\xc3\xa9t\xc3\xa9')  # comment \xff\xfe",
    "",
};

// Every token the way the text view walks a line: matched tokens are skipped
// whole, anything else one byte at a time.
void MatchLine(const HighlighterLanguage* language, const char* line, int length)
{
    std::vector<char> copy(line, line + length);  // exactly `length` bytes
    const char* text = length > 0 ? copy.data() : "";
    for (int p = 0; p < length;) {
        const SyntaxToken* token = language->MatchAt(text, length, p);
        if (token && token->m_length > 0)
            p += token->m_length < length - p ? token->m_length : length - p;
        else
            ++p;
    }
    language->BlockCommentState(text, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = WriteFuzzFile("fuzz.syntax", data, size);
    HighlighterLanguage* language = ReadSyntaxFile(path.c_str());
    if (!language)
        return 0;
    std::vector<std::string> lines;
    for (const char* sample : kSampleLines)
        lines.push_back(sample);
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& line : lines)
        MatchLine(language, line.data(), static_cast<int>(line.size()));
    auto lineText = [&lines](int line, int* length) -> const char* {
        *length = static_cast<int>(lines[line].size());
        return lines[line].data();
    };
    language->StartsInsideBlockComment(static_cast<int>(lines.size()) - 1, lineText);
    for (const char* name : {"main.c", "Makefile", "x.py", "a.b.c", "", "CMakeLists.txt"})
        language->DoesPatternMatchFilename(name);
    language->GetTabSize();
    delete language;
    return 0;
}
