// Process entry of Vellix: hands a command-line file to a running instance, or
// starts the application from the program's folder.
#include "app/Application.h"
#include "app/CommandLinePath.h"
#include "platform/FileHelpers.h"
#include "platform/ProgramDirectory.h"
#include "platform/SingleInstance.h"
#include "platform/SystemReporting.h"
#include "platform/WindowManager.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    InstallSystemReporting();
    char startDirectory[4096];
    if (!GetCwd(startDirectory, sizeof(startDirectory)))
        startDirectory[0] = 0;
    // A relative path means the caller's directory, so it is made absolute
    // before the working directory changes.
    char* path = CommandLinePath(argc, argv, startDirectory);
    if (path) {
        int answer = 0;
        if (HandOverToRunningInstance(path, &answer)) {
            free(path);
            return answer;
        }
    }
    // Message boxes shown during start-up ask it for their owner.
    g_windowManager = new WindowManager;

    char programDirectory[4096];
    if (GetProgramDirectory(programDirectory, sizeof(programDirectory)))
        ChDir(programDirectory);

    int exitCode = ApplicationMain(path);
    free(path);
    return exitCode;
}
