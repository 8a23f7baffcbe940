/*
 * Builds and runs the external file chooser as a child program. BuildChooserCommand picks the
 * program (the environment's override first, then zenity, then kdialog) and fills a
 * ChooserCommand, which frees its heap-copied arguments when destroyed. RunFileChooser runs that
 * vector and waits, reading at most 1 << 20 bytes of output, then splits the output into one path
 * per line. FileChooserAvailable makes the same choice without building anything.
 */
#include "workspace/FileChooser.h"

#include "core/StringHelpers.h"
#include "platform/system/SystemChildProcess.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int kMaxChooserOutput = 1 << 20;

// The directory with one trailing "/", so that the chooser opens in it rather than selecting it.
std::string DirectoryWithSlash(const char* directory)
{
    std::string text(directory ? directory : "");
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

std::string Title(ChooserKind kind, const char* directory)
{
    // Example: Open with "/home" gives "Open - [/home]", and a null directory gives "Open - []".
    return std::string(kind == ChooserKind::Open ? "Open - [" : "Save - [") + (directory ? directory : "") +
           "]";
}

void BuildZenity(ChooserKind kind, const char* directory, ChooserCommand* command)
{
    command->Add("zenity");
    command->Add("--file-selection");
    if (kind == ChooserKind::Open) {
        command->Add("--multiple");
        // A newline separator makes zenity's output match SplitChooserOutput, which splits on
        // newlines. Multiple selection is asked for only when opening.
        command->Add("--separator=\n");
    } else {
        command->Add("--save");
    }
    if (directory && directory[0])
        command->Add(("--filename=" + DirectoryWithSlash(directory)).c_str());
    command->Add(("--title=" + Title(kind, directory)).c_str());
}

void BuildKdialog(ChooserKind kind, const char* directory, ChooserCommand* command)
{
    command->Add("kdialog");
    command->Add("--title");
    command->Add(Title(kind, directory).c_str());
    command->Add(kind == ChooserKind::Open ? "--getopenfilename" : "--getsavefilename");
    // The start location is passed positionally, so one is always given: "." when there is no
    // directory.
    command->Add(directory && directory[0] ? DirectoryWithSlash(directory).c_str() : ".");
    if (kind == ChooserKind::Open) {
        command->Add("--multiple");
        command->Add("--separate-output");
    }
}

}  // namespace

ChooserCommand::~ChooserCommand()
{
    for (int i = 0; i < m_count; ++i)
        free(const_cast<char*>(m_args[i]));
}

void ChooserCommand::Add(const char* arg)
{
    // Arguments past kMaxArgs are dropped without notice. The extra last slot of m_args stays
    // null, which keeps Argv null-terminated.
    if (m_count < kMaxArgs)
        m_args[m_count++] = NewStr(arg);
}

bool BuildChooserCommand(ChooserKind kind, const char* directory, ChooserCommand* command)
{
    const char* program = getenv("VELLIX_FILE_DIALOG");
    // "none" turns choosers off even where zenity or kdialog exist. An empty value counts as
    // unset.
    if (program && strcmp(program, "none") == 0)
        return false;
    if (program && program[0]) {
        command->Add(program);
        command->Add(kind == ChooserKind::Open ? "open" : "save");
        command->Add(directory ? directory : "");
        return true;
    }
    if (SystemProgramAvailable("zenity")) {
        BuildZenity(kind, directory, command);
        return true;
    }
    if (SystemProgramAvailable("kdialog")) {
        BuildKdialog(kind, directory, command);
        return true;
    }
    return false;
}

bool FileChooserAvailable()
{
    const char* program = getenv("VELLIX_FILE_DIALOG");
    if (program && strcmp(program, "none") == 0)
        return false;
    return (program && program[0]) || SystemProgramAvailable("zenity") || SystemProgramAvailable("kdialog");
}

void SplitChooserOutput(const char* output, LinkedList<char*>* chosen)
{
    const char* at = output;
    while (*at) {
        const char* end = strchr(at, '\n');
        int length = end ? static_cast<int>(end - at) : static_cast<int>(strlen(at));
        // A carriage return before the newline is stripped, so "a\r\nb" gives "a" and "b". Empty
        // lines add nothing.
        if (length > 0 && at[length - 1] == '\r')
            --length;
        if (length > 0)
            chosen->PutDataAtEnd(NewStrN(at, length));
        // Steps past the newline, or onto the terminator after the last line, which ends the loop.
        at += end ? end - at + 1 : strlen(at);
    }
}

bool RunFileChooser(ChooserKind kind, const char* directory, LinkedList<char*>* chosen)
{
    ChooserCommand command;
    if (!BuildChooserCommand(kind, directory, &command))
        return false;
    char* output = nullptr;
    int status = SystemRunProgram(command.Argv(), &output, kMaxChooserOutput);
    // Success is judged by growth of the list, so entries already in `chosen` do not count. A
    // nonzero exit status adds nothing.
    int before = chosen->Size();
    if (status == 0 && output)
        SplitChooserOutput(output, chosen);
    free(output);
    return chosen->Size() > before;
}
