// The line list: lines that borrow the loaded bytes and lines of their own,
// through block splits and removals, and a document whose unedited lines keep
// borrowing while the edited ones get their own storage.
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "document/DocumentLineList.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string TextOf(DocumentLineList& list, int y)
{
    LineText text = list.Text(y);
    EXPECT_EQ(text.text[text.length], 0) << "line " << y << " is not NUL-terminated";
    return std::string(text.text, text.length);
}

void ExpectSameLines(DocumentLineList& list, const std::vector<std::string>& model)
{
    ASSERT_EQ(list.Size(), static_cast<int>(model.size()));
    for (int y = 0; y < list.Size(); ++y)
        ASSERT_EQ(TextOf(list, y), model[y]) << "line " << y;
}

// A buffer of "line N" texts, each followed by a NUL as the loader leaves them.
std::vector<char> BorrowedLines(int count, std::vector<std::string>* model)
{
    std::vector<char> bytes;
    for (int i = 0; i < count; ++i) {
        std::string line = "line " + std::to_string(i);
        model->push_back(line);
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back(0);
    }
    return bytes;
}

void AppendAll(DocumentLineList& list, std::vector<char>& bytes, int count)
{
    char* at = bytes.data();
    for (int i = 0; i < count; ++i) {
        int length = static_cast<int>(strlen(at));
        list.AppendBorrowed(at, length);
        at += length + 1;
    }
}

}

// Inserts and removes at pseudo-random places, across many block splits and
// emptied blocks, agree with a plain vector of strings.
TEST(DocumentLineList, InsertsAndRemovesAgreeWithAVector)
{
    const int count = 5 * DocumentLineList::kBlockLines + 17;
    std::vector<std::string> model;
    std::vector<char> bytes = BorrowedLines(count, &model);
    DocumentLineList list;
    AppendAll(list, bytes, count);
    ExpectSameLines(list, model);
    EXPECT_EQ(list.BlockCount(), 6);

    unsigned seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    for (int step = 0; step < 20000; ++step) {
        int choice = next(10);
        if (choice < 5) {
            int y = next(list.Size() + 1);
            std::string text = "new " + std::to_string(step);
            list.Insert(y, DocumentLine::Create(text.data(), static_cast<int>(text.size()), 0));
            model.insert(model.begin() + y, text);
        } else if (choice < 9 && list.Size() > 1) {
            int y = next(list.Size());
            list.Remove(y);
            model.erase(model.begin() + y);
        } else {
            int y = next(list.Size());
            DocumentLine* line = list.Own(y);
            list.SetOwned(y, DocumentLine::InsertBytes(line, line->length, "+", 1));
            model[y] += "+";
        }
    }
    ExpectSameLines(list, model);
}

// Removing lines one at a time at the same place, through the end of the first
// block and the whole of the second, leaves the rest in order; the emptied block goes.
TEST(DocumentLineList, RemovingWholeBlocksKeepsTheRest)
{
    const int count = 4 * DocumentLineList::kBlockLines;
    std::vector<std::string> model;
    std::vector<char> bytes = BorrowedLines(count, &model);
    DocumentLineList list;
    AppendAll(list, bytes, count);
    for (int i = 0; i < 2 * DocumentLineList::kBlockLines + 3; ++i) {
        list.Remove(1);
        model.erase(model.begin() + 1);
    }
    ExpectSameLines(list, model);
    EXPECT_EQ(list.BlockCount(), 3);
}

// A walk over the lines in order, forwards or backwards, never searches.
TEST(DocumentLineList, WalkingInOrderNeedsNoSearch)
{
    const int count = 10 * DocumentLineList::kBlockLines;
    std::vector<std::string> model;
    std::vector<char> bytes = BorrowedLines(count, &model);
    DocumentLineList list;
    AppendAll(list, bytes, count);
    int searched = 0;
    for (int y = 0; y < count; ++y) {
        list.Text(y);
        searched += list.LastLookupSteps();
    }
    EXPECT_EQ(searched, 0);
    list.Text(count / 2);
    EXPECT_GT(list.LastLookupSteps(), 0);
}

namespace {

struct SharedBufferCase {
    const char* name;
    std::string bytes;
    LineEnding ending;
};

class DocumentSharedBufferTest : public testing::TestWithParam<SharedBufferCase> {};

}

// After loading every line borrows the file's bytes; an edit gives its line
// (and only its line) storage of its own; undo brings the text back and the
// save writes the file's bytes exactly.
TEST_P(DocumentSharedBufferTest, EditedLinesOwnTheirBytesAndTheRestStayShared)
{
    const SharedBufferCase& c = GetParam();
    TempDir dir;
    std::string path = dir.File("mixed.txt");
    WriteFile(path, c.bytes);
    Document document;
    ASSERT_TRUE(document.Load(path.c_str()));
    EXPECT_EQ(document.m_lineEnding, c.ending);
    std::vector<std::string> loaded;
    for (int y = 0; y < document.GetLineCount(); ++y) {
        EXPECT_TRUE(document.m_lines.IsBorrowed(y)) << "line " << y;
        loaded.emplace_back(document.GetLine(y), document.GetLineLength(y));
        EXPECT_EQ(document.GetLine(y)[document.GetLineLength(y)], 0);
    }

    document.SetCursor(1, 1, false);
    document.HandleTypedText("Zz", 2);
    EXPECT_FALSE(document.m_lines.IsBorrowed(1));
    for (int y = 0; y < document.GetLineCount(); ++y)
        EXPECT_EQ(document.m_lines.IsBorrowed(y), y != 1) << "line " << y;
    EXPECT_EQ(std::string(document.GetLine(1), 3), loaded[1].substr(0, 1) + "Zz");

    int x, y;
    while (document.Undo(&x, &y)) {
    }
    for (int line = 0; line < document.GetLineCount(); ++line)
        EXPECT_EQ(std::string(document.GetLine(line), document.GetLineLength(line)), loaded[line]);
    ASSERT_TRUE(document.Save());
    EXPECT_TRUE(ReadFile(path) == c.bytes) << "saved file differs";

    // Joining two borrowed lines and splitting them again also comes back exactly.
    document.Delete(document.GetLineLength(2), 2);
    EXPECT_EQ(std::string(document.GetLine(2), document.GetLineLength(2)), loaded[2] + loaded[3]);
    while (document.Undo(&x, &y)) {
    }
    ASSERT_TRUE(document.Save());
    EXPECT_TRUE(ReadFile(path) == c.bytes) << "saved file differs after join and undo";
}

INSTANTIATE_TEST_SUITE_P(
    Files, DocumentSharedBufferTest,
    testing::Values(
        SharedBufferCase{"Mixed", "first\r\nsecond\nthird\r\n\xff\xfe bad\rcr\nlast", LineEnding::Unix},
        SharedBufferCase{"CrLf", "alpha\r\nbeta\r\ngamma\r\n\xc3\xa9t\xe9\r\n", LineEnding::Dos},
        SharedBufferCase{"LfWithNuls", std::string("a\0b\nc\0\0d\n\n\nend\n", 16), LineEnding::Unix}),
    [](const testing::TestParamInfo<SharedBufferCase>& info) { return std::string(info.param.name); });

// A file larger than the document may hold is refused with a reason, and the
// document is left empty; one of exactly the limit opens.
TEST(DocumentLoadLimit, RefusesWhatItCannotHold)
{
    TempDir dir;
    std::string exact = dir.File("exact.txt");
    std::string over = dir.File("over.txt");
    WriteFile(exact, std::string(99, 'a') + "\n");
    WriteFile(over, std::string(100, 'b') + "\n");

    Document document;
    document.m_maxLoadBytes = 100;
    ASSERT_TRUE(document.Load(exact.c_str()));
    EXPECT_EQ(document.GetLineLength(0), 99);
    EXPECT_STREQ(document.LoadError(), "");

    EXPECT_FALSE(document.Load(over.c_str()));
    EXPECT_NE(std::string(document.LoadError()).find("too large"), std::string::npos) << document.LoadError();
    EXPECT_EQ(document.GetLineCount(), 1);
    EXPECT_EQ(document.GetLineLength(0), 0);
}
