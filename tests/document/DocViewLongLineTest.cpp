// A frame of the text view on a 20 MB single line: with nothing changed it
// walks no more of the line than one mark spacing of the column cache, with the
// pointer over the text or away from it, the cursor at the line's start (on a
// bracket whose partner is at the far end) or at its end.
#include "DocViewTestFixture.h"

#include "document/DocumentColumnCache.h"

namespace {

class DocViewLongLineTest : public DocViewTest {
protected:
    void SetUp() override
    {
        DocViewTest::SetUp();
        std::string line = "[";
        while (line.size() < 20000000)
            line += "{\"ok\":false,\"n\":12},";
        line += "]";
        SetText(line);
    }

    // Column steps and bracket bytes of one frame (advance and draw).
    long long FrameSteps()
    {
        long long before = m_document->TotalColumnSteps();
        Frame();
        Render();
        return m_document->TotalColumnSteps() - before;
    }
};

}

TEST_F(DocViewLongLineTest, AFrameWithoutChangesWalksABoundedPartOfTheLine)
{
    const long long bound = DocumentColumnCache::kMarkSpacing + 64;
    for (int x : {0, m_document->GetLineLength(0)}) {
        m_document->SetCursor(x, 0, false);
        FrameSteps();
        FrameSteps();
        for (bool pointerInside : {false, true}) {
            MoveMouse(pointerInside ? kViewLeft + 100 : kViewLeft + kViewWidth + 5, kViewTop + 5);
            FrameSteps();
            EXPECT_LE(FrameSteps(), bound) << "cursor at " << x << ", pointer inside " << pointerInside;
            EXPECT_LE(m_document->LastBraceSteps(), 64 << 10);
        }
    }
}

// Typing at the end of the line: each keystroke's frame walks a bounded part.
TEST_F(DocViewLongLineTest, TypingAtTheEndWalksABoundedPartOfTheLine)
{
    int end = m_document->GetLineLength(0);
    m_document->SetCursor(end, 0, false);
    FrameSteps();
    for (int i = 0; i < 3; ++i) {
        m_document->HandleTypedText("x", 1);
        EXPECT_LE(FrameSteps(), 3 * (DocumentColumnCache::kMarkSpacing + 64)) << "keystroke " << i;
    }
    EXPECT_EQ(m_document->VisualColumn(end + 3, 0), end + 3);
}
