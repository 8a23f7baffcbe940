#pragma once
// The shell command lines that scripts run in the background (editor.system).
// Each frame the output that arrived is split into lines and handed to the
// command's listener as it comes; when a command ends, its listener hears the
// exit status and is deleted. The frame never waits for a command.
#include "core/LinkedList.h"

#include <string>

class SystemShellJob;

class ShellCommandListener {
public:
    virtual ~ShellCommandListener() = default;
    // One line of output, without its line break (a CR before it is dropped too).
    virtual void OnOutputLine(const char* line) = 0;
    // The command has ended and all its output was delivered.
    virtual void OnEnded(int status) = 0;
};

class ShellCommands {
public:
    // Bytes read from one command per frame, so a flood of output cannot stall a frame.
    static constexpr int kReadBudget = 64 * 1024;
    // A line that grows past this without a line break is delivered in pieces.
    static constexpr int kMaxLine = 16 * 1024;

    ShellCommands() = default;
    // Running commands are asked to stop; their listeners are deleted unheard.
    ~ShellCommands();
    ShellCommands(const ShellCommands&) = delete;
    ShellCommands& operator=(const ShellCommands&) = delete;

    // Runs "/bin/sh -c commandLine" in directory (null: the current one). The
    // listener is owned from here on. Answers a number > 0 for the command, or
    // -1 when the shell could not be started (*error then holds the reason and
    // the listener is deleted).
    int Start(const char* commandLine, const char* directory, ShellCommandListener* listener,
              std::string* error);
    // Delivers the output that arrived and the ends of the commands that ended.
    // Answers whether any line was delivered.
    bool Advance();
    // Asks every running command to stop (a second call ends them at once).
    // Answers how many were running.
    int StopAll();
    int RunningCount() const { return m_commands.Size(); }

private:
    struct Running {
        int id;
        SystemShellJob* job;
        ShellCommandListener* listener;
        std::string pending;
    };
    // Answers whether the command has ended and was delivered completely.
    bool AdvanceOne(Running* command, bool* delivered);
    void DeliverLines(Running* command, bool flushAll, bool* delivered);

    LinkedList<Running*> m_commands;
    int m_nextId = 1;
};

// The process's running commands.
ShellCommands& GetShellCommands();
