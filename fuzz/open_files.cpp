// opened_files.prj: any bytes reopen what they name (relative names mean files
// of the working directory, which holds a few real files), and the list saved
// and read again reopens the same documents at the same lines.
#include "FuzzSupport.h"

#include "document/Document.h"
#include "gui/GuiManager.h"
#include "workspace/DocViewManager.h"
#include "workspace/WorkspaceSetup.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Set once in LLVMFuzzerInitialize and reused by every input; each input ends with all documents
// closed.
DocViewManager* g_manager = nullptr;

using OpenDocs = std::vector<std::pair<std::string, int>>;

// Records each document's path and cursor line in manager order. Two snapshots compare equal only
// when the same documents are open in the same order at the same lines.
OpenDocs Snapshot()
{
    OpenDocs docs;
    for (int i = 0; i < g_manager->GetDocCount(); ++i) {
        Document* document = g_manager->GetDocument(i);
        docs.emplace_back(document->GetPath(), document->m_cursorY);
    }
    return docs;
}

void CloseAll()
{
    // Closes from the last index down, so removing a document does not shift the indices still to
    // visit.
    for (int i = g_manager->GetDocCount() - 1; i >= 0; --i)
        g_manager->Close(i, false);
    // Rows are rebuilt once, after every document has closed.
    g_manager->RebuildRows();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpGui();
    std::string files = FuzzScratch() + "/files";
    // The folder and file names below contain spaces, a comma and a leading '#', so the list
    // parser meets these in real file names.
    std::filesystem::create_directories(files + "/sub dir");
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += "line " + std::to_string(i) + "\n";
    for (const char* name : {"a.txt", "b.c", "c d.txt", "sub dir/e,f.py", "#g.txt"}) {
        std::string path = files + "/" + name;
        // WriteFuzzFile takes a name relative to the scratch folder, so the scratch prefix and its
        // slash are cut off: scratch/files/a.txt becomes files/a.txt.
        WriteFuzzFile(path.substr(FuzzScratch().size() + 1).c_str(),
                      reinterpret_cast<const uint8_t*>(lines.data()), lines.size());
    }
    // Relative names in a fuzzed list resolve against this folder of real files.
    if (chdir(files.c_str()) != 0)
        FuzzFailure("cannot enter the files folder");
    GuiManager* gui = new GuiManager;
    gui->BuildWidgetTree();
    std::string home = FuzzScratch() + "/home";
    g_manager = InstallDocViewManager(home.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The list is written into home, the folder given to InstallDocViewManager.
    WriteFuzzFile("home/opened_files.prj", data, size);
    g_manager->LoadOpenFilesList();
    OpenDocs first = Snapshot();
    // The current document index must also survive the save and reload.
    int current = g_manager->m_currentDoc;
    if (!g_manager->SaveOpenFilesList())
        FuzzFailure("the list could not be saved");
    // Closes everything, so the second load starts empty and its snapshot shows only what the
    // saved list reopens.
    CloseAll();
    g_manager->LoadOpenFilesList();
    if (Snapshot() != first || g_manager->m_currentDoc != current)
        FuzzFailure("the saved list reopens other documents or lines");
    CloseAll();
    return 0;
}
