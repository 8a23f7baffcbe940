// The crash journal: its file format, when a document's text is taken and
// written, what removes a journal, and putting a text back into a document,
// alone and through the document manager at start-up.
#include "WorkspaceTestSupport.h"

#include "workspace/RecoveryJournal.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// A missing directory gives an empty list, since directory_iterator would throw on it.
std::vector<std::string> JournalFiles(const std::string& directory)
{
    std::vector<std::string> files;
    if (!std::filesystem::exists(directory))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        files.push_back(entry.path().string());
    return files;
}

// A record that fails to decode counts as a test failure naming the file; the record is returned
// even then.
RecoveryRecord ReadRecord(const std::string& path)
{
    RecoveryRecord record;
    EXPECT_TRUE(DecodeRecoveryRecord(ReadFile(path), &record)) << path;
    return record;
}

// Bytes with NULs, invalid UTF-8 and mixed line ends.
const std::string kAwkward = "a\0b\r\n\xff\xfe\xc3\n\tlast\r"s;

// Drives a RecoveryJournal on its own temporary directory with a clock the test chooses, and one
// Document to edit.
class JournalTest : public testing::Test {
protected:
    // A document loaded from a file of these bytes.
    Document& Load(const std::string& bytes)
    {
        WriteFile(m_path, bytes);
        EXPECT_TRUE(m_document.Load(m_path.c_str()));
        return m_document;
    }
    // Each call passes the time in seconds, so quiet periods and deadlines fall exactly where the
    // test puts them.
    void Advance(double now) { m_journal.Advance(now); }
    std::vector<std::string> Written()
    {
        // Waits for pending journal writes before listing the directory, so the listing does not
        // race them.
        m_journal.WaitForWriter();
        return JournalFiles(m_directory);
    }

    TempDir m_dir;
    // Members initialize in declaration order, so m_dir exists before these paths are built from
    // it and m_journal is built after its directory path.
    std::string m_directory = m_dir.File("state/Vellix/recovery");
    std::string m_path = m_dir.File("file.txt");
    RecoveryJournal m_journal{m_directory};
    Document m_document;
};

}  // namespace

// Decoding must reproduce all six fields, including an empty summary and text, a path with comma,
// percent sign, line break and hash, quotes in the summary, and a large text of NUL bytes. A
// record cut by one byte, given one extra byte, or placed behind a foreign first line is refused.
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
    // The first Advance sees the edit; half the quiet time later nothing is written, and after the
    // full quiet time the journal exists.
    Advance(10.0);
    Advance(10.0 + RecoveryJournal::kQuietSeconds / 2);
    EXPECT_TRUE(Written().empty()) << "written before the edits paused";
    Advance(10.0 + RecoveryJournal::kQuietSeconds);
    std::vector<std::string> files = Written();
    ASSERT_EQ(files.size(), 1u);
    // JournalPathOf names the journal file of a journalled document; a later test reads it as
    // empty while no journal has been written.
    EXPECT_EQ(files[0], m_journal.JournalPathOf(&document));
    RecoveryRecord record = ReadRecord(files[0]);
    EXPECT_EQ(record.text, "a\0b\r\nnew \xff\xfe\xc3\n\tlast\r"s);
    EXPECT_EQ(record.path, m_path);
    EXPECT_FALSE(record.untitled);
    // The record keeps the cursor line, and the text of that line as its summary.
    EXPECT_EQ(record.line, 1);
    EXPECT_EQ(record.summary, "new \xff\xfe\xc3");
}

// An edit every third of the quiet time never lets the text rest, so only the longest wait forces
// the write; the loop stops half a step before that deadline so its last Advance still falls short
// of it.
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
    // The "y" typed just before this Advance is in the record, so the text is taken at this call,
    // not at an earlier one.
    Advance(start + RecoveryJournal::kLongestWait);
    ASSERT_EQ(Written().size(), 1u);
    // Three or more edits show the deadline lay several steps after the first edit.
    EXPECT_GE(edits, 3);
    EXPECT_EQ(ReadRecord(Written()[0]).text, std::string(edits, 'x') + "y" + "text\n");
}

TEST_F(JournalTest, SavingClosingAndANormalExitRemoveTheJournal)
{
    Document& document = Load("text\n");
    document.InsertText("a");
    // Here two Advances a second apart are enough for a write.
    Advance(0.0);
    Advance(1.0);
    ASSERT_EQ(Written().size(), 1u);
    ASSERT_TRUE(document.Write());
    Advance(2.0);
    // After Write the next Advance removes the journal.
    EXPECT_TRUE(Written().empty()) << "a save leaves the journal";

    document.InsertText("b");
    Advance(3.0);
    Advance(4.0);
    ASSERT_EQ(Written().size(), 1u);
    // Forget drops the journal of a document being closed, with no Advance needed.
    m_journal.Forget(&document);
    EXPECT_TRUE(Written().empty()) << "a closed document leaves its journal";

    document.InsertText("c");
    Advance(5.0);
    Advance(6.0);
    ASSERT_EQ(Written().size(), 1u);
    // Finish removes every journal at a normal exit.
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
    // With a slice time of zero each Advance copies only a part of the 60000-line text.
    m_journal.SetSliceSeconds(0.0);
    document.SetCursor(0, 0, false);
    document.InsertText("A");
    double now = 0.0;
    Advance(now);
    Advance(now += 1.0);
    // After the quiet second the copy has begun but not finished, which the next assertion checks.
    Advance(now += 0.01);
    ASSERT_TRUE(Written().empty()) << "the test needs a copy of several slices";
    document.SetCursor(0, 59999, false);
    // An edit at the start of the last line arrives while the copy is under way.
    document.InsertText("Z");
    int frames = 0;
    while (Written().empty() && frames++ < 1000)
        Advance(now += 0.01);
    ASSERT_EQ(Written().size(), 1u);
    std::string expected = "A" + text;
    expected.insert(expected.rfind("line 59999"), "Z");
    // The record holds both edits, so the copy that saw only "A" was dropped and started again.
    EXPECT_EQ(ReadRecord(Written()[0]).text, expected);
    EXPECT_GT(frames, 3);
}

// Changes that touch no byte of the text still reach the journal: a new line
// ending is journalled, and undoing back to the saved text removes the journal.
TEST_F(JournalTest, LineEndingsAndUndoToTheSavedTextReachTheJournal)
{
    Document& document = Load("one\ntwo\n");
    // Converting to DOS line ends turns each "\n" into "\r\n" and is journalled like an edit.
    document.ConvertLineEnding(LineEnding::Dos);
    Advance(1.0);
    Advance(2.0);
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_EQ(ReadRecord(Written()[0]).text, "one\r\ntwo\r\n");

    int x = 0, y = 0;
    // Undoing back to the saved text clears the modified state, and a single Advance then removes
    // the journal.
    ASSERT_TRUE(document.Undo(&x, &y));
    EXPECT_FALSE(document.IsModified());
    Advance(3.0);
    EXPECT_TRUE(Written().empty()) << "the text is the saved one again";

    // Redo makes the text unsaved again, and it is journalled once more.
    ASSERT_TRUE(document.Redo(&x, &y));
    Advance(4.0);
    Advance(5.0);
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_EQ(ReadRecord(Written()[0]).text, "one\r\ntwo\r\n");
}

// The main loop sleeps as long as the journal says it may (at most a second).
// Driven like that with a clock that moves a frame's time per frame, a large
// text is on its way to disk within a second of the last edit, in slices.
TEST_F(JournalTest, ALoopThatSleepsUntilTheNextWorkJournalsWithinASecond)
{
    std::string text;
    for (int line = 0; line < 60000; ++line)
        text += "line " + std::to_string(line) + " of some length to copy\n";
    Document& document = Load(text);
    m_journal.SetSliceSeconds(0.0);
    const double frameSeconds = 0.016, longestSleep = 1.0;
    double now = 100.0;
    Advance(now);  // the load itself was a change
    // With the load already seen nothing is pending, so the loop may sleep without limit.
    EXPECT_EQ(m_journal.SecondsUntilNextWork(now), std::numeric_limits<double>::infinity());
    document.InsertText("typed");
    // Zero means the next Advance has work at once.
    EXPECT_EQ(m_journal.SecondsUntilNextWork(now), 0.0) << "a change waits to be looked at";
    const double lastEdit = now;
    int frames = 0, slices = 0;
    for (; frames < 10000; ++frames) {
        Advance(now);
        // A journal path for the document means the write has finished, which ends the loop.
        if (!m_journal.JournalPathOf(&document).empty())
            break;
        double sleep = m_journal.SecondsUntilNextWork(now);
        EXPECT_LE(sleep, RecoveryJournal::kQuietSeconds);
        // Each zero sleep is a frame that went straight on to the next slice; there must be more
        // than three.
        slices += sleep == 0.0 ? 1 : 0;
        // Simulated time moves by one frame plus the sleep, capped at a second as in the main
        // loop.
        now += frameSeconds + std::min(sleep, longestSleep);
    }
    EXPECT_LE(now - lastEdit, 1.0);
    EXPECT_GT(slices, 3) << "the test needs a copy of several slices";
    // Once the journal is written nothing is pending again.
    EXPECT_EQ(m_journal.SecondsUntilNextWork(now), std::numeric_limits<double>::infinity());
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_EQ(ReadRecord(Written()[0]).text, "typed" + text);
}

// At rest the journal touches no document: with many open documents, some of
// them journalled, frames look at none until one of them changes.
TEST_F(JournalTest, IdleDocumentsAreNotLookedAt)
{
    const int count = 2000;
    std::vector<std::unique_ptr<Document>> documents;
    // 2000 documents with no file; every hundredth gets unsaved text, 20 in all, and the empty
    // insertions leave the rest unchanged.
    for (int i = 0; i < count; ++i) {
        documents.push_back(std::make_unique<Document>());
        documents.back()->InsertText(i % 100 == 0 ? "unsaved" : "");
    }
    double now = 0.0;
    // Ten half-second steps, five seconds in all, write the 20 journals.
    for (int frame = 0; frame < 10; ++frame)
        Advance(now += 0.5);
    EXPECT_EQ(Written().size(), static_cast<size_t>(count / 100));
    EXPECT_EQ(m_journal.SecondsUntilNextWork(now), std::numeric_limits<double>::infinity());

    // LookCount grows each time the journal examines a document; across 100 idle frames it must
    // not move.
    uint64_t before = m_journal.LookCount();
    for (int frame = 0; frame < 100; ++frame)
        Advance(now += 0.016);
    EXPECT_EQ(m_journal.LookCount(), before) << "idle documents were looked at";

    // Documents 7 and 8 change; the last document, index 1999, holds no unsaved text, while the
    // first, index 0, has a journal that its destruction removes.
    documents[7]->InsertText("x");
    documents[8]->InsertText("y");
    documents.pop_back();                // destroyed with nothing unsaved: nothing to forget
    documents.erase(documents.begin());  // destroyed with a journal: it goes
    before = m_journal.LookCount();
    for (int frame = 0; frame < 100; ++frame)
        Advance(now += 0.016);
    // At least the two changed documents are looked at, and at most two per frame over the 100
    // frames.
    EXPECT_GE(m_journal.LookCount() - before, 2u);
    EXPECT_LE(m_journal.LookCount() - before, 2u * 100);
    // 20 journals, less the destroyed document's, plus the two new ones: 21.
    EXPECT_EQ(Written().size(), static_cast<size_t>(count / 100 - 1 + 2));
    before = m_journal.LookCount();
    for (int frame = 0; frame < 100; ++frame)
        Advance(now += 0.016);
    EXPECT_EQ(m_journal.LookCount(), before);
}

// RestoreText sets the exact bytes as unsaved text and starts a fresh undo history, so the earlier
// "edit " cannot be undone; undoing a later edit back to the restored text leaves the document
// unsaved, since it differs from the file.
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
    // Write stores the restored bytes unchanged, NULs and CRs included.
    EXPECT_EQ(ReadFile(m_path), kAwkward);
    EXPECT_FALSE(document.IsModified());
}

namespace {

// The document manager at start-up with journals left by a killed run.
class JournalStartTest : public WorkspaceTest {
protected:
    // The journal started by StartRecoveryJournal works on RecoveryDirectory rather than a
    // temporary one, so it is finished and the directory removed before the next test.
    void TearDown() override
    {
        FinishRecoveryJournal();
        std::filesystem::remove_all(RecoveryDirectory());
        WorkspaceTest::TearDown();
    }
    // Writes an encoded record the way a killed run leaves it and returns its path.
    std::string LeaveJournal(const std::string& name, const RecoveryRecord& record)
    {
        std::filesystem::create_directories(RecoveryDirectory());
        std::string path = RecoveryDirectory() + "/" + name;
        WriteFile(path, EncodeRecoveryRecord(record));
        return path;
    }
};

}  // namespace

// The answers go to the three journals in turn: yes opens notes.txt with the journal's text as
// unsaved edits, leaving the file on disk as it was until Write; no deletes the first untitled
// journal; cancel keeps the second for later. The restored document keeps its journal file.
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
    // The question names a file by its path and an untitled text only as "an untitled document".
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
