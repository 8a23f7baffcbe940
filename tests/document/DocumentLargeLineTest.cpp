// Long lines in mapped blocks of their own: edits anywhere agree with a plain
// string, small lines stay on the heap, a loaded long line is taken over rather
// than copied, and a document whose long line is edited, split, joined, undone
// and redone comes back to the file's bytes.
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "document/DocumentLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const int kLarge = DocumentLine::kLargeCapacity;
const long long kPageBytes = 4096;

// Bytes of every kind a line may hold (NUL, UTF-8, bytes that start no
// sequence), without line breaks.
std::string LineBytes(int length, unsigned seed)
{
    static const char kPieces[][8] = {"ab", "{\"k\":", "\xc3\xa9", "\xff", " ", "\t", "1,"};
    std::string bytes;
    bytes.reserve(length);
    while (static_cast<int>(bytes.size()) < length) {
        seed = seed * 1103515245u + 12345u;
        unsigned piece = (seed >> 16) % 8;
        if (piece == 7)
            bytes.push_back('\0');
        else
            bytes += kPieces[piece];
    }
    bytes.resize(length);
    return bytes;
}

// Whether this system moves pages from one mapping to another (Linux 5.7 and
// later); without it a long line is copied, and only the byte counts differ.
// Ask before counting: the probe itself copies a few bytes.
bool PagesCanMove()
{
    static const bool kCan = [] {
        const int length = 3 << 20;
        std::vector<char> bytes(length + 1, 'x');  // a loaded line's bytes are followed by one more
        DocumentLine* line = DocumentLine::TakeOver(bytes.data(), length, length + 16);
        if (line)
            DocumentLine::Destroy(line);
        return line != nullptr;
    }();
    return kCan;
}

std::string TextOf(const DocumentLine* line)
{
    return std::string(line->Text(), line->length);
}

enum class Place { Start, Middle, End };

int IndexAt(Place place, int length)
{
    return place == Place::Start ? 0 : place == Place::Middle ? length / 2 : length;
}

struct LineEdit {
    bool insert;
    Place place;
    int count;
};

struct LineCase {
    const char* name;
    int length;
    bool largeAtFirst;
};

class DocumentLineStorageTest : public testing::TestWithParam<LineCase> {};

}

// Splitting a loaded long line copies its shorter part (and the edges of the
// longer one), and both parts come out right, wherever the split falls.
TEST(DocumentLongLineSplit, CopiesOnlyTheShorterPart)
{
    const int length = 3 << 20;
    std::string line = LineBytes(length, 5);
    const bool countCopies = PagesCanMove();
    for (int x : {0, 12345, length / 2, length - 777, length}) {
        Document document;
        document.RestoreText(line.data(), line.size());
        long long copiedBefore = DocumentLine::CopiedBytes();
        document.Insert(x, 0, '\r');
        long long shorter = x < length - x ? x : length - x;
        if (countCopies) {
            EXPECT_LE(DocumentLine::CopiedBytes() - copiedBefore, shorter + 2 * kPageBytes)
                << "split at " << x;
        }
        ASSERT_EQ(document.GetLineCount(), 2);
        EXPECT_TRUE(std::string(document.GetLine(0), document.GetLineLength(0)) == line.substr(0, x)) << x;
        EXPECT_TRUE(std::string(document.GetLine(1), document.GetLineLength(1)) == line.substr(x)) << x;
        EXPECT_EQ(document.GetLine(0)[x], 0);
        int undoX, undoY;
        ASSERT_TRUE(document.Undo(&undoX, &undoY));
        EXPECT_TRUE(std::string(document.GetLine(0), document.GetLineLength(0)) == line)
            << "undo of split at " << x;
    }
}

// Inserts and removals at the start, the middle and the end, small and large
// enough to make the line grow, keep the same bytes as a std::string; a line
// is in large pages exactly when it is long, and its spare room stays a
// fraction of its length.
TEST_P(DocumentLineStorageTest, EditsAgreeWithAString)
{
    const LineCase& c = GetParam();
    std::string model = LineBytes(c.length, 7);
    DocumentLine* line = DocumentLine::Create(model.data(), c.length, c.length);
    EXPECT_EQ(line->IsLarge(), c.largeAtFirst);

    const LineEdit edits[] = {
        {true, Place::Start, 1},     {true, Place::Middle, 1},     {true, Place::End, 1},
        {true, Place::Middle, 3000}, {false, Place::Start, 1},     {false, Place::Middle, 2000},
        {false, Place::End, 1},      {true, Place::Start, 300000}, {true, Place::End, 300000},
        {true, Place::Middle, 7},    {false, Place::Start, 250000}};
    unsigned seed = 99;
    for (const LineEdit& edit : edits) {
        int x = IndexAt(edit.place, static_cast<int>(model.size()));
        if (edit.insert) {
            std::string bytes = LineBytes(edit.count, ++seed);
            line = DocumentLine::InsertBytes(line, x, bytes.data(), edit.count);
            model.insert(x, bytes);
        } else {
            x = x - edit.count < 0 ? 0
                                   : (x + edit.count > static_cast<int>(model.size()) ? x - edit.count : x);
            line->RemoveBytes(x, edit.count);
            model.erase(x, edit.count);
        }
        ASSERT_EQ(line->length, static_cast<int>(model.size()));
        ASSERT_TRUE(TextOf(line) == model) << "bytes differ after an edit at " << x;
        ASSERT_EQ(line->Text()[line->length], 0);
        ASSERT_GE(line->capacity, line->length);
        if (line->length >= kLarge) {
            EXPECT_TRUE(line->IsLarge()) << "a line of " << line->length << " bytes is on the heap";
        }
        if (line->IsLarge()) {
            EXPECT_LE(line->capacity, line->length + line->length / 2 + 2 * (2 << 20))
                << "spare room of a large line";
        }
    }
    DocumentLine::Destroy(line);
}

INSTANTIATE_TEST_SUITE_P(Lengths, DocumentLineStorageTest,
                         testing::Values(LineCase{"Short", 100, false},
                                         LineCase{"JustBelowTheLimit", kLarge - 200000, false},
                                         LineCase{"ThreeMegabytes", 3 << 20, true}),
                         [](const testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

// A short line that is typed into stays on the heap.
TEST(DocumentLineStorage, ShortLinesStayOnTheHeap)
{
    DocumentLine* line = DocumentLine::Create("short", 5, 5);
    for (int i = 0; i < 5000; ++i)
        line = DocumentLine::InsertBytes(line, line->length / 2, "x", 1);
    EXPECT_FALSE(line->IsLarge());
    EXPECT_EQ(line->length, 5005);
    DocumentLine::Destroy(line);
}

namespace {

struct DocumentEdit {
    enum Kind { Type, DeleteForward, Backspace, Split, JoinWithNext } kind;
    int line;  // in the document as it is then
    Place place;
    const char* text;  // Type
    int count;         // DeleteForward, Backspace
};

struct LongLineFile {
    const char* name;
    std::string before;  // lines before the long one, each with its LF
    int longLength;
    std::string after;  // what follows the long line (its LF included)
};

class DocumentLongLineEditTest : public testing::TestWithParam<LongLineFile> {};

std::vector<std::string> LinesOf(Document& document)
{
    std::vector<std::string> lines;
    for (int y = 0; y < document.GetLineCount(); ++y)
        lines.emplace_back(document.GetLine(y), document.GetLineLength(y));
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + lines[i];
    return text;
}

// Applies the edit to the document (with undo) and to the model.
void Apply(Document& document, std::vector<std::string>& model, const DocumentEdit& edit)
{
    std::string& line = model[edit.line];
    int x = IndexAt(edit.place, static_cast<int>(line.size()));
    switch (edit.kind) {
    case DocumentEdit::Type:
        for (const char* at = edit.text; *at; ++at, ++x) {
            document.Insert(x, edit.line, *at);
            line.insert(line.begin() + x, *at);
        }
        break;
    case DocumentEdit::DeleteForward:
        if (edit.place == Place::End)
            x -= edit.count;
        for (int i = 0; i < edit.count; ++i)
            document.Delete(x, edit.line);
        line.erase(x, edit.count);
        break;
    case DocumentEdit::Backspace:
        if (edit.place == Place::Start)
            x += edit.count;
        for (int i = 1; i <= edit.count; ++i)
            document.Delete(x - i, edit.line);
        line.erase(x - edit.count, edit.count);
        break;
    case DocumentEdit::Split: {
        document.Insert(x, edit.line, '\r');
        std::string rest = line.substr(x);
        line.erase(x);
        model.insert(model.begin() + edit.line + 1, rest);
        break;
    }
    case DocumentEdit::JoinWithNext:
        document.Delete(static_cast<int>(line.size()), edit.line);
        line += model[edit.line + 1];
        model.erase(model.begin() + edit.line + 1);
        break;
    }
}

}

// The long line takes its own large-page storage at its first edit (edited short
// lines stay on the heap); every edit agrees with a vector of strings; saving
// writes the edited text; undoing everything gives the file's bytes back,
// redoing everything the edited text again.
TEST_P(DocumentLongLineEditTest, EditsUndoRedoAndSaveAgreeWithAModel)
{
    const LongLineFile& f = GetParam();
    std::string original = f.before + LineBytes(f.longLength, 3) + f.after;
    TempDir dir;
    std::string path = dir.File("long.json");
    WriteFile(path, original);
    Document document;
    ASSERT_TRUE(document.Load(path.c_str()));
    std::vector<std::string> loaded = LinesOf(document);
    int longLine = 0;
    for (char ch : f.before)
        longLine += ch == '\n';
    ASSERT_EQ(document.GetLineLength(longLine), f.longLength);
    EXPECT_TRUE(document.m_lines.IsBorrowed(longLine));

    std::vector<std::string> model = loaded;
    const int L = longLine;
    const DocumentEdit edits[] = {
        {DocumentEdit::Type, L, Place::Start, "ab", 0},
        {DocumentEdit::Type, L, Place::Middle, "cd", 0},
        {DocumentEdit::Type, L, Place::End, "ef", 0},
        {DocumentEdit::DeleteForward, L, Place::Start, "", 3},
        {DocumentEdit::DeleteForward, L, Place::Middle, "", 4},
        {DocumentEdit::Backspace, L, Place::End, "", 2},
        {DocumentEdit::Backspace, L, Place::Middle, "", 5},
        {DocumentEdit::Split, L, Place::Middle, "", 0},
        {DocumentEdit::Type, L + 1, Place::Start, "gh", 0},
        {DocumentEdit::Type, L, Place::End, "ij", 0},
        {DocumentEdit::JoinWithNext, L, Place::End, "", 0},
        {DocumentEdit::Type, L, Place::Middle, "\xc3\xa9", 0},
    };
    const bool countCopies = PagesCanMove();
    bool first = true;
    for (const DocumentEdit& edit : edits) {
        long long copiedBefore = DocumentLine::CopiedBytes();
        Apply(document, model, edit);
        if (first) {
            // The line's loaded pages became its own: only the bytes in the
            // partial pages at its two ends were copied.
            EXPECT_TRUE(document.m_lines.HasLargeStorage(L));
            if (countCopies) {
                EXPECT_LE(DocumentLine::CopiedBytes() - copiedBefore, 2 * kPageBytes)
                    << "the first edit copied the line";
            }
        }
        first = false;
        ASSERT_EQ(document.GetLineCount(), static_cast<int>(model.size()));
        for (int y = 0; y < document.GetLineCount(); ++y) {
            ASSERT_EQ(document.GetLineLength(y), static_cast<int>(model[y].size())) << "line " << y;
            ASSERT_TRUE(std::string(document.GetLine(y), document.GetLineLength(y)) == model[y])
                << "line " << y;
            ASSERT_EQ(document.GetLine(y)[document.GetLineLength(y)], 0);
        }
    }
    if (L > 0) {
        Apply(document, model, {DocumentEdit::Type, 0, Place::Middle, "kl", 0});
        EXPECT_FALSE(document.m_lines.HasLargeStorage(0)) << "a short line in large pages";
    }
    std::vector<std::string> edited = LinesOf(document);
    EXPECT_TRUE(edited == model);

    ASSERT_TRUE(document.Save());
    EXPECT_TRUE(ReadFile(path) == Joined(model)) << "saved edits differ";

    int x, y;
    while (document.Undo(&x, &y)) {
    }
    EXPECT_TRUE(LinesOf(document) == loaded) << "undo did not give the loaded lines back";
    ASSERT_TRUE(document.Save());
    EXPECT_TRUE(ReadFile(path) == original) << "saved file differs from the original after undo";

    while (document.Redo(&x, &y)) {
    }
    EXPECT_TRUE(LinesOf(document) == edited) << "redo did not give the edited lines back";
}

INSTANTIATE_TEST_SUITE_P(
    Files, DocumentLongLineEditTest,
    testing::Values(LongLineFile{"OnlyLine", "", 3 << 20, ""},
                    LongLineFile{"BetweenShortLines", "[\n  short\n", 3 << 20, "\n]\nend\n"},
                    LongLineFile{"AtTheLimit", "x\n", DocumentLine::kLargeCapacity, "\n"}),
    [](const testing::TestParamInfo<LongLineFile>& info) { return std::string(info.param.name); });
