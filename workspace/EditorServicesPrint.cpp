/*
 * Starts, feeds and follows print jobs for the documents. StartPrintJob gathers the font, tab size
 * and output path into PrintOptions before starting the platform job. EndPrintJob closes the job
 * and announces it, and AdvancePrintStatus then polls its progress every frame. g_shownPage holds
 * the last announced page count; it is reset by EndPrintJob and on completion, so each page is
 * announced once per job.
 */
#include "workspace/EditorServices.h"

#include "app/MainLoop.h"
#include "core/StringHelpers.h"
#include "platform/ConfigFile.h"
#include "platform/FileHelpers.h"
#include "platform/Paths.h"
#include "platform/PrintJob.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Where "Print to PDF" writes: the environment's VELLIX_PRINT_TO_FILE, else the
// setting "PrintToFile"; empty means the default printer. A relative path means
// the folder the editor was started in.
std::string PrintToFilePath()
{
    const char* path = getenv("VELLIX_PRINT_TO_FILE");
    if ((!path || !path[0]) && g_localSettings)
        path = g_localSettings->GetString("PrintToFile", "");
    std::string full = path ? path : "";
    // A value wrapped in double quotes loses one quote at each end; a single quote character alone
    // is kept.
    if (full.size() >= 2 && full.front() == '"' && full.back() == '"')
        full = full.substr(1, full.size() - 2);
    if (full.empty())
        return "";
    char folder[4096];
    // If the current directory cannot be read, the relative path is kept as it is.
    if (IsRelativePath(full.c_str()) && GetCwd(folder, sizeof(folder)))
        full = std::string(folder) + "/" + full;
    char* normal = NewStr(full.c_str());
    NormalisePath(normal);
    full = normal;
    free(normal);
    return full;
}

int g_shownPage = -1;

}  // namespace

const char* EditorServices::StartPrintJob(const char* documentName, int tabSize)
{
    PrintOptions options;
    if (g_localSettings) {
        options.fontFamily = g_localSettings->GetString("MainFontName", "Monospace");
        options.fontPoints = g_localSettings->GetInt("MainFontSize", 10);
    }
    // Sizes outside 4 to 72 points, such as a stored 0 or 100, fall back to 10.
    if (options.fontPoints < 4 || options.fontPoints > 72)
        options.fontPoints = 10;
    options.tabSize = tabSize;
    options.outputPath = PrintToFilePath();
    SetPrintOptions(options);
    int code = ::StartPrintJob(documentName);
    // Null means the job started; otherwise the caller gets the error's text.
    return code == PrintNoError ? nullptr : PrintErrorText(code);
}

void EditorServices::PrintText(const char* text, int length)
{
    ::PrintText(text, length);
}

bool EditorServices::EndPrintJob()
{
    g_shownPage = -1;
    ::EndPrintJob();
    ShowMessage("Printing...");
    return false;
}

void AdvancePrintStatus()
{
    PrintProgress progress = GetPrintProgress(true);
    DocumentServices* services = GetDocumentServices();
    char text[1024];
    if (progress.finished) {
        g_shownPage = -1;
        if (progress.result == PrintNoError) {
            services->ShowMessage("Print job sent");
        } else {
            if (progress.detail.empty())
                snprintf(text, sizeof(text), "Print error: %s", PrintErrorText(progress.result));
            else
                snprintf(text, sizeof(text), "Print error: %s (%s)", PrintErrorText(progress.result),
                         progress.detail.c_str());
            services->ShowError(text);
        }
        RequestRender();
        return;
    }
    // Only a change in pagesDone produces a message and a render request.
    if (progress.running && progress.pageCount > 0 && progress.pagesDone != g_shownPage) {
        g_shownPage = progress.pagesDone;
        // The page shown is pagesDone + 1, capped at pageCount: 2 of 5 done shows "page 3 of 5",
        // and 5 of 5 shows "page 5 of 5".
        int page = progress.pagesDone < progress.pageCount ? progress.pagesDone + 1 : progress.pageCount;
        snprintf(text, sizeof(text), "Printing page %d of %d...", page, progress.pageCount);
        services->ShowMessage(text);
        RequestRender();
    }
}
