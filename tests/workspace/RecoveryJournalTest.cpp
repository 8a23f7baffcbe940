// The crash journal: its file format, when a document's text is taken and
// written, what removes a journal, and putting a text back into a document,
// alone and through the document manager at start-up.
#include "WorkspaceTestSupport.h"

#include "workspace/RecoveryJournal.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

std::vector<std::string> JournalFiles(const std::string& directory)
{
    std::vector<std::string> files;
    if (!std::filesystem::exists(directory))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        files.push_back(entry.path().string());
    return files;
}

RecoveryRecord ReadRecord(const std::string& path)
{
    RecoveryRecord record;
    EXPECT_TRUE(DecodeRecoveryRecord(ReadFile(path), &record)) << path;
    return record;
}

// Bytes with NULs, invalid UTF-8 and mixed line ends.
const std::string kAwkward = "a\0b\r\n\xff\xfe\xc3\n\tlast\r"s;

class JournalTest : public testing::Test {
protected:
    // A document loaded from a file of these bytes.
    Document& Load(const std::string& bytes)
    {
        WriteFile(m_path, bytes);
        EXPECT_TRUE(m_document.Load(m_path.c_str()));
        return m_document;
    }
    void Advance(double now) { m_journal.Advance(now, {&m_document}); }
    std::vector<std::string> Written()
    {
        m_journal.WaitForWriter();
        return JournalFiles(m_directory);
    }

    TempDir m_dir;
    std::string m_directory = m_dir.File("state/Vellix/recovery");
    std::string m_path = m_dir.File("file.txt");
    RecoveryJournal m_journal{m_directory};
    Document m_document;
};

}  // namespace

TEST(RecoveryRecordTest, EveryRecordReadsBackAsItselfAndCutFilesAreRefused)
{
    std::vector<RecoveryRecord> records = {
        {"/home/me/notes.txt", false, 1700000000, 3, "typed text", "hello\n"},
        {"*** Untitled ***/002", true, 0, 0, "", ""},
        {"/odd,dir/100%\nname #1.txt", false, 42, 7, "say \"hi\"", kAwkward},
        {"/big.txt", false, 1, 0, "x", std::string(70000, '\0') + "end"},
    };
    for (const RecoveryRecord& record : records) {
        SCOPED_TRACE(record.path);
        std::string bytes = EncodeRecoveryRecord(record);
        RecoveryRecord back;
        ASSERT_TRUE(DecodeRecoveryRecord(bytes, &back));
        EXPECT_EQ(back.path, record.path);
        EXPECT_EQ(back.untitled, record.untitled);
        EXPECT_EQ(back.time, record.time);
        EXPECT_EQ(back.line, record.line);
        EXPECT_EQ(back.summary, record.summary);
        EXPECT_EQ(back.text, record.text);
        RecoveryRecord refused;
        EXPECT_FALSE(DecodeRecoveryRecord(bytes.substr(0, bytes.size() - 1), &refused));
        EXPECT_FALSE(DecodeRecoveryRecord(bytes + "x", &refused));
        EXPECT_FALSE(DecodeRecoveryRecord("Something else\n" + bytes, &refused));
    }
}

TEST_F(JournalTest, EditedTextIsJournalledByteForByteOnceTheEditsPause)
{
    Document& document = Load(kAwkward);
    document.SetCursor(0, 1, false);
    document.InsertText("new ");
    Advance(10.0);
    Advance(10.0 + RecoveryJournal::kQuietSeconds / 2);
    EXPECT_TRUE(Written().empty()) << "written before the edits paused";
    Advance(10.0 + RecoveryJournal::kQuietSeconds);
    std::vector<std::string> files = Written();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], m_journal.JournalPathOf(&document));
    RecoveryRecord record = ReadRecord(files[0]);
    EXPECT_EQ(record.text, "a\0b\r\nnew \xff\xfe\xc3\n\tlast\r"s);
    EXPECT_EQ(record.path, m_path);
    EXPECT_FALSE(record.untitled);
    EXPECT_EQ(record.line, 1);
    EXPECT_EQ(record.summary, "new \xff\xfe\xc3");
}

TEST_F(JournalTest, EditsThatKeepComingAreJournalledWithinTheLongestWait)
{
    Document& document = Load("text\n");
    const double start = 5.0, step = RecoveryJournal::kQuietSeconds / 3;
    int edits = 0;
    for (double now = start; now < start + RecoveryJournal::kLongestWait - step / 2; now += step) {
        document.InsertText("x");
        ++edits;
        Advance(now);
        EXPECT_TRUE(Written().empty()) << "at " << now;
    }
    document.InsertText("y");
    Advance(start + RecoveryJournal::kLongestWait);
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_GE(edits, 3);
    EXPECT_EQ(ReadRecord(Written()[0]).text, std::string(edits, 'x') + "y" + "text\n");
}

TEST_F(JournalTest, SavingClosingAndANormalExitRemoveTheJournal)
{
    Document& document = Load("text\n");
    document.InsertText("a");
    Advance(0.0);
    Advance(1.0);
    ASSERT_EQ(Written().size(), 1u);
    ASSERT_TRUE(document.Write());
    Advance(2.0);
    EXPECT_TRUE(Written().empty()) << "a save leaves the journal";

    document.InsertText("b");
    Advance(3.0);
    Advance(4.0);
    ASSERT_EQ(Written().size(), 1u);
    m_journal.Forget(&document);
    EXPECT_TRUE(Written().empty()) << "a closed document leaves its journal";

    Advance(5.0);
    Advance(6.0);
    ASSERT_EQ(Written().size(), 1u);
    m_journal.Finish();
    EXPECT_TRUE(Written().empty()) << "a normal exit leaves the journal";
}

// A large document is copied over many frames; an edit in the middle of the
// copy starts it again, so the journal never mixes two states of the text.
TEST_F(JournalTest, SlicedCopyNeverMixesTwoStatesOfTheText)
{
    std::string text;
    for (int line = 0; line < 60000; ++line)
        text += "line " + std::to_string(line) + " of some length to copy\n";
    Document& document = Load(text);
    m_journal.SetSliceSeconds(0.0);
    document.SetCursor(0, 0, false);
    document.InsertText("A");
    double now = 0.0;
    Advance(now);
    Advance(now += 1.0);
    Advance(now += 0.01);
    ASSERT_TRUE(Written().empty()) << "the test needs a copy of several slices";
    document.SetCursor(0, 59999, false);
    document.InsertText("Z");
    int frames = 0;
    while (Written().empty() && frames++ < 1000)
        Advance(now += 0.01);
    ASSERT_EQ(Written().size(), 1u);
    std::string expected = "A" + text;
    expected.insert(expected.rfind("line 59999"), "Z");
    EXPECT_EQ(ReadRecord(Written()[0]).text, expected);
    EXPECT_GT(frames, 3);
}

TEST_F(JournalTest, RestoredTextIsExactUnsavedAndUndoStartsThere)
{
    Document& document = Load("old text\n");
    document.InsertText("edit ");
    document.RestoreText(kAwkward.data(), kAwkward.size());
    EXPECT_TRUE(document.IsModified());
    int x = 0, y = 0;
    EXPECT_FALSE(document.Undo(&x, &y)) << "the undo history starts from the restored text";
    document.InsertText("z");
    EXPECT_TRUE(document.Undo(&x, &y));
    EXPECT_TRUE(document.IsModified()) << "undoing back to the restored text leaves it unsaved";
    ASSERT_TRUE(document.Write());
    EXPECT_EQ(ReadFile(m_path), kAwkward);
    EXPECT_FALSE(document.IsModified());
}

namespace {

// The document manager at start-up with journals left by a killed run.
class JournalStartTest : public WorkspaceTest {
protected:
    void TearDown() override
    {
        FinishRecoveryJournal();
        std::filesystem::remove_all(RecoveryDirectory());
        WorkspaceTest::TearDown();
    }
    std::string LeaveJournal(const std::string& name, const RecoveryRecord& record)
    {
        std::filesystem::create_directories(RecoveryDirectory());
        std::string path = RecoveryDirectory() + "/" + name;
        WriteFile(path, EncodeRecoveryRecord(record));
        return path;
    }
};

}  // namespace

TEST_F(JournalStartTest, YesRestoresNoDiscardsCancelKeeps)
{
    std::string file = MakeFile("notes.txt", "on disk\n");
    std::string restored = LeaveJournal("1-1.journal", {file, false, 1, 0, "restored", kAwkward});
    std::string discarded = LeaveJournal("1-2.journal", {"*** Untitled ***/001", true, 1, 0, "", "gone"});
    std::string kept = LeaveJournal("1-3.journal", {"*** Untitled ***/002", true, 1, 0, "", "later"});
    SetAnswers("yes,no,cancel");
    testing::internal::CaptureStderr();
    StartRecoveryJournal(m_dvm);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Vellix ended without saving changes to:\n\n" + file), std::string::npos) << shown;
    EXPECT_NE(shown.find("an untitled document"), std::string::npos) << shown;

    int index = m_dvm->FindByPath(file.c_str());
    ASSERT_GE(index, 0);
    Document* document = m_dvm->GetDocument(index);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(ReadFile(file), "on disk\n");
    ASSERT_TRUE(document->Write());
    EXPECT_EQ(ReadFile(file), kAwkward);
    EXPECT_FALSE(PathExists(discarded));
    EXPECT_TRUE(PathExists(kept));
    EXPECT_EQ(g_recoveryJournal->JournalPathOf(document), restored);
}

TEST_F(JournalStartTest, UntitledTextComesBackInTheBlankStartUpDocument)
{
    m_dvm->NewUntitled();
    m_dvm->m_replaceStartupDoc = true;
    int before = m_dvm->GetDocCount();
    std::string journal = LeaveJournal("1-1.journal", {"*** Untitled ***/004", true, 1, 1, "", "one\ntwo"});
    ASSERT_TRUE(RestoreJournal(m_dvm, journal));
    EXPECT_EQ(m_dvm->GetDocCount(), before);
    Document* document = m_dvm->GetDocument(m_dvm->m_currentDoc);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetLineCount(), 2);
    EXPECT_STREQ(document->GetLine(1), "two");
    EXPECT_EQ(document->m_cursorY, 1);
}
