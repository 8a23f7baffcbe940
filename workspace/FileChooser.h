#pragma once
// The system's file chooser, run as a child program: the program named by
// VELLIX_FILE_DIALOG (called with "open" or "save" and the initial directory;
// it prints the chosen paths, one a line), else zenity, else kdialog. Without
// any of them, or with VELLIX_FILE_DIALOG=none, the caller asks on the command
// line instead.
#include "core/LinkedList.h"

enum class ChooserKind { Open, Save };

// The argument vector of one chooser run; the strings are heap copies.
class ChooserCommand {
public:
    static constexpr int kMaxArgs = 12;

    ChooserCommand() = default;
    ~ChooserCommand();
    ChooserCommand(const ChooserCommand&) = delete;
    ChooserCommand& operator=(const ChooserCommand&) = delete;

    void Add(const char* arg);
    // Null-terminated, for the system layer.
    const char* const* Argv() const { return m_args; }
    int Count() const { return m_count; }

private:
    const char* m_args[kMaxArgs + 1] = {};
    int m_count = 0;
};

// Fills the command for the chooser that is available; false when there is none.
// directory may be empty (the chooser's own default).
bool BuildChooserCommand(ChooserKind kind, const char* directory, ChooserCommand* command);
bool FileChooserAvailable();

// Runs the chooser and waits; appends each chosen path (heap strings) to
// `chosen`. False when no chooser could run or nothing was chosen.
bool RunFileChooser(ChooserKind kind, const char* directory, LinkedList<char*>* chosen);

// Splits chooser output into its non-empty lines, appended as heap strings.
void SplitChooserOutput(const char* output, LinkedList<char*>* chosen);
