// Process entry of Vellix: reads the command line, hands its files to a running
// instance, or starts the application in the folder it was started from.
#include "app/Application.h"
#include "app/CommandLineArguments.h"
#include "core/StartUp.h"
#include "core/Version.h"
#include "platform/FileHelpers.h"
#include "platform/SingleInstance.h"
#include "platform/SystemReporting.h"
#include "platform/WindowManager.h"
#include "platform/system/SystemProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Hands every named file, with its place, to a running instance. True when one
// took them, with the exit code in *exitCode; false when this process is to be
// the instance. With --wait, returns once the instance has answered for every
// document (closed, or not opened after all: exit code 1) or has gone.
bool HandOverFiles(const CommandLineArguments& arguments, int* exitCode)
{
    std::vector<std::pair<int, const char*>> waits;  // connection, path
    bool failed = false;
    for (size_t i = 0; i < arguments.files.size() && !failed; ++i) {
        const FileArgument& argument = arguments.files[i];
        HandOverFile file;
        file.path = argument.path.c_str();
        file.line = argument.line;
        file.column = argument.column;
        file.wait = arguments.wait;
        int answer = 0;
        int waitConnection = -1;
        HandOver handOver = HandOverToRunningInstance(file, &answer, &waitConnection);
        if (handOver == HandOver::NoInstance && i == 0)
            return false;
        // A running instance that does not answer still holds the session:
        // a second instance would open the same files.
        if (handOver != HandOver::Done) {
            fprintf(stderr, "Vellix: the running instance did not take '%s'\n", file.path);
            *exitCode = 1;
            failed = true;
        } else {
            *exitCode = answer;
            if (waitConnection >= 0)
                waits.emplace_back(waitConnection, file.path);
        }
    }
    // A file that was not opened after all (its load was cancelled or failed)
    // is no edit: the caller is told, so that a commit waiting on it stops.
    for (const auto& [connection, path] : waits) {
        if (WaitForHandOverAnswer(connection) == kHandOverNotOpened) {
            fprintf(stderr, "Vellix: '%s' was not opened\n", path);
            *exitCode = 1;
        }
    }
    return !arguments.files.empty();
}

// --wait without a running instance: the editor starts as a process of its
// own, so that this call can end when the documents are closed while the
// editor goes on; the files are handed over to it once it listens. False when
// it cannot be started (this process then becomes the editor).
bool StartInstanceAndWait(const CommandLineArguments& arguments, int* exitCode)
{
    const char* const noArguments[] = {nullptr};
    int instance = SystemStartProgramCopy(noArguments);
    if (instance < 0)
        return false;
    while (SystemProcessRunning(instance)) {
        // Only once it listens: a socket found bound but not yet listening would
        // be taken for a stale one and removed.
        if (InstanceListening() && HandOverFiles(arguments, exitCode))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    fprintf(stderr, "Vellix: the editor ended before it opened the files\n");
    *exitCode = 1;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    TraceStartStep("main");
    InstallSystemReporting();
    char startDirectory[4096];
    if (!GetCwd(startDirectory, sizeof(startDirectory)))
        startDirectory[0] = 0;
    // A relative path means the caller's directory: made absolute here, it
    // means the same to a running instance that takes it over.
    CommandLineArguments arguments = ParseCommandLine(argc, argv, startDirectory, FileExists);
    switch (arguments.action) {
    case CommandLineArguments::ShowHelp:
        fputs(CommandLineUsage(), stdout);
        return 0;
    case CommandLineArguments::ShowVersion:
        printf("%s\n", ProgramNameAndVersion());
        return 0;
    case CommandLineArguments::Fail:
        fprintf(stderr, "%s\n", arguments.error.c_str());
        return 2;
    case CommandLineArguments::Run:
        break;
    }
    int exitCode = 0;
    if (!arguments.newInstance && !arguments.readStdin && HandOverFiles(arguments, &exitCode))
        return exitCode;
    if (arguments.wait && !arguments.newInstance && !arguments.readStdin && !arguments.files.empty() &&
        StartInstanceAndWait(arguments, &exitCode))
        return exitCode;
    // Message boxes shown during start-up ask it for their owner.
    TraceStartStep("hand-over check");
    g_windowManager = new WindowManager;
    return ApplicationMain(arguments);
}
