#pragma once
// Printing through the system: pages drawn into a PDF with cairo, in a font that
// fontconfig matches (rendered through FreeType), and PDF files handed to a CUPS
// destination with the CUPS client library.

// The name of the default CUPS destination; false when there is none.
bool SystemFindDefaultPrinter(char* name, int size);
// Hands the file at `path` to the destination as one job titled `title`; false
// with CUPS's reason in `error` when CUPS refuses it.
bool SystemSendPrintFile(const char* printer, const char* path, const char* title, char* error,
                         int errorSize);
// A new private folder for a job's file (a heap string), or null.
char* SystemMakePrintFolder();
// Removes the job's file and its folder.
void SystemRemovePrintFolder(const char* folder, const char* file);

// Sizes in PDF points (1/72 inch).
struct SystemPdfMetrics {
    double pageWidth = 0;
    double pageHeight = 0;
    double cellWidth = 0;   // advance of "x" in the font
    double lineHeight = 0;  // ascent + descent
    double ascent = 0;
};

struct SystemPdfState;

// A PDF of A4 pages written to a file through the safe writer. Text is drawn
// in one fixed-pitch font, every character on its own cell.
class SystemPdfDocument {
public:
    SystemPdfDocument() = default;
    ~SystemPdfDocument();
    SystemPdfDocument(const SystemPdfDocument&) = delete;
    SystemPdfDocument& operator=(const SystemPdfDocument&) = delete;

    // Starts the file at `path` with the family (a monospaced match when the
    // family is proportional) at `points`; false with the reason in `error`.
    bool Open(const char* path, const char* family, double points, char* error, int errorSize);
    const SystemPdfMetrics& GetMetrics() const { return m_metrics; }

    // UTF-8 text of printable characters, the first cell's left edge at x and
    // the baseline at y; each character takes the next cell.
    void DrawText(double x, double y, const char* text, int length);
    void DrawBox(double x, double y, double width, double height, bool filled);
    void DrawLine(double x1, double y1, double x2, double y2);
    // Ends the page; false when drawing it failed.
    bool EndPage();
    // Completes the PDF and puts the file in place; false with the reason in `error`.
    bool Finish(char* error, int errorSize);

private:
    SystemPdfState* m_state = nullptr;
    SystemPdfMetrics m_metrics;
};
