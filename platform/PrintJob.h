#pragma once
// The print job: one at a time, on the default CUPS destination, or into a PDF
// file when printing to a file is asked for. StartPrintJob opens the job,
// PrintText hands it the document's lines in order and EndPrintJob lays them
// out on pages and sends them on a background thread, so that a long document
// does not hold up the frames; the GUI thread follows the job with
// GetPrintProgress.
#include <string>

enum PrintResultCode {
    PrintNoError = 0,
    PrintAlreadyInProgress = 1,
    PrintNoDefaultPrinter = 2,
    PrintCannotCreateDocument = 3,  // the PDF could not be made
    PrintCannotStartJob = 4,        // CUPS refused the job
    PrintCannotStartPage = 5,       // a page failed
};

// What the next job looks like and where it goes; kept until changed.
struct PrintOptions {
    std::string fontFamily = "Monospace";
    int fontPoints = 10;
    int tabSize = 4;
    // Non-empty: the PDF is written to this path instead of going to a printer.
    std::string outputPath;
};
void SetPrintOptions(const PrintOptions& options);

// 0 when a job is open; otherwise a code above, and no job is open (a running
// job stays as it is with code 1).
int StartPrintJob(const char* documentName);
// One line of the document, in order (NUL bytes allowed).
void PrintText(const char* text, int length);
void PrintText(const char* text);
// Closes the job and starts laying out and sending it in the background.
void EndPrintJob();
// The fixed text of a code; any other code gives "No error".
const char* PrintErrorText(int code);

struct PrintProgress {
    bool running = false;  // a job is being laid out or sent
    int pagesDone = 0;
    int pageCount = 0;  // 0 until the layout knows it
    // Set once, when a job has finished since the last call that took it.
    bool finished = false;
    int result = PrintNoError;
    std::string detail;  // the system's reason for a failure, when known
};
// The current state; `takeFinished` consumes the finished flag.
PrintProgress GetPrintProgress(bool takeFinished);
// Waits until no job is running (at exit, and in tests).
void WaitForPrintJob();
