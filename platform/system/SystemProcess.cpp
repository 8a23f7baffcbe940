/*
 * Finds the running program through /proc/self/exe. SystemProgramDirectory cuts that path at its
 * last slash. SystemStartProgramCopy spawns the same file in a new session with standard input
 * from /dev/null. SystemProcessRunning polls that child without blocking and reaps it once it
 * ends.
 */
#include "platform/system/SystemProcess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

bool SystemProgramDirectory(char* out, int size)
{
    if (size < 2)
        return false;
    // readlink adds no terminator, and a length that fills the buffer may be cut short, so both
    // cases fail. "/opt/app/bin/prog" gives "/opt/app/bin", and "/prog" gives "/".
    ssize_t length = readlink("/proc/self/exe", out, size - 1);
    if (length <= 0 || length >= size - 1)
        return false;
    out[length] = 0;
    char* slash = strrchr(out, '/');
    if (!slash)
        return false;
    if (slash == out)
        slash[1] = 0;
    else
        *slash = 0;
    return true;
}

int SystemStartProgramCopy(const char* const* arguments)
{
    char program[4096];
    ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof(program)) - 1)
        return -1;
    program[length] = 0;
    std::vector<char*> argv{program};
    for (const char* const* at = arguments; *at; ++at)
        argv.push_back(const_cast<char*>(*at));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    extern char** environ;
    pid_t pid = -1;
    // posix_spawn answers an error number rather than -1, and pid is valid only when it answers 0.
    int failed = posix_spawn(&pid, program, &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : static_cast<int>(pid);
}

bool SystemProcessRunning(int pid)
{
    if (pid <= 0)
        return false;
    int status = 0;
    pid_t result;
    // With WNOHANG, 0 means still running, the pid means it ended and is now reaped, and -1 means
    // it is not a child; only 0 gives true.
    do
        result = waitpid(pid, &status, WNOHANG);
    while (result < 0 && errno == EINTR);
    return result == 0;
}
