// Loading and saving documents: byte-exact round trips, crash-safe saving and
// its failures, changes on disk, tab settings and the choice of language.
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "platform/ConfigFile.h"
#include "document/LanguageLoader.h"
#include "platform/FileUpdateWatcher.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One file's raw bytes, the line ending the document should detect on load, and the line count it
// should show.
struct RoundTripCase {
    const char* name;
    std::string bytes;
    LineEnding ending;
    int lines;
};

// Builds one 1,000,000-byte line of "x" with a space at every 97th byte (0, 97, 194, ...).
std::string LongLine()
{
    std::string line(1000000, 'x');
    for (size_t i = 0; i < line.size(); i += 97)
        line[i] = ' ';
    return line;
}

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// Every file comes back byte for byte after a load, edits that are all undone, and a save.
TEST_P(RoundTripTest, LoadEditUndoSaveKeepsEveryByte)
{
    const RoundTripCase& c = GetParam();
    TempDir dir;
    std::string path = dir.File("file.txt");
    WriteFile(path, c.bytes);

    Document document;
    // A fresh load must not count as a modification.
    ASSERT_TRUE(document.Load(path.c_str()));
    EXPECT_EQ(document.m_lineEnding, c.ending);
    EXPECT_EQ(document.GetLineCount(), c.lines);
    EXPECT_FALSE(document.IsModified());

    // Finds the first longest line (strict `>` keeps the earliest) and puts the cursor at its
    // middle, so in the MillionByteLine case the edits land deep inside that line.
    int longest = 0;
    for (int y = 1; y < document.GetLineCount(); ++y)
        if (document.GetLineLength(y) > document.GetLineLength(longest))
            longest = y;
    document.SetCursor(document.GetLineLength(longest) / 2, longest, false);
    // Seven bytes: "ab", Enter, Tab, a two-byte sequence and two backspaces. Then come deletions
    // at (0, 0) and two line-ending conversions, each of which marks the document modified.
    document.HandleTypedText("ab\r\t\xC3\xA9\b\b", 7);
    document.SetCursor(0, 0, false);
    document.DeleteSelection();
    document.DeleteSelection();
    document.HandleCommand("ConvertToDos", "");
    document.HandleCommand("ConvertToUnix", "");
    EXPECT_TRUE(document.IsModified());
    int x, y;
    // Undoes until no record is left. After that the document must read as unmodified, and saving
    // must reproduce the original bytes exactly.
    while (document.Undo(&x, &y)) {
    }
    EXPECT_FALSE(document.IsModified());

    ASSERT_TRUE(document.Save());
    EXPECT_TRUE(ReadFile(path) == c.bytes) << "saved file differs";
}

// A trailing line end adds an empty last line: "one\ntwo\n" has 3 lines, "" has 1 and "\n" has 2.
// Any LF-only line in the mixed cases makes the file Unix. Lone "\r" bytes do not split lines, so
// "a\rb\nc\r" has 2. CrLfAcrossReadBuffer puts "\r" at byte 65535 and "\n" right after it.
INSTANTIATE_TEST_SUITE_P(
    Files, RoundTripTest,
    testing::Values(
        RoundTripCase{"CrLf", "one\r\ntwo\r\n", LineEnding::Dos, 3},
        RoundTripCase{"Lf", "one\ntwo\n", LineEnding::Unix, 3},
        RoundTripCase{"MixedCrLfFirst", "one\r\ntwo\nthree\r\n", LineEnding::Unix, 4},
        RoundTripCase{"MixedLfFirst", "one\ntwo\r\nthree", LineEnding::Unix, 3},
        RoundTripCase{"NoFinalLineEnd", "one\ntwo", LineEnding::Unix, 2},
        RoundTripCase{"CrLfNoFinalLineEnd", "one\r\ntwo", LineEnding::Dos, 2},
        RoundTripCase{"Empty", "", LineEnding::Unix, 1},
        RoundTripCase{"OnlyLineEnd", "\n", LineEnding::Unix, 2},
        RoundTripCase{"MillionByteLine", LongLine(), LineEnding::Unix, 1},
        RoundTripCase{"NulBytes", std::string("a\0b\n\0\nc\0", 8), LineEnding::Unix, 3},
        RoundTripCase{"InvalidUtf8", "\xFF\xFE\xC3(\n\xE2\x82\n\xED\xA0\x80", LineEnding::Unix, 3},
        RoundTripCase{"Latin1", "caf\xE9 na\xEFve\r\n\xA9 1999\r\n", LineEnding::Dos, 3},
        RoundTripCase{"LoneCarriageReturns", "a\rb\nc\r", LineEnding::Unix, 2},
        RoundTripCase{"CrLfAcrossReadBuffer", std::string(65535, 'x') + "\r\nend\r\n", LineEnding::Dos, 3}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// Lines of a CRLF file exclude the "\r". The 65535-byte first line and the final 10000-byte line
// without a line end both keep their full length.
TEST(DocumentFileTest, CrLfFileShowsNoCarriageReturnAndLongLinesStayWhole)
{
    TempDir dir;
    std::string path = dir.File("dos.txt");
    WriteFile(path, std::string(65535, 'x') + "\r\nab\r\n" + std::string(10000, 'y'));
    Document document;
    ASSERT_TRUE(document.Load(path.c_str()));
    ASSERT_EQ(document.GetLineCount(), 3);
    EXPECT_EQ(document.GetLineLength(0), 65535);
    EXPECT_STREQ(document.GetLine(1), "ab");
    EXPECT_EQ(document.GetLineLength(2), 10000);
}

// The inserted "\n" is written as "\r\n" because the loaded file is Dos. After `ConvertLineEnding`
// to Unix, every line end, including the original one, becomes "\n".
TEST(DocumentFileTest, EditsAreWrittenWithTheDocumentsLineEnding)
{
    TempDir dir;
    std::string path = dir.File("dos.txt");
    WriteFile(path, "a\r\nb");
    Document document;
    ASSERT_TRUE(document.Load(path.c_str()));
    document.SetCursor(1, 0, false);
    document.InsertText("x\ny");
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(ReadFile(path), "ax\r\ny\r\nb");
    document.ConvertLineEnding(LineEnding::Unix);
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(ReadFile(path), "ax\ny\nb");
}

TEST(DocumentFileTest, NewDocumentIsWrittenWithLf)
{
    TempDir dir;
    Document document;
    // The "\r\n" in the inserted text becomes a single break, and an untitled document saves with
    // "\n".
    document.InsertText("a\r\nb\n");
    EXPECT_FALSE(document.Write());  // untitled: no directory part
    document.SetPath(dir.File("new.txt").c_str());
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(ReadFile(dir.File("new.txt")), "a\nb\n");
    EXPECT_FALSE(document.IsModified());
}

TEST(DocumentFileTest, LoadOfMissingFileOrDirectoryFails)
{
    TempDir dir;
    // Both a missing file and a directory fail to load. The document is left as one empty line
    // with an empty path.
    for (std::string path : {dir.File("missing.txt"), dir.Path()}) {
        Document document;
        EXPECT_FALSE(document.Load(path.c_str())) << path;
        EXPECT_EQ(document.GetLineCount(), 1);
        EXPECT_EQ(document.GetLineLength(0), 0);
        EXPECT_STREQ(document.GetPath(), "");
    }
}

TEST(DocumentFileTest, RelativePathIsMadeFull)
{
    TempDir dir;
    WriteFile(dir.File("rel.txt"), "r");
    fs::path previous = fs::current_path();
    // The working directory is restored before any ASSERT, so a failed assertion cannot return
    // early and leave the process in the temporary directory.
    fs::current_path(dir.Path());
    Document document;
    bool loaded = document.Load("rel.txt");
    fs::current_path(previous);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(std::string(document.GetPath()), dir.File("rel.txt"));
}

// The message box's caption and text go to standard error in tests.
std::string SaveAndCaptureMessage(Document& document, bool* saved)
{
    // Save's message box text is captured from standard error.
    testing::internal::CaptureStderr();
    *saved = document.Save();
    return testing::internal::GetCapturedStderr();
}

TEST(DocumentFileTest, SaveIntoMissingDirectoryAsksIfThePathExists)
{
    TempDir dir;
    Document document;
    document.SetPath(dir.File("no/such/dir/file.txt").c_str());
    bool saved = true;
    std::string message = SaveAndCaptureMessage(document, &saved);
    EXPECT_FALSE(saved);
    // The message holds the full path followed by the system error text.
    EXPECT_NE(message.find("Couldn't save file " + dir.File("no/such/dir/file.txt") +
                           "\nNo such file or directory"),
              std::string::npos)
        << message;
    // No text was inserted, so there are no undo records. The failed save must not leave a
    // record-holding document marked unmodified.
    EXPECT_TRUE(document.IsModified() || document.m_undoRecords.Size() == 0);
}

ino_t Inode(const std::string& path)
{
    struct stat status;
    // Returns 0 when `stat` fails.
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The user and group id used for "nobody".
const uid_t kNobody = 65534;

// Root may write anything, so as root the save runs in a forked child that has
// become the user "nobody"; otherwise it runs here. Checks the answer (0 saved,
// 1 not saved) and the message written to standard error.
void SaveAsUnprivileged(const std::string& path, const char* insert, int expectedCode,
                        const char* expectedMessage)
{
    // Exit codes: 3 means the load failed, 0 the save succeeded and 1 the save failed.
    auto save = [&]() {
        Document document;
        if (!document.Load(path.c_str()))
            return 3;
        document.InsertText(insert);
        return document.Save() ? 0 : 1;
    };
    if (geteuid() != 0) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(save(), expectedCode);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(expectedMessage), std::string::npos);
        return;
    }
    // The group is dropped before the user, because once `setuid` gives up root, `setgid` is no
    // longer permitted. Code 4 marks a failed drop. `EXPECT_EXIT` matches `expectedMessage` as a
    // regular expression against the child's standard error.
    EXPECT_EXIT(
        {
            if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
                _exit(4);
            _exit(save());
        },
        testing::ExitedWithCode(expectedCode), expectedMessage);
}

TEST(DocumentFileTest, ReadOnlyFileIsNotReplaced)
{
    TempDir dir;
    // Others get read and search rights on the directory so that "nobody" can reach the file
    // inside it.
    fs::permissions(dir.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    std::string path = dir.File("ro.txt");
    WriteFile(path, "original\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    SaveAsUnprivileged(path, "changed ", 1, ("Couldn't save file " + path + "\nPermission denied").c_str());
    EXPECT_EQ(ReadFile(path), "original\n");
    // The original bytes are kept, and the directory holds exactly one entry, so no temporary file
    // is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(DocumentFileTest, ReadOnlyDirectoryIsWrittenInPlace)
{
    TempDir dir;
    fs::permissions(dir.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    std::string sub = dir.File("locked");
    fs::create_directory(sub);
    std::string path = sub + "/f.txt";
    WriteFile(path, "before\n");
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    // Nobody may create files in "locked", so the save cannot write a new file beside the old one.
    // As root, the file was handed to nobody so it stays writable in place.
    fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    ino_t inode = Inode(path);
    SaveAsUnprivileged(path, "after ", 0, "");
    EXPECT_EQ(ReadFile(path), "after before\n");
    // An unchanged inode and a single directory entry show the existing file was overwritten in
    // place.
    EXPECT_EQ(Inode(path), inode);
    EXPECT_EQ(std::distance(fs::directory_iterator(sub), fs::directory_iterator()), 1);
}

TEST(DocumentFileTest, SaveReplacesTheFileAndKeepsItsPermissions)
{
    TempDir dir;
    std::string path = dir.File("perm.sh");
    WriteFile(path, "echo 1\n");
    // The mode rwx for the owner, r for the group and x for others is unusual enough that a save
    // falling back to default permissions would show.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
    fs::perms before = fs::status(path).permissions();
    ino_t inode = Inode(path);
    Document document;
    ASSERT_TRUE(document.Load(path.c_str()));
    document.InsertText("#!/bin/sh\n");
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(ReadFile(path), "#!/bin/sh\necho 1\n");
    EXPECT_EQ(fs::status(path).permissions(), before);
    EXPECT_NE(Inode(path), inode);  // a new file was renamed over the old one
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(DocumentFileTest, NewFileGetsTheUsualPermissions)
{
    TempDir dir;
    WriteFile(dir.File("plain.txt"), "x");
    Document document;
    document.SetPath(dir.File("made.txt").c_str());
    ASSERT_TRUE(document.Save());
    // The saved file gets the same mode as a file just made with `WriteFile` in the same
    // directory.
    EXPECT_EQ(fs::status(dir.File("made.txt")).permissions(),
              fs::status(dir.File("plain.txt")).permissions());
}

TEST(DocumentFileTest, SymbolicLinkStaysALink)
{
    TempDir dir;
    fs::create_directory(dir.File("real"));
    std::string target = dir.File("real/target.txt");
    std::string link = dir.File("link.txt");
    WriteFile(target, "old\n");
    // The link target is relative ("real/target.txt").
    fs::create_symlink("real/target.txt", link);
    Document document;
    ASSERT_TRUE(document.Load(link.c_str()));
    document.InsertText("new ");
    ASSERT_TRUE(document.Save());
    // The link survives as a link, the target gets the new text, and "real" holds only the target
    // with no leftover file.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "new old\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("real")), fs::directory_iterator()), 1);
}

TEST(DocumentFileTest, HardLinkedFileIsWrittenInPlace)
{
    TempDir dir;
    std::string path = dir.File("a.txt");
    WriteFile(path, "shared\n");
    fs::create_hard_link(path, dir.File("b.txt"));
    Document document;
    ASSERT_TRUE(document.Load(path.c_str()));
    document.InsertText("both ");
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(ReadFile(dir.File("b.txt")), "both shared\n");
    // Both names see the edit and the link count is still 2. Replacing the file would have split
    // the two names apart.
    EXPECT_EQ(fs::hard_link_count(path), 2u);
}

TEST(DocumentFileTest, NameAtTheLengthLimitIsWrittenInPlace)
{
    TempDir dir;
    // A 250-byte file name.
    std::string path = dir.File(std::string(250, 'n'));
    WriteFile(path, "short\n");
    Document document;
    ASSERT_TRUE(document.Load(path.c_str()));
    document.InsertText("not so ");
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(ReadFile(path), "not so short\n");
    // Exactly one entry remains: the file is saved under its own name with nothing left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

// Saving a file larger than the file-size limit fails part-way. The forked
// child takes the limit (and ignores SIGXFSZ, so that write() reports EFBIG);
// the test process keeps its own.
void SaveOverSizeLimit(const std::string& path)
{
    // Ignoring SIGXFSZ lets the write over the limit fail with EFBIG instead of killing the child.
    // The load and the 200000-byte insertion happen before the 100000-byte limit is set. Exit code
    // 3 means the load failed and 1 the save failed.
    signal(SIGXFSZ, SIG_IGN);
    Document document;
    if (!document.Load(path.c_str()))
        _exit(3);
    document.InsertText(std::string(200000, 'z').c_str());
    struct rlimit limit = {100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(document.Save() ? 0 : 1);
}

class SizeLimitTest : public testing::TestWithParam<bool> {};

TEST_P(SizeLimitTest, FailedSaveLeavesTheOriginalIntact)
{
    TempDir dir;
    std::string path = dir.File("limited.txt");
    std::string original;
    // Builds 1000 CRLF lines, well under the 100000-byte limit, so the original file itself fits.
    for (int i = 0; i < 1000; ++i)
        original += "line " + std::to_string(i) + "\r\n";
    WriteFile(path, original);
    bool hardLinked = GetParam();
    if (hardLinked)
        fs::create_hard_link(path, dir.File("other.txt"));

    // The child must exit with code 1 and print the "File too large" message, which is matched as
    // a regular expression. The original must be byte-identical. Only the hard link adds a second
    // directory entry, so no partial file is left in either mode.
    EXPECT_EXIT(SaveOverSizeLimit(path), testing::ExitedWithCode(1), "Couldn't save file .*\nFile too large");
    EXPECT_TRUE(ReadFile(path) == original);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()),
              hardLinked ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, SizeLimitTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "InPlace" : "Renamed");
                         });

void SetModTime(const std::string& path, FileTime seconds)
{
    using namespace std::chrono;
    // Whole seconds since the epoch are turned into a system-clock time and then into the file
    // clock with `from_sys`.
    auto system = system_clock::time_point(std::chrono::seconds(seconds));
    fs::last_write_time(path, fs::file_time_type::clock::from_sys(system));
}

// A file whose modification time lies well in the past: 1700000000.
std::string WriteWatchedFile(const TempDir& dir)
{
    std::string path = dir.File("watched.txt");
    WriteFile(path, "x");
    SetModTime(path, 1700000000);
    return path;
}

// Ways another program changes a file right after the document read it, within
// the same second: the whole-second time alone cannot tell any of them.
struct OutsideChange {
    // `change` alters the file at the given path, and `changed` is whether the document must
    // report that as a change.
    const char* name;
    void (*change)(const std::string& path);
    bool changed;
};

// Rewrites the file and puts its old modification time back (nanoseconds too).
void RewriteKeepingTime(const std::string& path, const std::string& bytes, bool newFile)
{
    struct stat before;
    // The times are read before the rewrite so both the access and modification times, including
    // nanoseconds, can be restored exactly.
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // With `newFile`, the bytes go to a ".partial" file that is renamed over the path, so the path
    // ends up with a different inode.
    std::string written = newFile ? path + ".partial" : path;
    WriteFile(written, bytes);
    timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, written.c_str(), times, 0), 0);
    if (newFile)
        fs::rename(written, path);
}

// SameBytesKeepingTime writes back "first line\n", the exact text the test wrote first, with the
// same time, so it must not count as a change. Deleted is the only case that must also report
// `IsDeletedOnDisk`.
const OutsideChange kOutsideChanges[] = {
    {"Nothing", [](const std::string&) {}, false},
    {"Appended", [](const std::string& p) { WriteFile(p, ReadFile(p) + "more\n"); }, true},
    {"CopiedKeepingTime", [](const std::string& p) { RewriteKeepingTime(p, "other bytes\n", false); }, true},
    {"RenamedKeepingTime", [](const std::string& p) { RewriteKeepingTime(p, "other bytes\n", true); }, true},
    {"SameBytesKeepingTime", [](const std::string& p) { RewriteKeepingTime(p, "first line\n", false); },
     false},
    {"Deleted", [](const std::string& p) { fs::remove(p); }, true},
};

class OutsideChangeTest : public testing::TestWithParam<OutsideChange> {};

// Waits until the watcher has scanned the file as it is now.
bool WatcherCaughtUp(const std::string& path)
{
    // Polls up to 500 times at 10 ms intervals. It succeeds once the watcher's stamp matches the
    // file's current version and, while the file exists, its change time as well.
    for (int i = 0; i < 500; ++i) {
        FileUpdateWatcher::FileState state;
        FileStamp now = GetFileStamp(path.c_str());
        if (g_fileUpdateWatcher.GetState(path.c_str(), &state) && SameFileVersion(state.stamp, now) &&
            (!now.exists || SameChangeTime(state.stamp, now)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_P(OutsideChangeTest, IsNoticedBeforeASaveAndByTheWatcher)
{
    // `ChangedOnDiskNow` checks the disk at once, while `HasChangedOnDisk` relies on the watcher's
    // scan. That is why the test waits for the watcher after the change.
    g_fileUpdateWatcher.Initialise();
    TempDir dir;
    std::string path = dir.File("same-second.txt");
    WriteFile(path, "first line\n");
    Document document;
    ASSERT_TRUE(document.Load(path.c_str()));
    ASSERT_TRUE(WatcherCaughtUp(path));
    EXPECT_FALSE(document.HasChangedOnDisk());

    GetParam().change(path);
    EXPECT_EQ(document.ChangedOnDiskNow(), GetParam().changed);
    ASSERT_TRUE(WatcherCaughtUp(path));
    EXPECT_EQ(document.HasChangedOnDisk(), GetParam().changed);
    EXPECT_EQ(document.IsDeletedOnDisk(), std::string(GetParam().name) == "Deleted");
    g_fileUpdateWatcher.Stop();
}

INSTANTIATE_TEST_SUITE_P(Changes, OutsideChangeTest, testing::ValuesIn(kOutsideChanges),
                         [](const testing::TestParamInfo<OutsideChange>& info) { return info.param.name; });

TEST(DocumentFileTest, OwnSaveThenAnAppendInTheSameSecondIsAChange)
{
    TempDir dir;
    std::string path = dir.File("racy.txt");
    WriteFile(path, "a\n");
    Document document;
    ASSERT_TRUE(document.Load(path.c_str()));
    document.InsertText("b");
    // After the document's own save, the disk matches the saved text. Only the later append, made
    // in the same second, must count as a change.
    ASSERT_TRUE(document.Save());
    EXPECT_FALSE(document.ChangedOnDiskNow());
    WriteFile(path, ReadFile(path) + "appended\n");
    EXPECT_TRUE(document.ChangedOnDiskNow());
}

// Waits (without a time limit on success) for the watcher to report `expected`.
bool WatcherReports(const std::string& path, FileTime expected)
{
    for (int i = 0; i < 500; ++i) {
        // Compares the watcher's recorded modification time with the expected seconds.
        if (g_fileUpdateWatcher.GetModTime(path.c_str()) == expected)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(DocumentFileTest, OwnSaveIsNotAChangeButAnotherProgramsIs)
{
    g_fileUpdateWatcher.Initialise();
    TempDir dir;
    // The file's time is set far in the past (1700000000), so the later change to 1800000000 is
    // unmistakable.
    std::string path = WriteWatchedFile(dir);
    Document document;
    ASSERT_TRUE(document.Load(path.c_str()));
    EXPECT_FALSE(document.HasChangedOnDisk());  // not scanned yet
    ASSERT_TRUE(WatcherReports(path, 1700000000));
    EXPECT_FALSE(document.HasChangedOnDisk());

    document.InsertText("y");
    ASSERT_TRUE(document.Save());
    EXPECT_FALSE(document.HasChangedOnDisk());  // the watcher still holds the old time

    // The folder reports the change: the watcher looks again at once, and from
    // then on it is a change.
    SetModTime(path, 1800000000);
    ASSERT_TRUE(WatcherReports(path, 1800000000));
    EXPECT_TRUE(document.HasChangedOnDisk());
    g_fileUpdateWatcher.Stop();
}

// Installs a LocalSettings file with the given text for the lifetime of the object.
class LocalSettingsScope {
public:
    // Writes the settings file, opens it as a `ConfigFile` and publishes it through
    // `g_localSettings` for code that reads settings.
    explicit LocalSettingsScope(const std::string& text)
    {
        WriteFile(m_dir.File("local_settings.txt"), text);
        m_settings = new ConfigFile("LocalSettings", m_dir.File("local_settings.txt").c_str());
        g_localSettings = m_settings;
    }
    // The global is cleared before the `ConfigFile` is deleted, so it never points at a freed
    // object. The destructor body runs before `m_dir` is destroyed, so the file outlives its
    // `ConfigFile`.
    ~LocalSettingsScope()
    {
        g_localSettings = nullptr;
        ClearReceivers();
        delete m_settings;
    }

private:
    TempDir m_dir;
    ConfigFile* m_settings;
};

// Settings text, the tab size the new document should get, and the exact report printed on
// standard output.
struct TabSizeCase {
    const char* settings;
    int tabSize;
    const char* report;
};

class TabSizeTest : public testing::TestWithParam<TabSizeCase> {};

TEST_P(TabSizeTest, TabSizeComesFromTheSettings)
{
    LocalSettingsScope settings(GetParam().settings);
    // Standard output is captured around the document's construction, where the tab size is read
    // from the settings.
    testing::internal::CaptureStdout();
    Document document;
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(document.m_tabSize, GetParam().tabSize);
    EXPECT_EQ(printed, GetParam().report);
}

// Accepted sizes run from 1 to 20 inclusive. Out-of-range values are reported and replaced by 4,
// while missing settings give 4 silently.
INSTANTIATE_TEST_SUITE_P(
    Settings, TabSizeTest,
    testing::Values(TabSizeCase{"", 4, ""}, TabSizeCase{"TabSize = 8\n", 8, ""},
                    TabSizeCase{"TabSize = 20\n", 20, ""},
                    TabSizeCase{"TabSize = 0\n", 4, "TabSize of 0 is invalid: must be between 1 and 20"},
                    TabSizeCase{"TabSize = 21\n", 4, "TabSize of 21 is invalid: must be between 1 and 20"},
                    TabSizeCase{"TabSize = -3\n", 4, "TabSize of -3 is invalid: must be between 1 and 20"}));

TEST(DocumentFileTest, TabsAsSpacesFallsBackToTheSettings)
{
    LocalSettingsScope settings("TabsAsSpaces = 1\n");
    Document document;
    // With no language, the settings file's "TabsAsSpaces = 1" applies. The language's value of 0
    // then overrides it.
    EXPECT_TRUE(document.GetTabsAsSpaces());
    HighlighterLanguage language;
    language.m_tabsAsSpaces = 0;
    document.m_language = &language;
    EXPECT_FALSE(document.GetTabsAsSpaces());
    // The command returns an allocated string ("0" here) that must be released with `FreeResult`.
    char* answer = document.HandleCommand("GetTabsAsSpaces", "");
    EXPECT_STREQ(answer, "0");
    FreeResult(answer);
}

// A language appended to the process-wide list for the lifetime of the object.
class LanguageScope {
public:
    LanguageScope(const char* name, const char* pattern, int tabSize)
    {
        m_language = new HighlighterLanguage;
        m_language->SetName(name);
        m_language->AddPattern(pattern);
        m_language->m_tabSize = tabSize;
        // The language goes at the end of the process-wide list.
        GetLanguages().PutDataAtEnd(m_language);
    }
    ~LanguageScope()
    {
        // Removes the last entry, so scopes must end in reverse order of creation. The entry is
        // removed from the list before the language is deleted.
        GetLanguages().RemoveData(GetLanguages().Size() - 1);
        delete m_language;
    }
    HighlighterLanguage* m_language;
};

TEST(DocumentFileTest, LoadChoosesTheLanguageByFileName)
{
    LanguageScope vellix("VellixTest", "*.vxt", 3);
    TempDir dir;
    WriteFile(dir.File("code.vxt"), "x\n");
    Document document;
    // "code.vxt" matches the "*.vxt" pattern, and the language's tab size of 3 replaces the
    // default.
    ASSERT_TRUE(document.Load(dir.File("code.vxt").c_str()));
    EXPECT_EQ(document.m_language, vellix.m_language);
    EXPECT_EQ(document.m_tabSize, 3);

    Document missing;
    // The load of a missing file fails, but the language is still chosen by its name.
    EXPECT_FALSE(missing.Load(dir.File("absent.vxt").c_str()));
    EXPECT_EQ(missing.m_language, vellix.m_language);
}

TEST(DocumentFileTest, LanguageTabSizeOutOfRangeIsReportedAndFourUsed)
{
    LanguageScope wide("WideTabs", "*.wdt", 25);
    Document document;
    document.m_tabSize = 8;
    testing::internal::CaptureStdout();
    // The language's size of 25 is reported, and 4 replaces it. The document's earlier 8 is not
    // kept.
    EXPECT_TRUE(document.SetHighlighter("widetabs"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "TabSize of 25 is invalid: must be between 1 and 20");
    EXPECT_EQ(document.m_tabSize, 4);
}

TEST(DocumentFileTest, SetHighlighterByName)
{
    LanguageScope vellix("VellixTest", "*.vxt", 6);
    Document document;
    // An unknown name returns false and leaves no language.
    EXPECT_FALSE(document.SetHighlighter("NoSuchLanguage"));
    EXPECT_EQ(document.m_language, nullptr);
    // Names match regardless of case: "vellixTEST" selects the language and its tab size of 6.
    EXPECT_TRUE(IsNothing(document.HandleCommand("SetHighlighter", "vellixTEST")));
    EXPECT_EQ(document.m_language, vellix.m_language);
    EXPECT_EQ(document.m_tabSize, 6);
    // "NONE" returns false and clears the language, but the tab size stays 6.
    EXPECT_FALSE(document.SetHighlighter("NONE"));
    EXPECT_EQ(document.m_language, nullptr);
    EXPECT_EQ(document.m_tabSize, 6);
}

}
