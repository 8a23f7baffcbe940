// Process entry of Vellix: reads the command line, hands its files to a running
// instance, or starts the application in the folder it was started from.
#include "app/Application.h"
#include "app/CommandLineArguments.h"
#include "core/Version.h"
#include "platform/FileHelpers.h"
#include "platform/SingleInstance.h"
#include "platform/SystemReporting.h"
#include "platform/WindowManager.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Hands every named file to a running instance. True when one took them, with
// the exit code in *exitCode; false when this process is to be the instance.
bool HandOverFiles(const CommandLineArguments& arguments, int* exitCode)
{
    for (size_t i = 0; i < arguments.files.size(); ++i) {
        const char* path = arguments.files[i].path.c_str();
        int answer = 0;
        HandOver handOver = HandOverToRunningInstance(path, &answer);
        if (handOver == HandOver::NoInstance && i == 0)
            return false;
        // A running instance that does not answer still holds the session:
        // a second instance would open the same files.
        if (handOver != HandOver::Done) {
            fprintf(stderr, "Vellix: the running instance did not take '%s'\n", path);
            *exitCode = 1;
            return true;
        }
        *exitCode = answer;
    }
    return !arguments.files.empty();
}

}  // namespace

int main(int argc, char** argv)
{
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
    // Message boxes shown during start-up ask it for their owner.
    g_windowManager = new WindowManager;
    return ApplicationMain(arguments);
}
