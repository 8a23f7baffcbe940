/*
 * Runs a program found on PATH or by path through posix_spawnp, with standard input from /dev/null
 * and standard output collected through a pipe, and checks whether a program can be found without
 * running it. SystemRunProgram opens the pipe, spawns, reads the pipe to end of file in ReadAll
 * and only then waits in WaitForChild, so a child that writes a lot is never stuck on a full pipe
 * while the parent waits for it.
 */
#include "platform/system/SystemChildProcess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Reads the pipe to its end, keeping at most maxOutput bytes.
char* ReadAll(int fd, int maxOutput)
{
    std::string kept;
    char buffer[4096];
    for (;;) {
        ssize_t count = read(fd, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        // Once maxOutput bytes are kept, room is 0 and later reads are still made but dropped:
        // with maxOutput 10, reads of 8 and 8 bytes keep 8 and then 2.
        size_t room = maxOutput > static_cast<int>(kept.size()) ? maxOutput - kept.size() : 0;
        kept.append(buffer, static_cast<size_t>(count) < room ? static_cast<size_t>(count) : room);
    }
    char* text = static_cast<char*>(malloc(kept.size() + 1));
    memcpy(text, kept.data(), kept.size());
    text[kept.size()] = 0;
    return text;
}

int WaitForChild(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A child ended by a signal has no exit status and gives -1, the same as a failed waitpid.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int SystemRunProgram(const char* const* argv, char** output, int maxOutput)
{
    *output = nullptr;
    if (!argv || !argv[0])
        return -1;
    int fds[2];
    // O_CLOEXEC keeps both ends out of the child; only the copy that dup2 makes on descriptor 1
    // survives exec, because dup2 clears close-on-exec on the copy.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t child = 0;
    int failed = posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must close before reading, or the read never sees end of file while
    // this process still holds it.
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        return -1;
    }
    char* text = ReadAll(fds[0], maxOutput);
    close(fds[0]);
    int status = WaitForChild(child);
    if (status < 0) {
        free(text);
        return -1;
    }
    *output = text;
    return status;
}

bool SystemProgramAvailable(const char* name)
{
    if (!name || !name[0])
        return false;
    if (strchr(name, '/'))
        return access(name, X_OK) == 0;
    const char* path = getenv("PATH");
    if (!path)
        return false;
    std::string directories(path);
    size_t start = 0;
    // The <= lets an empty last component count: "/bin:" yields "/bin" and then "", and an empty
    // component stands for the current directory.
    while (start <= directories.size()) {
        size_t end = directories.find(':', start);
        if (end == std::string::npos)
            end = directories.size();
        std::string directory = directories.substr(start, end - start);
        std::string candidate = (directory.empty() ? std::string(".") : directory) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}
