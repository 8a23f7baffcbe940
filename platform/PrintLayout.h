#pragma once
// How a document's lines are laid out on printed pages: every character takes
// one cell of the fixed-pitch font as in the text view, a tab becomes blanks up
// to the next multiple of the tab size, a line longer than the page is wide
// goes on over as many rows as it needs (never cut), and the rows fill pages
// below a one-line header.
#include <vector>

enum class PrintCellKind : unsigned char {
    Text,     // a printable character (one UTF-8 sequence)
    Blank,    // part of an expanded tab
    Control,  // a control byte: an outlined box, as the view draws it
    Invalid,  // a byte that starts no valid sequence: a filled box
};

struct PrintCell {
    int byte;    // where the character starts in the line
    int length;  // its bytes (0 for the blanks of a tab after its first)
    PrintCellKind kind;
};

// The cells of one line of `length` bytes.
void ExpandPrintLine(const char* text, int length, int tabSize, std::vector<PrintCell>* cells);
// Rows that `cellCount` cells take at `columns` a row; an empty line takes one.
int CountPrintRows(int cellCount, int columns);

// Page geometry in points, from the page size and the font's cell.
struct PrintGeometry {
    static constexpr double kMargin = 36.0;  // half an inch on every side

    double left = 0;
    double headerBaseline = 0;
    double ruleY = 0;
    double bodyTop = 0;
    double lineHeight = 0;
    double cellWidth = 0;
    double ascent = 0;
    int columns = 1;
    int rowsPerPage = 1;
};

PrintGeometry ComputePrintGeometry(double pageWidth, double pageHeight, double cellWidth, double lineHeight,
                                   double ascent);
// Pages that `rows` rows fill; at least one.
int CountPrintPages(long rows, int rowsPerPage);
