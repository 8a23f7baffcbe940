/*
 * Appends lines to the results view found by the name "PythonOutput" and shows that view on
 * request. LinkedFile finds a file position in a line, resolves a relative name against the given
 * directory, and normalises the result. AppendScriptOutput keeps the cursor following new output
 * only while it already sat on the last line.
 */
#include "scripting/ScriptOutput.h"

#include "app/MainLoop.h"
#include "gui/ContainerTabbed.h"
#include "gui/GuiManager.h"
#include "platform/FileHelpers.h"
#include "platform/Paths.h"
#include "scripting/MessageLocation.h"
#include "workspace/ResultsView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The full path of the file the line points at, when it exists; else "".
std::string LinkedFile(const char* text, const char* directory, int* line)
{
    MessageLocation location;
    if (!FindMessageLocation(text, &location))
        return std::string();
    std::string path = location.file;
    if (IsRelativePath(path.c_str())) {
        char current[4096];
        if (!directory || !directory[0])
            directory = GetCwd(current, sizeof(current)) ? current : ".";
        path = std::string(directory) + "/" + path;
    }
    std::string normalised = path;
    NormalisePath(normalised.data());
    // NormalisePath rewrites the buffer in place and may shorten it, so the string is cut back at
    // the first NUL.
    normalised.resize(strlen(normalised.c_str()));
    if (!FileExists(normalised.c_str()) || IsDirectory(normalised.c_str()))
        return std::string();
    *line = location.line;
    return normalised;
}

}  // namespace

ResultsView* GetScriptOutputView()
{
    return g_guiManager ? dynamic_cast<ResultsView*>(g_guiManager->FindByName("PythonOutput")) : nullptr;
}

void AppendScriptOutput(const char* text, const char* directory)
{
    ResultsView* view = GetScriptOutputView();
    if (!view) {
        fprintf(stderr, "PythonOutput: %s\n", text);
        return;
    }
    // Decided before appending, because after the new line is added the old last line is no longer
    // the last.
    bool following = !view->m_selecting && view->m_cursorLine == view->LineCount() - 1;
    int line = 0;
    std::string file = LinkedFile(text, directory, &line);
    view->AppendLine(text, file.empty() ? nullptr : file.c_str(), file.empty() ? -1 : line);
    if (following)
        view->SetCursor(0, view->LineCount() - 1, false);
    RequestRender();
}

void RevealScriptOutput(bool focus)
{
    ResultsView* view = GetScriptOutputView();
    if (!view)
        return;
    if (focus) {
        g_guiManager->RevealAndFocus(view);
        return;
    }
    // Climbs the owner chain up to the manager, marking each window visible and switching any
    // tabbed owner to the page that holds it.
    for (GuiWindow* w = view; w && w != g_guiManager; w = w->m_owner) {
        w->m_hiddenState = GuiWindow::Visible;
        if (auto* tabs = dynamic_cast<ContainerTabbed*>(w->m_owner))
            tabs->ShowPageOf(w);
    }
}
