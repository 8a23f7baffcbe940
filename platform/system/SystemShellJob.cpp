/*
 * Runs a command line through /bin/sh with posix_spawn and hands its merged output back through a
 * non-blocking pipe. The constructor sets up the pipe, the child's descriptors and its signal
 * state. It sets m_pid and m_output only when the spawn succeeded; otherwise m_pid stays -1 and
 * the reason goes into m_error. Read drains the pipe until it reports end, HasEnded reaps the
 * shell without waiting and keeps its status, and Stop signals the process group, whose id is the
 * shell's pid.
 */
#include "platform/system/SystemShellJob.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The child starts with every signal at its default and none blocked: the
// editor's own choices (an ignored SIGPIPE, signals blocked by the window
// library) must not leak into a build.
void DefaultSignals(posix_spawnattr_t* attributes)
{
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(attributes, &all);
    posix_spawnattr_setsigmask(attributes, &none);
    // Process group 0 makes the child lead a new group whose id is its own pid, which is what lets
    // Stop reach the shell and everything it started through -m_pid.
    posix_spawnattr_setpgroup(attributes, 0);
    posix_spawnattr_setflags(attributes,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
}

// Exit code as is; for example, a shell killed by SIGKILL (9) gives 128 + 9 = 137. Any other
// status gives 255.
int StatusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return 255;
}

}  // namespace

SystemShellJob::SystemShellJob(const char* commandLine, const char* directory)
{
    int fds[2];
    // Both ends close on exec. The copies on 1 and 2 made by dup2 do not keep that flag, so only
    // they stay open in the shell.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        snprintf(m_error, sizeof(m_error), "%s", strerror(errno));
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    if (directory && directory[0])
        posix_spawn_file_actions_addchdir_np(&actions, directory);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    DefaultSignals(&attributes);

    const char* argv[] = {"sh", "-c", commandLine, nullptr};
    pid_t child = 0;
    int failed =
        posix_spawn(&child, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go, or Read would never see the end of output while the editor
    // still held a writer.
    close(fds[1]);
    if (failed != 0) {
        snprintf(m_error, sizeof(m_error), "%s", strerror(failed));
        close(fds[0]);
        return;
    }
    // Without O_NONBLOCK, Read would stop the frame loop until the command wrote something.
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    m_pid = child;
    m_output = fds[0];
}

SystemShellJob::~SystemShellJob()
{
    if (m_output >= 0)
        close(m_output);
    int status = 0;
    HasEnded(&status);
}

int SystemShellJob::Read(char* buffer, int size)
{
    if (m_output < 0)
        return -1;
    for (;;) {
        // A count of 0 (end of file) or any other error falls through to closing, and every later
        // call then answers -1 at once.
        ssize_t count = read(m_output, buffer, static_cast<size_t>(size));
        if (count > 0)
            return static_cast<int>(count);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        close(m_output);
        m_output = -1;
        return -1;
    }
}

bool SystemShellJob::HasEnded(int* status)
{
    if (!m_ended && m_pid > 0) {
        int waitStatus = 0;
        // With WNOHANG, an answer of 0 means the shell still runs: m_ended stays false and
        // m_status keeps its old value.
        pid_t answer = waitpid(m_pid, &waitStatus, WNOHANG);
        if (answer == m_pid) {
            m_ended = true;
            m_status = StatusOf(waitStatus);
        } else if (answer < 0 && errno == ECHILD) {
            m_ended = true;  // reaped elsewhere: nothing more to learn
            m_status = 255;
        }
    }
    *status = m_status;
    return m_ended || m_pid <= 0;
}

void SystemShellJob::Stop()
{
    int status = 0;
    if (m_pid <= 0 || HasEnded(&status))
        return;
    // The negative pid targets the whole group. The first request sends SIGTERM, and every later
    // one while it still runs sends SIGKILL.
    kill(-m_pid, ++m_stopRequests == 1 ? SIGTERM : SIGKILL);
}

void SystemIgnoreBrokenPipes()
{
    signal(SIGPIPE, SIG_IGN);
}
