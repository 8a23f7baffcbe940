// What the text view draws, read back from the back buffer: bracket markers,
// tab and trailing-blank marks, selections, the current line, gutter marks,
// syntax colours carried across lines and long lines drawn without garbling.
#include "DocViewTestFixture.h"
#include "document/DocViewHooks.h"
#include "document/HighlighterLanguage.h"

#include <cstring>
#include <set>
#include <vector>

namespace {

using Cell = std::vector<uint32_t>;

class DocViewRenderTest : public DocViewTest {
protected:
    uint32_t Normal() const { return m_gui->m_textColourNormal.ToPixel(); }
    uint32_t MarkColour() const
    {
        return Colour::Add(m_gui->m_widgetBackground, Colour(70, 70, 70, 0)).ToPixel();
    }

    // The pixels of a character cell: `column` of `line` as drawn now.
    Cell CellPixels(int column, int line) const
    {
        Cell pixels;
        for (int y = 0; y < LineHeight(); ++y)
            for (int x = 0; x < CharWidth(); ++x)
                pixels.push_back(Pixel(CellLeft(column) + x, LineTop(line) + y));
        return pixels;
    }
    // The colours found in the text area of a line.
    std::set<uint32_t> LineColours(int line) const
    {
        std::set<uint32_t> colours;
        for (int y = LineTop(line); y < LineTop(line) + LineHeight(); ++y)
            for (int x = CellLeft(0); x < CellLeft(40); ++x)
                colours.insert(Pixel(x, y));
        return colours;
    }
    // Whether the bar below the character in `column` of `line` is drawn.
    bool BracketBarUnder(int column, int line) const
    {
        int x = static_cast<int>(kViewLeft + m_view->m_gutterWidth - m_view->m_hScrollPos) +
                column * CharWidth() + CharWidth() / 2;
        int y = static_cast<int>((line + 1) * LineHeight() + kViewTop - m_view->m_vScrollPos);
        return Pixel(x + 1, y + 1) == Normal();
    }
};

struct BracketCase {
    const char* name;
    int cursorX;
    std::set<int> barColumns;
};

class BracketMarkerTest : public DocViewRenderTest, public testing::WithParamInterface<BracketCase> {};

TEST_P(BracketMarkerTest, MarksTheBracketAtTheCursorAndItsPartner)
{
    SetText("x(ab)y[c]");
    m_document->SetCursor(GetParam().cursorX, 0, false);
    m_input.m_hasFocus = 0;  // no text cursor over the marks
    Render();
    for (int column = 0; column < 10; ++column)
        EXPECT_EQ(BracketBarUnder(column, 0), GetParam().barColumns.count(column) == 1)
            << "column " << column;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BracketMarkerTest,
    testing::Values(BracketCase{"AfterClosing", 5, {1, 4}}, BracketCase{"OnOpening", 1, {1, 4}},
                    BracketCase{"OnSquareBracket", 6, {6, 8}}, BracketCase{"AfterSquareClosing", 9, {6, 8}},
                    BracketCase{"NoBracketNear", 3, {}}),
    [](const testing::TestParamInfo<BracketCase>& info) { return std::string(info.param.name); });

TEST_F(DocViewRenderTest, NoBracketMarkerWithoutTheFocus)
{
    SetText("(a)");
    m_document->SetCursor(3, 0, false);
    m_gui->m_focus = nullptr;
    Render();
    EXPECT_FALSE(BracketBarUnder(2, 0));
}

struct MarkCase {
    const char* name;
    int displayTabs;
    int tabsAsSpaces;
    int displayTrailing;
    bool tabMarked;
    bool trailingMarked;
};

class BlankMarksTest : public DocViewRenderTest, public testing::WithParamInterface<MarkCase> {};

TEST_P(BlankMarksTest, FollowTheSettings)
{
    const MarkCase& c = GetParam();
    m_settings->SetInt("DisplayTabs", c.displayTabs);
    m_settings->SetInt("TabsAsSpaces", c.tabsAsSpaces);
    m_settings->SetInt("DisplayTrailingSpace", c.displayTrailing);
    SetText("x\n\tab  \nend");
    m_document->SetCursor(0, 2, false);
    Render();
    int middle = LineTop(1) + LineHeight() / 2;
    // The tab covers cells 0 to 3; its mark runs through them.
    EXPECT_EQ(Pixel(CellLeft(1), middle + 1) == MarkColour(), c.tabMarked);
    EXPECT_EQ(Pixel(CellLeft(3), middle + 1) == MarkColour(), c.tabMarked);
    // The last blank ends at cell 8: its mark sits in the middle of cell 7.
    int markX = CellLeft(8) - CharWidth() / 2 - 2;
    EXPECT_EQ(Pixel(markX + 1, middle + 1) == MarkColour(), c.trailingMarked);
    int firstBlankMarkX = CellLeft(7) - CharWidth() / 2 - 2;
    EXPECT_EQ(Pixel(firstBlankMarkX + 1, middle + 1) == MarkColour(), c.trailingMarked);
}

INSTANTIATE_TEST_SUITE_P(Settings, BlankMarksTest,
                         testing::Values(MarkCase{"Never", 0, 1, 0, false, false},
                                         MarkCase{"OnlyWithTabsAsSpacesOff", 1, 0, 1, false, true},
                                         MarkCase{"OnlyWithTabsAsSpacesOn", 1, 1, 1, true, true},
                                         MarkCase{"Always", 2, 0, 0, true, false}),
                         [](const testing::TestParamInfo<MarkCase>& info) {
                             return std::string(info.param.name);
                         });

struct LongLineCase {
    const char* name;
    std::string filler;  // repeated to make the line
    int bytes;           // about this long
};

class LongLineTest : public DocViewRenderTest, public testing::WithParamInterface<LongLineCase> {};

// A "W" far along a long line looks exactly like a "W" at the start of a short
// one, and so do the cells beside it.
TEST_P(LongLineTest, DrawsACellFarAlongAsAtTheStart)
{
    const LongLineCase& c = GetParam();
    std::string filler = c.filler;
    int repeats = c.bytes / static_cast<int>(filler.size());
    std::string line;
    for (int i = 0; i < repeats * 9 / 10; ++i)
        line += filler;
    int markIndex = static_cast<int>(line.size());
    line += "W";
    while (static_cast<int>(line.size()) < c.bytes)
        line += filler;
    std::string after = filler[0] == '\t' ? " " : filler.substr(0, 1);
    std::string before = filler.substr(filler.size() - 1);
    // Line 0 stays empty: its top row is the view's frame.
    SetText("\n" + before + "W" + after + "\n" + line + "\n");
    m_document->SetCursor(0, 3, false);
    m_settings->SetInt("DisplayTabs", 0);
    m_settings->SetInt("DisplayTrailingSpace", 0);

    Render();
    Cell referenceBefore = CellPixels(0, 1);
    Cell referenceW = CellPixels(1, 1);
    Cell referenceAfter = CellPixels(2, 1);

    int column = m_document->VisualColumn(markIndex, 2);
    m_view->m_hScrollPos = m_view->m_hScrollTarget = static_cast<float>((column - 20) * CharWidth());
    Render();
    EXPECT_EQ(CellPixels(column, 2), referenceW);
    EXPECT_EQ(CellPixels(column + 1, 2), referenceAfter);
    EXPECT_EQ(CellPixels(column - 1, 2), referenceBefore);
    EXPECT_EQ(m_view->m_maxLineWidth,
              m_document->VisualColumn(m_document->GetLineLength(2), 2) * CharWidth());
}

INSTANTIATE_TEST_SUITE_P(Lines, LongLineTest,
                         testing::Values(LongLineCase{"JustOverTheBuffer", "xo", 5000},
                                         LongLineCase{"OneMegabyte", "abcdefgh", 1000000},
                                         LongLineCase{"TabsAndUtf8", "\t\xC3\xA9q", 300000},
                                         LongLineCase{"StrayBytes", "\xFFz", 100000},
                                         LongLineCase{"TwentyMegabytes", "\"ok\":false,", 20000000}),
                         [](const testing::TestParamInfo<LongLineCase>& info) {
                             return std::string(info.param.name);
                         });

// The last character of a 20 MB line sits in its own cell, some 160 million
// pixels along: scrolled there by the cursor, it is drawn exactly as at the
// start of a short line, and the cells before and after it too.
TEST_F(DocViewRenderTest, DrawsTheLastCellOfATwentyMegabyteLineExactly)
{
    const std::string filler = "\"ok\":false,";
    std::string line;
    line.reserve(20000000 + filler.size());
    while (line.size() < 20000000)
        line += filler;
    line += "W";
    SetText("\n,W\n" + line + "\n");
    m_document->SetCursor(0, 3, false);
    m_settings->SetInt("DisplayTabs", 0);
    m_settings->SetInt("DisplayTrailingSpace", 0);
    Render();
    Cell referenceBefore = CellPixels(0, 1);
    Cell referenceW = CellPixels(1, 1);
    Cell referenceEmpty = CellPixels(2, 1);

    int length = m_document->GetLineLength(2);
    m_document->SetCursor(length, 2, false);
    Frame();
    double scrolled = m_view->m_hScrollTarget;
    // The cursor leaves for the empty last line, so that line 2 is drawn
    // without the current-line highlight, as line 1 is.
    m_document->SetCursor(0, 3, false);
    m_view->m_hScrollPos = m_view->m_hScrollTarget = scrolled;
    m_view->m_vScrollPos = m_view->m_vScrollTarget = 0;
    Render();
    int last = m_document->VisualColumn(length - 1, 2);
    ASSERT_GT(m_view->m_hScrollPos, 150000000.0);
    EXPECT_EQ(CellPixels(last, 2), referenceW);
    EXPECT_EQ(CellPixels(last - 1, 2), referenceBefore);
    EXPECT_EQ(CellPixels(last + 1, 2), referenceEmpty);
}

struct CarryCase {
    const char* name;
    int lineBytes;  // length of the first line; "/*" ends it when opened
    bool opened;
};

class CommentCarryTest : public DocViewRenderTest, public testing::WithParamInterface<CarryCase> {
protected:
    void SetUp() override
    {
        DocViewRenderTest::SetUp();
        m_language.SetName("Test");
        m_language.SetDelimiter(TokenKind::LineComment, "//");
        m_language.SetDelimiter(TokenKind::BlockCommentStart, "/*");
        m_language.SetDelimiter(TokenKind::BlockCommentEnd, "*/");
        m_document->m_language = &m_language;
    }
    void TearDown() override
    {
        m_document->m_language = nullptr;
        DocViewRenderTest::TearDown();
    }
    HighlighterLanguage m_language;
};

// A block comment opened past the right edge of the view colours the next line.
TEST_P(CommentCarryTest, TheNextLineTakesTheStateOfTheWholeLine)
{
    const CarryCase& c = GetParam();
    std::string first = "code;";
    first += std::string(c.lineBytes - first.size() - 4, ' ');
    first += c.opened ? "/* x" : "// x";
    SetText(first + "\ninside\n*/ after");
    m_document->SetCursor(0, 2, false);
    m_settings->SetInt("DisplayTrailingSpace", 0);
    Render();
    std::set<uint32_t> colours = LineColours(1);
    uint32_t comment = m_gui->m_textColourComment.ToPixel();
    EXPECT_EQ(colours.count(comment) == 1, c.opened);
    EXPECT_EQ(colours.count(Normal()) == 1, !c.opened);
}

INSTANTIATE_TEST_SUITE_P(Lines, CommentCarryTest,
                         testing::Values(CarryCase{"ShortLineOpens", 200, true},
                                         CarryCase{"ShortLineWithLineComment", 200, false},
                                         CarryCase{"LongLineOpens", 600000, true},
                                         CarryCase{"LongLineWithLineComment", 600000, false}),
                         [](const testing::TestParamInfo<CarryCase>& info) {
                             return std::string(info.param.name);
                         });

// A multi-line string colours every line it covers, also when the view starts
// inside it (the look-back finds the open string above the first visible line).
TEST_P(CommentCarryTest, AMultiLineStringColoursTheLinesItSpans)
{
    m_language.SetDelimiter(TokenKind::MultilineString, "\"\"\"");
    std::string first = "x = " + std::string(GetParam().lineBytes > 1000 ? 5000 : 10, ' ') + "\"\"\"first";
    SetText(first + "\ninside /* no comment\nlast\"\"\" y\nafter");
    m_settings->SetInt("DisplayTrailingSpace", 0);
    m_document->SetCursor(0, 3, false);
    Render();
    uint32_t string = m_gui->m_textColourString.ToPixel();
    uint32_t comment = m_gui->m_textColourComment.ToPixel();
    EXPECT_EQ(LineColours(1).count(string), 1u);
    EXPECT_EQ(LineColours(1).count(comment), 0u);
    EXPECT_EQ(LineColours(2).count(string), 1u);
    EXPECT_EQ(LineColours(3).count(string), 0u);
}

TEST_F(DocViewRenderTest, AColumnSelectionFillsARectangle)
{
    m_settings->SetInt("DisplayTrailingSpace", 0);
    SetText("        \n        \n        \n        ");
    m_document->m_columnMode = true;
    m_document->SetCursor(1, 0, false);
    m_document->SetCursor(4, 2, true);
    Render();
    uint32_t selection = m_gui->m_selectionBlockColour.ToPixel();
    int left = kViewLeft + m_view->m_gutterWidth + 2;
    auto selectedAt = [&](int column, int line) {
        return Pixel(left + column * CharWidth() + CharWidth() / 2, LineTop(line) + LineHeight() / 2) ==
               selection;
    };
    for (int line = 0; line < 4; ++line)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(selectedAt(column, line), line <= 2 && column >= 1 && column < 4)
                << "column " << column << " line " << line;
}

TEST_F(DocViewRenderTest, TheCurrentLineIsHighlightedOnTheLastLineToo)
{
    SetText("a\nb");
    m_document->SetCursor(0, 1, false);
    Render();
    uint32_t highlight = m_gui->m_highlightColour.ToPixel();
    int x = kViewLeft + m_view->m_gutterWidth + 200;
    EXPECT_EQ(Pixel(x, LineTop(1) + LineHeight() / 2), highlight);
    EXPECT_NE(Pixel(x, LineTop(0) + LineHeight() / 2), highlight);
}

class MarksOnLineTwo : public GutterMarkSource {
public:
    int CountMarks(GutterMark kind, const char*, int line) override
    {
        return kind == GutterMark::Breakpoint && line == 2 ? 1 : 0;
    }
};

TEST_F(DocViewRenderTest, GutterMarksComeFromTheInstalledSource)
{
    SetText("a\nb\nc\nd");
    m_settings->SetInt("ShowLineNumbers", 0);  // rows then differ only by their marks
    m_document->SetPath((m_dir.Path() + "/marked.txt").c_str());
    Render();
    auto gutterRow = [&](int line) {
        Cell row;
        for (int x = kViewLeft + 1; x < kViewLeft + m_view->m_gutterWidth; ++x)
            row.push_back(Pixel(x, LineTop(line) + LineHeight() / 2));
        return row;
    };
    Cell plain = gutterRow(2);
    MarksOnLineTwo marks;
    g_gutterMarkSource = &marks;
    Render();
    g_gutterMarkSource = nullptr;
    EXPECT_NE(gutterRow(2), plain);
    EXPECT_EQ(gutterRow(1), plain);
}

}  // namespace
