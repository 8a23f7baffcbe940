#pragma once
// A shell command line running in the background: "/bin/sh -c LINE" in its own
// process group, standard input from /dev/null, standard output and standard
// error into one pipe that the caller reads without waiting. Nothing here ever
// blocks, so the frame loop keeps turning while the command runs.

class SystemShellJob {
public:
    // Starts the command line in `directory` (null: the current directory).
    // IsStarted() tells whether the shell could be started.
    SystemShellJob(const char* commandLine, const char* directory);
    // Closes the pipe and reaps the shell when it has ended; a job still running
    // is left to run (Stop it first to end it).
    ~SystemShellJob();
    SystemShellJob(const SystemShellJob&) = delete;
    SystemShellJob& operator=(const SystemShellJob&) = delete;

    bool IsStarted() const { return m_pid > 0; }
    // The reason the shell could not be started (the system's text), or "".
    const char* GetError() const { return m_error; }

    // Copies up to `size` bytes that the command has written since the last call
    // into buffer, without waiting. Answers the count, 0 when nothing is waiting
    // now, -1 when the output has ended (every writer closed it).
    int Read(char* buffer, int size);
    // Whether the shell has ended; *status then holds its exit status (0 … 255),
    // or 128 + the signal number when a signal ended it, as shells report it.
    bool HasEnded(int* status);
    // Asks the whole process group to end (SIGTERM); a second call, while it
    // still runs, ends it at once (SIGKILL).
    void Stop();

private:
    int m_pid = -1;
    int m_output = -1;
    bool m_ended = false;
    int m_status = 0;
    int m_stopRequests = 0;
    char m_error[128] = {};
};

// Writing to a pipe whose reader has gone fails with an error instead of ending
// the process (scripts talk to child processes through pipes).
void SystemIgnoreBrokenPipes();
