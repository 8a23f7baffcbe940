#pragma once
// Opens the files named on a command line, this process's own or those a later
// start hands over, at the place given with each, and answers the callers that
// wait (--wait) once their documents are closed.
#include "platform/SingleInstance.h"

#include <string>
#include <vector>

class CommandLineFiles : public HandOverTarget {
public:
    // Opens the file, or makes a new document for a name that does not exist
    // yet, makes it current and puts the cursor on the line (from 1) and the
    // column (characters from 1); 0 leaves the cursor where it is. Answers the
    // document's path, empty when nothing was opened.
    // With mayLoadInBackground a large file may go on loading from the frame
    // loop; the answer is then empty, and the cursor goes to its place once the
    // document is loaded.
    static std::string OpenAt(const char* path, int line, int column, bool mayLoadInBackground = false);
    // Puts the cursor of the document at `index` on the line (from 1) and the
    // column (characters from 1); 0 leaves it where it is.
    static void GoToPlace(int index, int line, int column);

    // HandOverTarget. A large file loads from the frame loop: the cursor goes
    // to its place and the wait begins once it is loaded; a load that fails
    // or is cancelled lets the waiting caller go at once, with the answer
    // kHandOverNotOpened.
    void OpenHandedOver(const HandOverFile& file, int waitConnection) override;
    void AdvanceWaits() override;

    // Callers still waiting.
    int WaitCount() const { return static_cast<int>(m_waits.size()); }

private:
    struct Wait {
        std::string path;
        int connection;
    };
    std::vector<Wait> m_waits;
};

// The one instance, installed as the window's hand-over target by InstallCommandLineFiles.
extern CommandLineFiles* g_commandLineFiles;
void InstallCommandLineFiles();
