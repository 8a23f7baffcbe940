/*
 * Runs one print job at a time. StartPrintJob copies the options under `g_lock` and opens a `Job`.
 * PrintText appends lines while the state is Open. EndPrintJob stamps the date, sets the state to
 * Running and hands the `Job` to a background thread. That thread, RunJob, renders the lines into
 * a PDF, either straight at the output path or in a temporary folder that is then sent to the
 * printer and removed. Finish records the result in `g_progress` and returns the state to None;
 * GetPrintProgress copies the progress out for the GUI thread, and WaitForPrintJob polls until the
 * state leaves Running.
 */
#include "platform/PrintJob.h"

#include "platform/NamedLock.h"
#include "platform/PrintLayout.h"
#include "platform/Thread.h"
#include "platform/system/SystemPrinter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// None lets StartPrintJob open a job, Open lets PrintText collect lines, and Running means the
// background thread owns the job; StartPrintJob refuses anything but None.
enum class JobState { None, Open, Running };

// Filled by the caller's thread while Open, then handed to RunJob, which deletes it when the job
// ends.
struct Job {
    PrintOptions options;
    std::string documentName;
    std::string printer;  // empty when printing to a file
    // Set once by EndPrintJob, so every page header shows the same time.
    std::string date;
    std::vector<std::string> lines;
};

NamedLock g_lock;
PrintOptions g_options;
// Atomic because PrintText and EndPrintJob read it without taking the lock.
std::atomic<JobState> g_state{JobState::None};
Job* g_job = nullptr;
PrintProgress g_progress;

void SetProgress(int pagesDone, int pageCount)
{
    g_lock.Enter("PrintJob::SetProgress");
    g_progress.pagesDone = pagesDone;
    g_progress.pageCount = pageCount;
    g_lock.Leave();
}

// The only place that sets the state back to None, so a new job can start only after the result is
// stored; a null detail is stored as empty, and `finished` stays set until a GetPrintProgress call
// takes it.
void Finish(int result, const char* detail)
{
    g_lock.Enter("PrintJob::Finish");
    g_progress.running = false;
    g_progress.finished = true;
    g_progress.result = result;
    g_progress.detail = detail ? detail : "";
    g_state = JobState::None;
    g_lock.Leave();
}

// Local time to the minute, as year-month-day hour:minute.
std::string Today()
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char text[32];
    strftime(text, sizeof(text), "%Y-%m-%d %H:%M", &local);
    return text;
}

// The header: the document's name on the left, the date and page number on the
// right; a name too long for the row loses its beginning.
void DrawHeader(SystemPdfDocument& pdf, const PrintGeometry& geometry, const Job& job, int page, int pages)
{
    char right[96];
    snprintf(right, sizeof(right), "%s   Page %d/%d", job.date.c_str(), page, pages);
    int rightCells = 0;
    for (const char* c = right; *c; ++c)
        ++rightCells;
    // Columns left for the name, keeping a two-column gap before the right part. For example, at
    // 80 columns with a 28-character right part, room is 50.
    int room = geometry.columns - rightCells - 2;
    std::string name = job.documentName;
    std::vector<PrintCell> cells;
    ExpandPrintLine(name.data(), static_cast<int>(name.size()), 1, &cells);
    // A name of more than `room` cells keeps only its last room-3 cells after "...", cut at a
    // cell's starting byte so no UTF-8 sequence is split. With room 50, it is cut at the start of
    // the 47th cell from the end; when room is 3 or less the name is drawn whole.
    if (room > 3 && static_cast<int>(cells.size()) > room)
        name = "..." + name.substr(cells[cells.size() - (room - 3)].byte);
    pdf.DrawText(geometry.left, geometry.headerBaseline, name.data(), static_cast<int>(name.size()));
    // The right part ends at the last column; `rightCells` counts bytes, which matches cells only
    // because this text is plain ASCII.
    pdf.DrawText(geometry.left + (geometry.columns - rightCells) * geometry.cellWidth,
                 geometry.headerBaseline, right, rightCells);
    pdf.DrawLine(geometry.left, geometry.ruleY, geometry.left + geometry.columns * geometry.cellWidth,
                 geometry.ruleY);
}

// One row of cells: runs of characters as text, boxes where the view draws them.
void DrawRow(SystemPdfDocument& pdf, const PrintGeometry& geometry, const std::string& line,
             const std::vector<PrintCell>& cells, size_t first, size_t end, double top)
{
    double baseline = top + geometry.ascent;
    std::string run;
    size_t runStart = first;
    // Draws the pending run from its first column, then moves `runStart` past the box at `at`, so
    // the next run starts after it.
    auto flush = [&](size_t at) {
        if (!run.empty())
            pdf.DrawText(geometry.left + (runStart - first) * geometry.cellWidth, baseline, run.data(),
                         static_cast<int>(run.size()));
        run.clear();
        runStart = at + 1;
    };
    for (size_t i = first; i < end; ++i) {
        const PrintCell& cell = cells[i];
        // Text and tab blanks join one run so each stretch goes out as a single DrawText call;
        // blanks become spaces.
        if (cell.kind == PrintCellKind::Text || cell.kind == PrintCellKind::Blank) {
            if (run.empty())
                runStart = i;
            if (cell.kind == PrintCellKind::Text)
                run.append(line, cell.byte, cell.length);
            else
                run.push_back(' ');
            continue;
        }
        flush(i);
        double x = geometry.left + (i - first) * geometry.cellWidth;
        // Inset by half a point so neighbouring boxes do not touch; the last argument fills the
        // box for Invalid cells and only outlines it for Control cells.
        pdf.DrawBox(x + 0.5, top + 0.5, geometry.cellWidth - 1, geometry.lineHeight - 1,
                    cell.kind == PrintCellKind::Invalid);
    }
    // Draws the run that reaches the end of the row.
    flush(end);
}

// Lays the job out into a PDF at `path`; a result code, with the reason in `detail`.
int RenderJob(const Job& job, const char* path, char* detail, int detailSize)
{
    SystemPdfDocument pdf;
    if (!pdf.Open(path, job.options.fontFamily.c_str(), job.options.fontPoints, detail, detailSize))
        return PrintCannotCreateDocument;
    const SystemPdfMetrics& metrics = pdf.GetMetrics();
    PrintGeometry geometry = ComputePrintGeometry(metrics.pageWidth, metrics.pageHeight, metrics.cellWidth,
                                                  metrics.lineHeight, metrics.ascent);
    std::vector<PrintCell> cells;
    long rows = 0;
    // A first pass only counts rows, so every header can show the total page count. For example,
    // lines of 10, 0 and 170 cells at 80 columns take 1 + 1 + 3 = 5 rows.
    for (const std::string& line : job.lines) {
        ExpandPrintLine(line.data(), static_cast<int>(line.size()), job.options.tabSize, &cells);
        rows += CountPrintRows(static_cast<int>(cells.size()), geometry.columns);
    }
    int pages = CountPrintPages(rows, geometry.rowsPerPage);
    SetProgress(0, pages);

    int page = 1;
    int row = 0;
    DrawHeader(pdf, geometry, job, page, pages);
    for (const std::string& line : job.lines) {
        ExpandPrintLine(line.data(), static_cast<int>(line.size()), job.options.tabSize, &cells);
        size_t first = 0;
        // A do-while, so an empty line still takes one (blank) row, as CountPrintRows counted it.
        do {
            // A page is ended only when another row needs room, so no empty trailing page is made;
            // the last page is ended after the loop.
            if (row == geometry.rowsPerPage) {
                if (!pdf.EndPage()) {
                    snprintf(detail, detailSize, "page %d", page);
                    return PrintCannotStartPage;
                }
                SetProgress(page, pages);
                ++page;
                row = 0;
                DrawHeader(pdf, geometry, job, page, pages);
            }
            // The row takes at most `columns` cells; the last row of a line takes what is left.
            size_t end = first + geometry.columns < cells.size() ? first + geometry.columns : cells.size();
            DrawRow(pdf, geometry, line, cells, first, end, geometry.bodyTop + row * geometry.lineHeight);
            ++row;
            first = end;
        } while (first < cells.size());
    }
    if (!pdf.EndPage()) {
        snprintf(detail, detailSize, "page %d", page);
        return PrintCannotStartPage;
    }
    SetProgress(page, pages);
    if (!pdf.Finish(detail, detailSize))
        return PrintCannotCreateDocument;
    return PrintNoError;
}

void RunJob(void* parameter)
{
    Job* job = static_cast<Job*>(parameter);
    char detail[512] = "";
    int result = PrintNoError;
    // The printer name is empty when an output path was set, and then the PDF goes straight to
    // that path.
    if (job->printer.empty()) {
        result = RenderJob(*job, job->options.outputPath.c_str(), detail, sizeof(detail));
    } else {
        char* folder = SystemMakePrintFolder();
        if (!folder) {
            snprintf(detail, sizeof(detail), "no temporary folder");
            result = PrintCannotCreateDocument;
        } else {
            std::string path = std::string(folder) + "/print.pdf";
            result = RenderJob(*job, path.c_str(), detail, sizeof(detail));
            if (result == PrintNoError &&
                !SystemSendPrintFile(job->printer.c_str(), path.c_str(), job->documentName.c_str(), detail,
                                     sizeof(detail)))
                result = PrintCannotStartJob;
            // The temporary folder is removed whether rendering or sending failed or not.
            SystemRemovePrintFolder(folder, path.c_str());
            free(folder);
        }
    }
    // The job is freed before Finish returns the state to None.
    delete job;
    Finish(result, detail);
}

}  // namespace

void SetPrintOptions(const PrintOptions& options)
{
    g_lock.Enter("PrintJob::SetPrintOptions");
    g_options = options;
    g_lock.Leave();
}

int StartPrintJob(const char* documentName)
{
    g_lock.Enter("PrintJob::StartPrintJob");
    // The busy check and the copy of the options happen under one lock, so the job uses the
    // options as they were at that moment.
    bool busy = g_state != JobState::None;
    PrintOptions options = g_options;
    g_lock.Leave();
    if (busy)
        return PrintAlreadyInProgress;
    char printer[256] = "";
    // A default printer is looked up only when no output path is set.
    if (options.outputPath.empty() && !SystemFindDefaultPrinter(printer, sizeof(printer)))
        return PrintNoDefaultPrinter;
    Job* job = new Job;
    job->options = options;
    job->documentName = documentName ? documentName : "";
    job->printer = printer;
    g_lock.Enter("PrintJob::StartPrintJob");
    g_job = job;
    g_state = JobState::Open;
    g_lock.Leave();
    return PrintNoError;
}

void PrintText(const char* text, int length)
{
    // Lines arriving when no job is open are dropped.
    if (g_state == JobState::Open && g_job)
        g_job->lines.emplace_back(text, length);
}

void PrintText(const char* text)
{
    // A null pointer gives an empty line.
    PrintText(text, text ? static_cast<int>(std::char_traits<char>::length(text)) : 0);
}

void EndPrintJob()
{
    if (g_state != JobState::Open || !g_job)
        return;
    Job* job = g_job;
    job->date = Today();
    g_lock.Enter("PrintJob::EndPrintJob");
    g_job = nullptr;
    // Progress is reset before the thread starts, so the GUI sees a running job with `pageCount` 0
    // until the layout counts the pages.
    g_state = JobState::Running;
    g_progress.running = true;
    g_progress.pagesDone = 0;
    g_progress.pageCount = 0;
    g_lock.Leave();
    // When no thread starts, the job is freed here and the failure is reported through Finish like
    // any other result.
    if (!StartThread(&RunJob, job)) {
        delete job;
        Finish(PrintCannotCreateDocument, "no thread");
    }
}

const char* PrintErrorText(int code)
{
    switch (code) {
    case PrintAlreadyInProgress:
        return "Print already in progress";
    case PrintNoDefaultPrinter:
        return "No default printer found";
    case PrintCannotCreateDocument:
        return "Could not create printer device context";
    case PrintCannotStartJob:
        return "Could not start print job";
    case PrintCannotStartPage:
        return "Could not start page";
    default:
        return "No error";
    }
}

PrintProgress GetPrintProgress(bool takeFinished)
{
    g_lock.Enter("PrintJob::GetPrintProgress");
    PrintProgress progress = g_progress;
    // The copy still carries the flag, so the caller sees a finished job exactly once.
    if (takeFinished)
        g_progress.finished = false;
    g_lock.Leave();
    return progress;
}

void WaitForPrintJob()
{
    // Polls every 10 milliseconds until Finish has run.
    for (;;) {
        g_lock.Enter("PrintJob::WaitForPrintJob");
        bool running = g_state == JobState::Running;
        g_lock.Leave();
        if (!running)
            return;
        SleepMilliseconds(10);
    }
}
