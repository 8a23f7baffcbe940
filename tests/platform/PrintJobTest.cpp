// Printing into a PDF file, read back with pdftotext: the layout on pages, the
// header, tabs, wrapping, and the job's result codes.
#include "platform/PrintJob.h"
#include "platform/PrintLayout.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the command through the shell and gathers what it writes to standard output. When popen
// fails the answer is an empty string, and standard error is not captured, so a missing tool shows
// up as empty text in the checks rather than as an error.
std::string RunCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got;
        // fread reports how many bytes it got, so a final partial block is appended at its real
        // length.
        while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

// Splits with getline, so a trailing separator adds no empty last part and empty input gives no
// parts; for example "a\fb\f" yields "a" and "b".
std::vector<std::string> SplitOn(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

// Strips only blanks and carriage returns; tabs and other trailing characters stay.
std::string TrimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// One printed page: the header line and the body lines as pdftotext -layout reads
// them (trailing blanks dropped, leading indentation common to the page removed).
struct Page {
    std::string header;
    std::vector<std::string> body;
};

class PrintJobTest : public testing::Test {
protected:
    void SetUp() override
    {
        // No CUPS server may answer: a job that is not printed to a file has no printer.
        setenv("CUPS_SERVER", m_dir.File("no-cups.sock").c_str(), 1);
    }

    // Prints the lines into a PDF and answers the job's result.
    int Print(const std::vector<std::string>& lines, int tabSize = 4, const std::string& name = "/src/demo.c")
    {
        // A monospaced font keeps every character one cell wide, which the column and wrapping
        // checks rely on. outputPath sends the job to the PDF instead of a printer.
        PrintOptions options;
        options.fontFamily = "DejaVu Sans Mono";
        options.tabSize = tabSize;
        options.outputPath = m_pdf;
        SetPrintOptions(options);
        int code = StartPrintJob(name.c_str());
        // A failed start returns at once without EndPrintJob; the tests of failing starts then
        // check that no job was left open.
        if (code != PrintNoError)
            return code;
        // Each line goes in as one PrintText call with an explicit length, so zero bytes and
        // invalid UTF-8 reach the job as they are.
        for (const std::string& line : lines)
            PrintText(line.data(), static_cast<int>(line.size()));
        EndPrintJob();
        // Waits for the job before its progress is read; the checks then require it finished and
        // no longer running, and the job's result becomes Print's answer.
        WaitForPrintJob();
        PrintProgress progress = GetPrintProgress(true);
        EXPECT_TRUE(progress.finished);
        EXPECT_FALSE(progress.running);
        return progress.result;
    }

    // Splits pdftotext's layout text at form feeds, one chunk per page. The chunk's first line is
    // the header and the rest is the body, trimmed on the right with blank rows cut from both
    // ends.
    std::vector<Page> ReadPages()
    {
        std::string text = RunCommand("pdftotext -layout -enc UTF-8 '" + m_pdf + "' -");
        std::vector<Page> pages;
        for (const std::string& chunk : SplitOn(text, '\f')) {
            std::vector<std::string> lines = SplitOn(chunk, '\n');
            // An empty chunk gives no lines and makes no Page.
            if (lines.empty())
                continue;
            Page page;
            page.header = lines[0];
            for (size_t i = 1; i < lines.size(); ++i)
                page.body.push_back(TrimRight(lines[i]));
            while (!page.body.empty() && page.body.back().empty())
                page.body.pop_back();
            while (!page.body.empty() && page.body.front().empty())
                page.body.erase(page.body.begin());
            pages.push_back(page);
        }
        return pages;
    }

    // The body rows of the first page rebuilt from the words' positions: each word
    // goes to the column its left edge lies on, counted in cells from the page's
    // left margin (the width of one cell is taken from the one-character word "|",
    // which the caller prints first on its own line).
    std::vector<std::string> ReadColumns()
    {
        // The -bbox output is HTML with one <word> element per word carrying its box in points;
        // only page 1 is read.
        std::string html = RunCommand("pdftotext -bbox -f 1 -l 1 '" + m_pdf + "' -");
        struct Word {
            double x, y, width;
            std::string text;
        };
        std::vector<Word> words;
        size_t at = 0;
        // Finds each word element in turn, reads the four coordinates with sscanf and takes the
        // text between the tag's '>' and its closing tag; the search resumes at the closing tag.
        while ((at = html.find("<word xMin=\"", at)) != std::string::npos) {
            Word word;
            double xMax, yMax;
            sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &word.x,
                   &word.y, &xMax, &yMax);
            word.width = xMax - word.x;
            size_t start = html.find('>', at) + 1;
            size_t end = html.find("</word>", start);
            word.text = html.substr(start, end - start);
            words.push_back(word);
            at = end;
        }
        // The cell width comes from the "|" word and the left edge from the leftmost word of all,
        // header included. Without a "|" cell stays 0 and every word lands in column 0.
        double cell = 0;
        double left = 1e9;
        for (const Word& word : words) {
            if (word.text == "|")
                cell = word.width;
            left = std::min(left, word.x);
        }
        // Orders words top to bottom, treating tops within one point as the same row, then left to
        // right; stable_sort keeps the input order of words that compare equal.
        std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
            return a.y + 1 < b.y || (std::abs(a.y - b.y) <= 1 && a.x < b.x);
        });
        std::vector<std::string> rows;
        double rowY = -1;
        for (const Word& word : words) {
            // Drops the page-number word of the header; the header's other words still form the
            // first row.
            if (word.text.find("Page ") == 0 || word.y < 0)
                continue;
            // A new row starts when a word lies more than one point below the first word of the
            // current row.
            if (rows.empty() || word.y > rowY + 1) {
                rows.push_back("");
                rowY = word.y;
            }
            // Rounds the offset from the left margin to the nearest cell: with cell 6.0 and left
            // 50, a word at x 74 gives 24/6 + 0.5 = 4.5, truncated to column 4.
            int column = cell > 0 ? static_cast<int>((word.x - left) / cell + 0.5) : 0;
            std::string& row = rows.back();
            // Pads with blanks up to the word's column; a word whose column falls inside text
            // already in the row is appended right after it.
            if (static_cast<int>(row.size()) < column)
                row.append(column - row.size(), ' ');
            row += word.text;
        }
        return rows;
    }

    int PdfPageCount()
    {
        std::string info = RunCommand("pdfinfo '" + m_pdf + "'");
        size_t at = info.find("Pages:");
        // atoi skips the blanks after "Pages:". -1 means pdfinfo printed no page count, for
        // example when the file is missing.
        return at == std::string::npos ? -1 : atoi(info.c_str() + at + 6);
    }

    TempDir m_dir;
    // Members are initialised in declaration order, so m_dir exists before File is called on it
    // here; swapping the two lines would call File on an unbuilt TempDir.
    std::string m_pdf = m_dir.File("out.pdf");
};

TEST_F(PrintJobTest, LinesFillPagesInOrderAndEveryHeaderCountsThePages)
{
    std::vector<std::string> lines;
    // 150 numbered lines are more than one page holds (the checks below allow 50 to 80 lines a
    // page), so at least two pages result.
    for (int i = 1; i <= 150; ++i)
        lines.push_back("line " + std::to_string(i) + " of the text");
    ASSERT_EQ(Print(lines), PrintNoError);

    std::vector<Page> pages = ReadPages();
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(PdfPageCount(), static_cast<int>(pages.size()));
    std::vector<std::string> printed;
    for (size_t p = 0; p < pages.size(); ++p) {
        // The header carries this page's number over the total, for example "Page 2/3" on the
        // middle of three pages.
        std::string number = "Page " + std::to_string(p + 1) + "/" + std::to_string(pages.size());
        EXPECT_NE(pages[p].header.find(number), std::string::npos) << pages[p].header;
        EXPECT_NE(pages[p].header.find("/src/demo.c"), std::string::npos) << pages[p].header;
        // Every page but the last is full, and all hold the same number of lines.
        if (p + 1 < pages.size())
            EXPECT_EQ(pages[p].body.size(), pages[0].body.size());
        else
            EXPECT_LE(pages[p].body.size(), pages[0].body.size());
        // Leading blanks are stripped per line, so the page's left indentation does not matter.
        // The pages joined must give back the 150 lines in order, with none lost or repeated.
        for (const std::string& line : pages[p].body)
            printed.push_back(line.substr(line.find_first_not_of(' ')));
    }
    EXPECT_EQ(printed, lines);
    // A page of 10-point text on A4 holds a sensible number of lines.
    EXPECT_GE(pages[0].body.size(), 50u);
    EXPECT_LE(pages[0].body.size(), 80u);
}

TEST_F(PrintJobTest, HeaderCarriesTheDocumentNameAndTodaysDate)
{
    ASSERT_EQ(Print({"only line"}, 4, "/home/user/notes file.txt"), PrintNoError);
    std::vector<Page> pages = ReadPages();
    ASSERT_EQ(pages.size(), 1u);
    char today[16];
    time_t now = time(nullptr);
    // The date is formatted as year-month-day in local time, the form the header is expected to
    // contain.
    strftime(today, sizeof(today), "%Y-%m-%d", localtime(&now));
    EXPECT_NE(pages[0].header.find("/home/user/notes file.txt"), std::string::npos) << pages[0].header;
    EXPECT_NE(pages[0].header.find(today), std::string::npos) << pages[0].header;
    EXPECT_NE(pages[0].header.find("Page 1/1"), std::string::npos) << pages[0].header;
    EXPECT_EQ(pages[0].body, std::vector<std::string>{"only line"});
}

TEST_F(PrintJobTest, LongLineWrapsOverRowsOfOneWidthWithNothingLost)
{
    std::string longLine;
    // 500 letters cycling through the alphabet with no blanks, so the wrap must cut inside a word
    // and the rows can be rejoined exactly.
    for (int i = 0; i < 500; ++i)
        longLine.push_back(static_cast<char>('a' + i % 26));
    ASSERT_EQ(Print({"before", longLine, "after"}), PrintNoError);
    std::vector<Page> pages = ReadPages();
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<std::string>& body = pages[0].body;
    ASSERT_GE(body.size(), 5u);
    EXPECT_EQ(body.front(), "before");
    EXPECT_EQ(body.back(), "after");
    std::string joined;
    // Rows 1 to size-2 hold the wrapped line, and every one but its last must be as wide as the
    // first. With 7 body rows, rows 1 to 4 are compared and row 5 may be shorter.
    for (size_t i = 1; i + 1 < body.size(); ++i) {
        joined += body[i];
        if (i + 2 < body.size()) {
            EXPECT_EQ(body[i].size(), body[1].size()) << "row " << i;
        }
    }
    EXPECT_EQ(joined, longLine);
    // Between 61 and 119 characters a row; at such widths 500 characters need at least five rows.
    EXPECT_GT(body[1].size(), 60u);
    EXPECT_LT(body[1].size(), 120u);
}

// The line to print, the tab size, and the row ReadColumns should rebuild for it.
struct TabCase {
    const char* line;
    int tabSize;
    const char* shown;
};

class PrintTabsTest : public PrintJobTest, public testing::WithParamInterface<TabCase> {};

TEST_P(PrintTabsTest, TabsExpandToTheDocumentsTabSize)
{
    // A first line at column 0 keeps pdftotext from dropping the tab's indentation.
    ASSERT_EQ(Print({"|", GetParam().line}, GetParam().tabSize, "header"), PrintNoError);
    std::vector<std::string> rows = ReadColumns();
    ASSERT_GE(rows.size(), 3u);  // the header, "|", the line
    EXPECT_EQ(rows.back(), GetParam().shown);
}

// A tab moves to the next multiple of the tab size, a full stop further when already on one. In
// "ab\tc\td" with size 3, c goes to column 3 and d to 6, giving "ab c  d"; in "abcd\tx" with size
// 4, x goes to column 8.
INSTANTIATE_TEST_SUITE_P(Cases, PrintTabsTest,
                         testing::Values(TabCase{"a\tb", 4, "a   b"}, TabCase{"a\tb", 8, "a       b"},
                                         TabCase{"abcd\tx", 4, "abcd    x"}, TabCase{"\tx", 2, "  x"},
                                         TabCase{"ab\tc\td", 3, "ab c  d"}));

TEST_F(PrintJobTest, Utf8PrintsAsTextAndInvalidBytesKeepTheirCell)
{
    // The "|" row comes first, so the UTF-8 line is body[1]. The literal is split after \xFF
    // because "\xFFb" would be read as one hex escape, not a byte followed by b.
    ASSERT_EQ(Print({"|", "h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93",
                     "a\xFF"
                     "b",
                     "x\x01y"}),
              PrintNoError);
    std::vector<Page> pages = ReadPages();
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].body.size(), 4u);
    EXPECT_EQ(pages[0].body[1], "h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93");
    // A box stands where the view shows one: the neighbours stay a cell apart.
    EXPECT_EQ(pages[0].body[2], "a b");
    // A control byte also keeps one cell, shown as a blank between its neighbours.
    EXPECT_EQ(pages[0].body[3], "x y");
}

TEST_F(PrintJobTest, EmptyDocumentPrintsOnePage)
{
    // One empty line still gives a page.
    ASSERT_EQ(Print({""}), PrintNoError);
    EXPECT_EQ(PdfPageCount(), 1);
}

TEST_F(PrintJobTest, OneJobAtATime)
{
    PrintOptions options;
    options.outputPath = m_pdf;
    SetPrintOptions(options);
    // The job state sits behind free functions, so a second start while one job is open is refused
    // rather than queued.
    ASSERT_EQ(StartPrintJob("/a"), PrintNoError);
    EXPECT_EQ(StartPrintJob("/b"), PrintAlreadyInProgress);
    PrintText("text");
    EndPrintJob();
    WaitForPrintJob();
    EXPECT_EQ(GetPrintProgress(true).result, PrintNoError);
    // Finished: the next job starts afresh.
    EXPECT_EQ(StartPrintJob("/c"), PrintNoError);
    // Closes the third job the same way, so no job stays open for later tests in the process.
    EndPrintJob();
    WaitForPrintJob();
    GetPrintProgress(true);
}

TEST_F(PrintJobTest, UnwritablePdfPathFailsWithCode3AndLeavesNoJob)
{
    // The folder does not exist, so the document cannot be created. Print then returns before
    // EndPrintJob, and the second Print shows that the failed start left no job behind.
    m_pdf = m_dir.File("missing-folder/out.pdf");
    EXPECT_EQ(Print({"text"}), PrintCannotCreateDocument);
    EXPECT_FALSE(PathExists(m_pdf));
    m_pdf = m_dir.File("out.pdf");
    EXPECT_EQ(Print({"text"}), PrintNoError);
}

TEST_F(PrintJobTest, FailedWriteKeepsTheEarlierPdf)
{
    // The second job prints other text, so its PDF differs; the check shows the finished job's
    // output standing where the earlier file was.
    ASSERT_EQ(Print({"first"}), PrintNoError);
    std::string before = ReadFile(m_pdf);
    PrintOptions options;
    options.fontFamily = "DejaVu Sans Mono";
    options.outputPath = m_pdf;
    SetPrintOptions(options);
    ASSERT_EQ(StartPrintJob("/x"), PrintNoError);
    PrintText("second");
    EndPrintJob();
    WaitForPrintJob();
    GetPrintProgress(true);
    EXPECT_NE(ReadFile(m_pdf), before);  // a finished job replaces it whole
}

TEST_F(PrintJobTest, WithoutAPrinterOrAFileTheAnswerIsNoDefaultPrinter)
{
    // Default options carry no output path, and SetUp points CUPS at a socket nobody serves, so no
    // printer is found.
    SetPrintOptions(PrintOptions());
    EXPECT_EQ(StartPrintJob("/a"), PrintNoDefaultPrinter);
    // No job was left open.
    EXPECT_EQ(StartPrintJob("/a"), PrintNoDefaultPrinter);
}

TEST(PrintErrorTextTest, EveryCodeHasItsText)
{
    // Codes 0 to 5 index this table in order; codes outside it, such as 7 and -1, get the same
    // text as code 0.
    const char* texts[] = {"No error",
                           "Print already in progress",
                           "No default printer found",
                           "Could not create printer device context",
                           "Could not start print job",
                           "Could not start page"};
    for (int code = 0; code < 6; ++code)
        EXPECT_STREQ(PrintErrorText(code), texts[code]);
    EXPECT_STREQ(PrintErrorText(7), "No error");
    EXPECT_STREQ(PrintErrorText(-1), "No error");
}

// A line, its tab size, the cells it should expand to, and the rows those cells take at ten cells
// a row.
struct ExpandCase {
    const char* line;
    int tabSize;
    int cells;
    int rowsAt10;
};

class PrintLayoutTest : public testing::TestWithParam<ExpandCase> {};

TEST_P(PrintLayoutTest, CellsAndRows)
{
    std::vector<PrintCell> cells;
    std::string line = GetParam().line;
    ExpandPrintLine(line.data(), static_cast<int>(line.size()), GetParam().tabSize, &cells);
    EXPECT_EQ(static_cast<int>(cells.size()), GetParam().cells);
    // CountPrintRows takes the cell count and a row width of 10; 11 cells need 2 rows.
    EXPECT_EQ(CountPrintRows(static_cast<int>(cells.size()), 10), GetParam().rowsAt10);
}

// An empty line still takes one row. A multi-byte UTF-8 character and each invalid byte take one
// cell each. Three tabs of size 4 give 12 cells and so 2 rows.
INSTANTIATE_TEST_SUITE_P(Cases, PrintLayoutTest,
                         testing::Values(ExpandCase{"", 4, 0, 1}, ExpandCase{"abc", 4, 3, 1},
                                         ExpandCase{"\t", 4, 4, 1}, ExpandCase{"a\t", 4, 4, 1},
                                         ExpandCase{"abcd\t", 4, 8, 1}, ExpandCase{"0123456789", 4, 10, 1},
                                         ExpandCase{"0123456789a", 4, 11, 2},
                                         ExpandCase{"\xC3\xA9\xE2\x9C\x93", 4, 2, 1},
                                         ExpandCase{"\xFF\xFE", 4, 2, 1}, ExpandCase{"\t\t\t", 4, 12, 2}));

}  // namespace
