// Columns on long lines: the remembered columns agree with a walk from the
// line's start through edits, and asking again costs a bounded walk.
#include "DocumentTestSupport.h"

#include "core/Utf8Text.h"
#include "document/DocumentColumnCache.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The column of index x by a walk from the line's start.
int WalkedColumn(const std::string& line, int x, int tabSize)
{
    int column = 0;
    int length = static_cast<int>(line.size());
    for (int i = 0; i < x && i < length; i += Utf8CharLength(line.data(), length, i))
        column = line[i] == '\t' ? (column / tabSize + 1) * tabSize : column + 1;
    return column;
}

// A line of ASCII, tabs, two- and three-byte characters and stray bytes.
std::string MixedLine(int length, unsigned seed)
{
    static const char* kPieces[] = {"a", "\t", "\xC3\xA9", "\xE2\x82\xAC", "\xFF", "\xC3", "b c"};
    std::string line;
    while (static_cast<int>(line.size()) < length) {
        seed = seed * 1103515245u + 12345u;
        const char* piece = kPieces[(seed >> 8) % 7];
        line += piece;
    }
    return line;
}

}

// Every index and every column of a mixed line spanning several marks agree
// with the walk from the start, asked in an order that jumps back and forth.
TEST(DocumentColumnCache, AgreesWithAWalkFromTheStart)
{
    const int tabSize = 4;
    std::string line = MixedLine(3 * DocumentColumnCache::kMarkSpacing + 100, 7);
    int length = static_cast<int>(line.size());
    DocumentColumnCache cache;
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 4000; ++k) {
            int x = static_cast<int>((static_cast<long long>(k) * 7919 * (pass + 1)) % (length + 1));
            ASSERT_EQ(cache.VisualColumn(0, line.data(), length, tabSize, x), WalkedColumn(line, x, tabSize))
                << "index " << x;
        }
    }
    int lastColumn = WalkedColumn(line, length, tabSize);
    for (int k = 0; k < 2000; ++k) {
        int column = static_cast<int>((static_cast<long long>(k) * 104729) % (lastColumn + 3));
        int index = cache.ColumnToIndex(0, line.data(), length, tabSize, column);
        // The answer starts a character whose cells hold the column (or ends the line).
        int at = WalkedColumn(line, index, tabSize);
        if (index == length) {
            EXPECT_LE(at, column);
        } else {
            int after = WalkedColumn(line, index + Utf8CharLength(line.data(), length, index), tabSize);
            EXPECT_LE(at, column) << "column " << column;
            EXPECT_GT(after, column) << "column " << column;
        }
    }
}

// Typing, deleting and splitting a long line at the end, the middle and the
// start keep the document's columns equal to a fresh walk, and asking twice at
// the same place walks nothing the second time.
TEST(DocumentColumnCache, EditsKeepTheDocumentsColumnsRight)
{
    Document document;
    std::string line = MixedLine(2 * DocumentColumnCache::kMarkSpacing + 10, 3);
    SetDocumentText(document, "short\n" + line + "\nend");
    struct Edit {
        double where;
        const char* typed;
    } edits[] = {{1.0, "x\xC3\xA9"}, {0.5, "\t"}, {0.0, "\xA9"}, {0.75, "\b\b"}, {1.0, "\b"}, {0.3, "\r"}};
    for (const Edit& edit : edits) {
        int y = 1;
        int x = static_cast<int>(document.GetLineLength(y) * edit.where);
        x = document.IndexOfCharacter(document.CharacterColumn(x, y), y);
        document.VisualColumn(document.GetLineLength(y), y);  // remember marks along the line first
        document.SetCursor(x, y, false);
        document.HandleTypedText(edit.typed, static_cast<int>(strlen(edit.typed)));
        for (int line = 0; line < document.GetLineCount(); ++line) {
            std::string text(document.GetLine(line), document.GetLineLength(line));
            for (int probe :
                 {0, document.m_cursorX, static_cast<int>(text.size()) / 3, static_cast<int>(text.size())})
                ASSERT_EQ(document.VisualColumn(probe, line), WalkedColumn(text, probe, document.m_tabSize))
                    << "after typing " << edit.typed << " at " << edit.where << ", line " << line << " index "
                    << probe;
        }
        document.VisualColumn(document.m_cursorX, document.m_cursorY);
        document.VisualColumn(document.m_cursorX, document.m_cursorY);
        EXPECT_EQ(document.LastColumnSteps(), 0);
    }
}

// On a 20 MB line the first question walks to the cursor; after that, typing
// at the end, asking again or mapping a column near the end each walk at most
// one mark spacing, and a bracket match looks at most 64 KB away.
TEST(DocumentColumnCache, TwentyMegabyteLineCostsBoundedWalks)
{
    Document document;
    std::string line = "[";
    while (line.size() < 20000000)
        line += "{\"ok\":false,\"n\":12},";
    line += "]";
    SetDocumentText(document, line);
    int end = document.GetLineLength(0);
    int column = document.VisualColumn(end, 0);
    EXPECT_EQ(column, end);
    const long long bound = DocumentColumnCache::kMarkSpacing + 8;

    document.SetCursor(end, 0, false);
    document.HandleTypedText("abc", 3);
    EXPECT_EQ(document.VisualColumn(end + 3, 0), end + 3);
    EXPECT_LE(document.LastColumnSteps(), bound);
    document.VisualColumn(end + 3, 0);
    EXPECT_EQ(document.LastColumnSteps(), 0);
    document.HandleTypedText("\b", 1);
    EXPECT_EQ(document.VisualColumn(end + 2, 0), end + 2);
    EXPECT_LE(document.LastColumnSteps(), bound);
    EXPECT_EQ(document.ColumnToIndex(end - 100, 0), end - 100);
    EXPECT_LE(document.LastColumnSteps(), bound);
    EXPECT_EQ(document.VisualColumn(end / 2, 0), end / 2);
    EXPECT_LE(document.LastColumnSteps(), bound);

    int foundX, foundY;
    EXPECT_FALSE(document.FindMatchingBrace(0, 0, 10, &foundX, &foundY, 64 << 10));
    EXPECT_LE(document.LastBraceSteps(), 64 << 10);
    EXPECT_TRUE(document.FindMatchingBrace(0, 0, 10, &foundX, &foundY));
    EXPECT_EQ(foundX, end - 1);
}
