// Long lines drawn through a window: the cells drawn from a left edge in the
// middle of a long line with tabs and multi-byte characters are those of the
// whole line laid out and cropped, and a frame or a keystroke on a 20 MB line
// goes through a bounded number of its bytes wherever the cursor is.
#include "DocViewTestFixture.h"

#include "core/Utf8Text.h"
#include "document/DocViewLayout.h"
#include "document/DocumentColumnCache.h"

#include <vector>

namespace {

// A line of about `length` bytes of ASCII, tabs, two- and three-byte characters.
std::string MixedLine(int length)
{
    static const char* kPieces[] = {"ab", "\t", "\xC3\xA9", "x=1;", "\xE2\x82\xAC", "  ", "\t\t", "Z"};
    std::string line;
    unsigned seed = 12345;
    while (static_cast<int>(line.size()) < length) {
        seed = seed * 1103515245u + 12345u;
        line += kPieces[(seed >> 8) % 8];
    }
    return line;
}

// The whole line with its tabs turned into spaces, one string per cell.
std::vector<std::string> CellsOf(const std::string& line, int tabSize)
{
    std::vector<std::string> cells;
    int length = static_cast<int>(line.size());
    for (int i = 0; i < length;) {
        if (line[i] == '\t') {
            do
                cells.push_back(" ");
            while (cells.size() % tabSize != 0);
            ++i;
            continue;
        }
        int size = Utf8CharLength(line.data(), length, i);
        cells.push_back(line.substr(i, size));
        i += size;
    }
    return cells;
}

class DocViewWindowedLineTest : public DocViewTest {
protected:
    void SetUp() override
    {
        DocViewTest::SetUp();
        m_settings->SetInt("DisplayTabs", 0);
        m_settings->SetInt("DisplayTrailingSpace", 0);
        m_input.m_hasFocus = 0;  // no text cursor
    }

    // The pixels of line 1's text area, left to right edge of the text.
    std::vector<uint32_t> LinePixels()
    {
        std::vector<uint32_t> pixels;
        int left = kViewLeft + m_view->m_gutterWidth + 1;
        int right = kViewLeft + m_view->m_gutterWidth + m_view->m_textWidth;
        int top = kViewTop + LineHeight();
        for (int y = top; y < top + LineHeight(); ++y)
            for (int x = left; x < right; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    }
    // Line 1 drawn with the view's left edge at display column `column`.
    std::vector<uint32_t> DrawnFrom(const std::string& line, int column)
    {
        SetText("\n" + line);
        m_document->SetCursor(0, 0, false);
        m_view->m_hScrollPos = m_view->m_hScrollTarget = static_cast<double>(column) * CharWidth();
        m_view->m_vScrollPos = m_view->m_vScrollTarget = 0;
        Render();
        return LinePixels();
    }
};

struct WindowCase {
    const char* name;
    double where;  // left edge as a part of the line's display length
    int nudge;     // columns added, to land inside a tab or a character run
};

class WindowedDrawingTest : public DocViewWindowedLineTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(WindowedDrawingTest, DrawsTheCellsOfTheWholeLineCropped)
{
    const int tabSize = m_document->m_tabSize;
    std::string line = MixedLine(60000);
    std::vector<std::string> cells = CellsOf(line, tabSize);
    int left = static_cast<int>(cells.size() * GetParam().where) + GetParam().nudge;
    ASSERT_LT(left, static_cast<int>(cells.size()));
    ASSERT_GT(static_cast<int>(line.size()), DocView::kExpandColumns);  // drawn through a window
    std::vector<uint32_t> windowed = DrawnFrom(line, left);

    // The expected picture: the cells from `left` on (and the one before it,
    // whose glyph may reach over the edge), written as a short line.
    int from = left > 0 ? left - 1 : 0;
    std::string cropped;
    for (int c = from; c < static_cast<int>(cells.size()) && c < left + 200; ++c)
        cropped += cells[c];
    std::vector<uint32_t> expected = DrawnFrom(cropped, left - from);
    ASSERT_EQ(windowed.size(), expected.size());
    size_t differs = 0;
    while (differs < windowed.size() && windowed[differs] == expected[differs])
        ++differs;
    int width = static_cast<int>(windowed.size()) / LineHeight();
    EXPECT_EQ(differs, windowed.size())
        << "first differing pixel at x " << differs % width << " of row " << differs / width;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowedDrawingTest,
                         testing::Values(WindowCase{"Start", 0.0, 0}, WindowCase{"EarlyInTheLine", 0.01, 3},
                                         WindowCase{"Middle", 0.5, 0}, WindowCase{"MiddlePlusOne", 0.5, 1},
                                         WindowCase{"MiddlePlusTwo", 0.5, 2},
                                         WindowCase{"ThreeQuarters", 0.75, 5},
                                         WindowCase{"NearTheEnd", 1.0, -30}),
                         [](const testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

// A 20 MB line: per frame and per keystroke the columns walked and the bytes
// measured stay under a bound that does not grow with the line.
class TwentyMegabyteLineTest : public DocViewWindowedLineTest, public testing::WithParamInterface<double> {
protected:
    void SetUp() override
    {
        DocViewWindowedLineTest::SetUp();
        std::string text = "[";
        while (text.size() < 20000000)
            text += "{\"id\":1,\t\"ok\":false,\"name\":\"\xC3\xA9t\xC3\xA9\"},";
        text += "]";
        m_document->RestoreText(text.data(), text.size());
    }

    // The view jumps to where its scroll was going (a scroll animation walks
    // the columns it passes, as any horizontal scroll does).
    void SettleScroll()
    {
        m_view->m_hScrollPos = m_view->m_hScrollTarget;
        m_view->m_vScrollPos = m_view->m_vScrollTarget;
    }

    // Column steps and measured bytes of one frame (advance and draw).
    long long FrameBytes()
    {
        long long steps = m_document->TotalColumnSteps();
        long long measured = MeasuredLineBytes();
        Frame();
        Render();
        return m_document->TotalColumnSteps() - steps + MeasuredLineBytes() - measured;
    }
};

TEST_P(TwentyMegabyteLineTest, FramesAndKeystrokesWalkABoundedPart)
{
    const long long bound = 4 * DocumentColumnCache::kMarkSpacing + 64;
    int length = m_document->GetLineLength(0);
    int x = m_document->IndexOfCharacter(
        static_cast<int>(m_document->CharacterColumn(length, 0) * GetParam()), 0);
    m_document->SetCursor(x, 0, false);
    FrameBytes();  // the first question walks to the cursor and to the end
    SettleScroll();
    FrameBytes();
    EXPECT_EQ(FrameBytes(), 0) << "a frame with nothing changed";
    for (const char* typed : {"a", "\t", "\xC3\xA9", "\b", "b"}) {
        m_document->HandleTypedText(typed, static_cast<int>(strlen(typed)));
        EXPECT_LE(FrameBytes(), bound) << "typing " << typed;
        SettleScroll();
        EXPECT_LE(FrameBytes(), bound) << "the frame after typing " << typed << ", scrolled to the cursor";
        EXPECT_EQ(FrameBytes(), 0) << "the second frame after typing " << typed;
    }
    std::string line(m_document->GetLine(0), m_document->GetLineLength(0));
    int walkedEnd = static_cast<int>(CellsOf(line, m_document->m_tabSize).size());
    EXPECT_EQ(m_document->DisplayLength(0), walkedEnd);
    EXPECT_EQ(m_view->m_maxLineWidth, walkedEnd * CharWidth());
}

INSTANTIATE_TEST_SUITE_P(Places, TwentyMegabyteLineTest, testing::Values(0.0, 0.5, 1.0),
                         [](const testing::TestParamInfo<double>& info) {
                             return info.param == 0.0   ? std::string("Start")
                                    : info.param == 0.5 ? std::string("Middle")
                                                        : std::string("End");
                         });

}
