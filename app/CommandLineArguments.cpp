/*
 * Turns argv into a CommandLineArguments. Options set flags or an action, "+LINE" is held for the
 * next file word, and "-" asks for standard input. Every other word becomes an absolute path, and
 * it is split into file, line and column only when no file of the whole name exists. An unknown
 * option ends parsing at once with a Fail result whose error line quotes the option, and the files
 * and flags read so far are dropped.
 */
#include "app/CommandLineArguments.h"

#include <cctype>
#include <cstring>

namespace {

// At most nine digits, so atoi's result always fits an int (999999999 is below INT_MAX). An empty
// text, or one with a sign, blank or any other non-digit, is not a number.
bool IsNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (!isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A path that is empty or already starts with '/' stays as given, and so does any path when no
// current directory is known. Otherwise exactly one slash joins them: "src/a.c" against "/home/u"
// gives "/home/u/src/a.c".
std::string Absolute(const std::string& path, const char* currentDirectory)
{
    if (path.empty() || path[0] == '/' || !currentDirectory || !currentDirectory[0])
        return path;
    std::string directory(currentDirectory);
    if (directory.back() != '/')
        directory += '/';
    return directory + path;
}

// Takes one ":NUMBER" off the end of `name`; false when it does not end so.
bool TakeNumberSuffix(std::string* name, int* number)
{
    // The last colon, so only the rightmost number is taken. A colon at index 0 leaves no file
    // name and is refused, so ":12" stays whole.
    size_t colon = name->rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string digits = name->substr(colon + 1);
    if (!IsNumber(digits))
        return false;
    *number = atoi(digits.c_str());
    // The name is cut only on success, so a failed call leaves it unchanged for the caller.
    name->erase(colon);
    return true;
}

// "FILE:LINE", "FILE:LINE:COL" and the same with a trailing colon, as
// compilers print positions.
FileArgument SplitPosition(const std::string& text)
{
    // The untouched text is the answer whenever no number can be taken, so a trailing colon is
    // dropped only from a name that also yields a position.
    FileArgument file{text};
    std::string name = text;
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    int first = 0;
    int second = 0;
    if (!TakeNumberSuffix(&name, &first))
        return file;
    if (TakeNumberSuffix(&name, &second)) {
        file.line = second;
        file.column = first;
    } else {
        file.line = first;
    }
    file.path = name;
    return file;
}

CommandLineArguments Failure(const std::string& text)
{
    CommandLineArguments arguments;
    arguments.action = CommandLineArguments::Fail;
    arguments.error = "vellix: " + text + " (try 'vellix --help')";
    return arguments;
}

}  // namespace

CommandLineArguments ParseCommandLine(int argc, const char* const* argv, const char* currentDirectory,
                                      FileExistsQuery exists)
{
    CommandLineArguments arguments;
    bool optionsEnded = false;
    // Holds a "+LINE" until the next file word takes it; 0 means none, so "+0" has no effect.
    int pendingLine = 0;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        // After "--" a word such as "+5" is read as a file name instead of a line number.
        if (!optionsEnded && word.size() > 1 && word[0] == '+' && IsNumber(word.substr(1))) {
            pendingLine = atoi(word.c_str() + 1);
            continue;
        }
        // A lone "-" fails the size check here and is handled below as standard input. Help and
        // version do not stop the loop, so a later unknown option still fails.
        if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            if (word == "--")
                optionsEnded = true;
            else if (word == "-h" || word == "--help")
                arguments.action = CommandLineArguments::ShowHelp;
            else if (word == "-V" || word == "--version")
                arguments.action = CommandLineArguments::ShowVersion;
            else if (word == "--wait")
                arguments.wait = true;
            else if (word == "--new-instance")
                arguments.newInstance = true;
            else
                return Failure("unknown option '" + word + "'");
            continue;
        }
        if (!optionsEnded && word == "-") {
            arguments.readStdin = true;
            continue;
        }
        // An empty word names no file and is skipped, even after "--".
        if (word.empty())
            continue;
        std::string path = Absolute(word, currentDirectory);
        // An existing file of the exact name wins over the position split, so a file really called
        // "notes:3" opens whole. With a null query every word goes through the split.
        FileArgument file = exists && exists(path.c_str()) ? FileArgument{path} : SplitPosition(path);
        if (pendingLine > 0 && file.line == 0)
            file.line = pendingLine;
        // Reset after every file word, so a "+LINE" applies to one file only.
        pendingLine = 0;
        arguments.files.push_back(file);
    }
    // A "+LINE" with no file after it is an error only for a plain run; with --help or --version
    // it is ignored.
    if (pendingLine > 0 && arguments.action == CommandLineArguments::Run)
        return Failure("'+LINE' must come before a file name");
    return arguments;
}

const char* CommandLineUsage()
{
    return "Usage: vellix [OPTION]... [FILE]...\n"
           "Edit FILEs in Vellix, a programmer's text editor. With a running editor the\n"
           "files open there.\n"
           "\n"
           "  FILE:LINE[:COL]   open FILE at that line (and column, in characters), as\n"
           "                    compilers print it\n"
           "  +LINE FILE        open FILE at LINE\n"
           "  -                 read standard input into a new document\n"
           "  --wait            return only when the named documents are closed (or the\n"
           "                    editor ends), e.g. git config core.editor \"vellix --wait\"\n"
           "  --new-instance    start a separate editor, leaving any running one alone\n"
           "  -h, --help        show this help and exit\n"
           "  -V, --version     show the version and exit\n"
           "  --                end of options: every later word is a file name\n"
           "\n"
           "A FILE that does not exist yet opens empty and is created by the first save.\n"
           "Settings live in $XDG_CONFIG_HOME/Vellix (by default ~/.config/Vellix).\n";
}
