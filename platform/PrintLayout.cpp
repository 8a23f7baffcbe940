/*
 * Turns a line's bytes into cells, one per printed column, and derives the page geometry and the
 * row and page counts from them; PrintJob expands each line, sums CountPrintRows over the lines
 * and passes the sum to CountPrintPages.
 */
#include "platform/PrintLayout.h"

#include "platform/Utf8.h"

#include <cmath>

void ExpandPrintLine(const char* text, int length, int tabSize, std::vector<PrintCell>* cells)
{
    cells->clear();
    // A tab size below 1 is treated as 1, which also keeps the modulo below from dividing by zero.
    if (tabSize < 1)
        tabSize = 1;
    int at = 0;
    while (at < length) {
        unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte == '\t') {
            // Blanks up to the next multiple of the tab size: with tab size 4 and 6 cells already,
            // 4 - 2 = 2 blanks. The first blank carries the tab's byte and the rest have length 0.
            int blanks = tabSize - static_cast<int>(cells->size()) % tabSize;
            cells->push_back({at, 1, PrintCellKind::Blank});
            for (int i = 1; i < blanks; ++i)
                cells->push_back({at, 0, PrintCellKind::Blank});
            ++at;
            continue;
        }
        if (byte < 32 || byte == 127) {
            cells->push_back({at, 1, PrintCellKind::Control});
            ++at;
            continue;
        }
        uint32_t codePoint = byte;
        // Only bytes from 128 up are decoded; a result of 0 marks the byte as invalid, and the
        // scan moves on by one byte.
        int sequence = byte < 128 ? 1 : DecodeUtf8(text + at, length - at, &codePoint);
        if (sequence == 0) {
            cells->push_back({at, 1, PrintCellKind::Invalid});
            ++at;
            continue;
        }
        cells->push_back({at, sequence, PrintCellKind::Text});
        at += sequence;
    }
}

int CountPrintRows(int cellCount, int columns)
{
    if (columns < 1)
        columns = 1;
    // Rounds up, so 170 cells at 80 columns take 3 rows.
    return cellCount <= 0 ? 1 : (cellCount + columns - 1) / columns;
}

PrintGeometry ComputePrintGeometry(double pageWidth, double pageHeight, double cellWidth, double lineHeight,
                                   double ascent)
{
    PrintGeometry geometry;
    geometry.left = PrintGeometry::kMargin;
    geometry.lineHeight = lineHeight;
    geometry.cellWidth = cellWidth;
    geometry.ascent = ascent;
    geometry.headerBaseline = PrintGeometry::kMargin + ascent;
    geometry.ruleY = PrintGeometry::kMargin + lineHeight + lineHeight * 0.25;
    // The body starts half a line below the header's line, leaving room for the rule drawn at a
    // quarter line below it.
    geometry.bodyTop = PrintGeometry::kMargin + lineHeight * 1.5;
    double width = pageWidth - 2 * PrintGeometry::kMargin;
    double height = pageHeight - PrintGeometry::kMargin - geometry.bodyTop;
    // Whole cells only: a width of 612 less the two margins is 540, which at 6 points a cell gives
    // 90 columns.
    geometry.columns = cellWidth > 0 ? static_cast<int>(std::floor(width / cellWidth)) : 1;
    geometry.rowsPerPage = lineHeight > 0 ? static_cast<int>(std::floor(height / lineHeight)) : 1;
    if (geometry.columns < 1)
        geometry.columns = 1;
    if (geometry.rowsPerPage < 1)
        geometry.rowsPerPage = 1;
    return geometry;
}

int CountPrintPages(long rows, int rowsPerPage)
{
    if (rows <= 0 || rowsPerPage < 1)
        return 1;
    // Rounds up, so 130 rows at 60 rows a page fill 3 pages.
    return static_cast<int>((rows + rowsPerPage - 1) / rowsPerPage);
}
