// Loading a file a slice at a time gives exactly what a load at once gives:
// the same lines, line ending and hash of the bytes on disk, whatever the size
// of the slices, for files of one piece and of many.
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "document/DocumentLoadJob.h"
#include "platform/FileHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SliceCase {
    const char* name;
    std::string bytes;
    size_t sliceBytes;
};

std::string ManyLines(size_t size, const char* lineEnd)
{
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "line " + std::to_string(i) + std::string(i % 37, 'x') + lineEnd;
    return text;
}

class LoadInSlicesTest : public testing::TestWithParam<SliceCase> {};

void ExpectSameDocument(Document& sliced, Document& whole)
{
    ASSERT_EQ(sliced.GetLineCount(), whole.GetLineCount());
    EXPECT_EQ(sliced.m_lineEnding, whole.m_lineEnding);
    for (int y = 0; y < whole.GetLineCount(); ++y)
        ASSERT_EQ(std::string(sliced.GetLine(y), sliced.GetLineLength(y)),
                  std::string(whole.GetLine(y), whole.GetLineLength(y)))
            << "line " << y;
    EXPECT_EQ(sliced.m_diskHash, whole.m_diskHash);
    EXPECT_EQ(sliced.m_diskHashKnown, whole.m_diskHashKnown);
    EXPECT_FALSE(sliced.IsModified());
}

}  // namespace

TEST_P(LoadInSlicesTest, SlicesGiveTheTextOfALoadAtOnce)
{
    const SliceCase& c = GetParam();
    TempDir dir;
    std::string path = dir.File("file.txt");
    WriteFile(path, c.bytes);

    Document whole;
    ASSERT_TRUE(whole.Load(path.c_str()));

    Document sliced;
    DocumentLoadJob job(path.c_str(), sliced.m_maxLoadBytes);
    int slices = 0;
    while (!job.Advance(10.0, c.sliceBytes)) {
        ++slices;
        EXPECT_LE(job.BytesRead(), slices * c.sliceBytes);
        EXPECT_LT(job.Progress(), 1.0);
        ASSERT_LT(slices, 100000);
    }
    EXPECT_GE(slices, static_cast<int>(c.bytes.size() / c.sliceBytes) - 1);
    ASSERT_TRUE(sliced.FinishLoad(&job));
    ExpectSameDocument(sliced, whole);

    uint64_t onDisk = 0;
    ASSERT_TRUE(HashFile(path.c_str(), &onDisk));
    EXPECT_EQ(sliced.m_diskHash, onDisk);
    EXPECT_EQ(DocumentText(sliced), DocumentText(whole));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadInSlicesTest,
    testing::Values(
        SliceCase{"Empty", "", 1000}, SliceCase{"LfWithLastLineEnd", "a\nbc\n\n", 1},
        SliceCase{"CrLfEverywhere", "a\r\nb\r\nc", 2},
        SliceCase{"MixedKeepsCarriageReturns", "a\r\nb\nc\r", 3},
        SliceCase{"NulsInsideLines", std::string("a\0b\nc\0", 6), 2},
        SliceCase{"ManyPiecesLf", ManyLines(3 * DocumentLoadJob::kPieceBytes + 17, "\n"), 99991},
        SliceCase{"ManyPiecesCrLf", ManyLines(2 * DocumentLoadJob::kPieceBytes + 5, "\r\n"), 65536},
        SliceCase{"OneLongLineAcrossPieces", std::string(2 * DocumentLoadJob::kPieceBytes + 3, 'q'), 300001}),
    [](const testing::TestParamInfo<SliceCase>& info) { return info.param.name; });

// A job given up halfway leaves the document as it was and its file closed.
TEST(DocumentLoadJobTest, AJobGivenUpHalfwayChangesNothing)
{
    TempDir dir;
    std::string path = dir.File("big.txt");
    WriteFile(path, ManyLines(3 * DocumentLoadJob::kPieceBytes, "\n"));
    Document document;
    SetDocumentText(document, "kept\ntext");
    std::string pathBefore = document.GetPath();
    {
        DocumentLoadJob job(path.c_str(), document.m_maxLoadBytes);
        EXPECT_FALSE(job.Advance(10.0, DocumentLoadJob::kPieceBytes));
        EXPECT_GT(job.Progress(), 0.2);
        EXPECT_LT(job.Progress(), 0.5);
    }
    EXPECT_EQ(DocumentText(document), "kept\ntext");
    EXPECT_EQ(document.GetPath(), pathBefore);
}

// Failures come out of the job as they came out of Load: a missing file, and
// one past the size limit with the reason.
TEST(DocumentLoadJobTest, FailuresAreReportedAtTheEnd)
{
    TempDir dir;
    DocumentLoadJob missing(dir.File("none.txt").c_str(), 1000);
    EXPECT_TRUE(missing.IsFinished());
    EXPECT_TRUE(missing.CouldNotOpen());

    std::string path = dir.File("large.txt");
    WriteFile(path, std::string(5000, 'a'));
    Document document;
    document.m_maxLoadBytes = 1000;
    DocumentLoadJob job(path.c_str(), document.m_maxLoadBytes);
    EXPECT_FALSE(document.FinishLoad(&job));
    EXPECT_TRUE(job.Failed());
    EXPECT_NE(std::string(document.LoadError()).find("too large"), std::string::npos);
    EXPECT_EQ(document.GetLineCount(), 1);
}
