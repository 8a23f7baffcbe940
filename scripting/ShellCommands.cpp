/*
 * Keeps the list of running shell jobs. On each Advance it reads each job's output up to a budget,
 * cuts it into lines for the job's listener, and retires a job once it has ended and its pipe is
 * empty. Bytes without a line break wait in the command's pending buffer between calls. A
 * command's job and listener are deleted when the command is retired or when the list is
 * destroyed.
 */
#include "scripting/ShellCommands.h"

#include "platform/system/SystemShellJob.h"

ShellCommands::~ShellCommands()
{
    while (m_commands.Size() > 0) {
        Running* command = m_commands.GetData(0);
        m_commands.RemoveData(0);
        command->job->Stop();
        delete command->job;
        delete command->listener;
        delete command;
    }
}

int ShellCommands::Start(const char* commandLine, const char* directory, ShellCommandListener* listener,
                         std::string* error)
{
    SystemShellJob* job = new SystemShellJob(commandLine, directory);
    if (!job->IsStarted()) {
        if (error)
            *error = job->GetError();
        delete job;
        delete listener;
        return -1;
    }
    // Ids start at 1 and grow by one for each started command; a failed start uses no id.
    Running* command = new Running{m_nextId++, job, listener, std::string()};
    m_commands.PutDataAtEnd(command);
    return command->id;
}

bool ShellCommands::Advance()
{
    bool delivered = false;
    // Listeners may start or stop commands while they hear from theirs, so the
    // list is walked by position and an ended command leaves it before its
    // listener hears the end.
    for (int i = 0; i < m_commands.Size();) {
        Running* command = m_commands.GetData(i);
        if (!AdvanceOne(command, &delivered)) {
            ++i;
            continue;
        }
        m_commands.RemoveData(i);
        int status = 0;
        // HasEnded is asked again here only for the exit status; AdvanceOne already saw the end.
        command->job->HasEnded(&status);
        delete command->job;
        command->listener->OnEnded(status);
        delete command->listener;
        delete command;
    }
    return delivered;
}

bool ShellCommands::AdvanceOne(Running* command, bool* delivered)
{
    int status = 0;
    // Asked before reading: whatever the shell wrote before it ended is in the
    // pipe by now, so an empty pipe after this means everything was read.
    bool ended = command->job->HasEnded(&status);
    char buffer[4096];
    int budget = kReadBudget;
    bool drained = false;
    // Lines are delivered after every read, so pending stays short. The loop stops once the budget
    // is spent, which one read can overshoot by less than the buffer size.
    while (budget > 0) {
        int count = command->job->Read(buffer, sizeof(buffer));
        if (count <= 0) {
            drained = true;
            break;
        }
        command->pending.append(buffer, count);
        budget -= count;
        DeliverLines(command, false, delivered);
    }
    // An ended job whose budget ran out before the pipe was empty stays in the list until a later
    // call drains it.
    bool finished = ended && drained;
    if (finished)
        DeliverLines(command, true, delivered);
    return finished;
}

void ShellCommands::DeliverLines(Running* command, bool flushAll, bool* delivered)
{
    std::string& pending = command->pending;
    size_t start = 0;
    for (;;) {
        size_t end = pending.find('\n', start);
        // Example: 20000 bytes with no '\n' yield a 16384-byte piece at once; the remaining 3616
        // bytes wait for more output or for the final flush.
        if (end == std::string::npos && pending.size() - start >= static_cast<size_t>(kMaxLine))
            end = start + kMaxLine;
        if (end == std::string::npos && flushAll && start < pending.size())
            end = pending.size();
        if (end == std::string::npos)
            break;
        std::string line = pending.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only a real '\n' is skipped; a piece cut at kMaxLine continues at the very next byte.
        start = end < pending.size() && pending[end] == '\n' ? end + 1 : end;
        command->listener->OnOutputLine(line.c_str());
        *delivered = true;
    }
    // The consumed lines are erased in one step at the end rather than one by one.
    pending.erase(0, start);
}

int ShellCommands::StopAll()
{
    for (int i = 0; i < m_commands.Size(); ++i)
        m_commands.GetData(i)->job->Stop();
    return m_commands.Size();
}

ShellCommands& GetShellCommands()
{
    static ShellCommands commands;
    return commands;
}
