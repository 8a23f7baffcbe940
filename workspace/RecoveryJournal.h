#pragma once
// Unsaved work survives a crash. While a document has unsaved changes its whole
// text is written, within about a second of the last edit, to a journal file in
// $XDG_STATE_HOME/Vellix/recovery (by default ~/.local/state/Vellix/recovery).
// The text is copied on the GUI thread a slice per frame, so that a large
// document never holds up a frame, and written by a thread of its own through
// the safe writer (a temporary file renamed over the journal). Saving or closing
// a document, or a normal exit, removes its journal; the next start offers back
// each journal that a killed run left behind.
#include "document/Document.h"
#include "document/DocumentChangeListener.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class DocViewManager;
struct JournalWriter;

// What one journal file holds.
struct RecoveryRecord {
    std::string path;  // the document's full path, or its untitled name
    bool untitled = false;
    int64_t time = 0;     // seconds since the epoch when the text was taken
    int line = 0;         // the cursor's line (from 0) at that time
    std::string summary;  // a few words: the start of the cursor's line
    std::string text;     // the document's bytes, as a save would write them
};

// A journal file: "key: value" header lines (the path escaped), an empty line,
// then the text bytes; "length" tells how many, so a cut file is refused.
std::string EncodeRecoveryRecord(const RecoveryRecord& record);
bool DecodeRecoveryRecord(const std::string& bytes, RecoveryRecord* record);

// $XDG_STATE_HOME/Vellix/recovery, or $HOME/.local/state/Vellix/recovery.
std::string RecoveryDirectory();

class RecoveryJournal final : public DocumentChangeListener {
public:
    // Seconds without an edit before the text is taken, and the longest an
    // edit waits while edits keep coming; copying time allowed per frame.
    static constexpr double kQuietSeconds = 0.25;
    static constexpr double kLongestWait = 0.75;
    static constexpr double kSliceSeconds = 0.004;

    // Listens to document changes until it is destroyed.
    explicit RecoveryJournal(const std::string& directory);
    // Waits for the writer to finish what it was given; journals stay.
    ~RecoveryJournal();
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    // Documents report their changes; only those are looked at afterwards.
    void OnDocumentChanged(Document* document) override;
    void OnDocumentDestroyed(Document* document) override { Forget(document); }

    // Once a frame on the GUI thread (`now` in seconds of GetHighResTime):
    // looks at the documents that reported changes, copies a slice of a
    // snapshot under way, hands finished ones to the writer, and removes the
    // journals of documents with nothing unsaved. Documents without news are
    // not touched.
    void Advance(double now);
    // Seconds from `now` until Advance has work: 0 while a copy is under way or
    // a change waits to be looked at, the time until a snapshot is due, and
    // infinity when no document has anything pending.
    double SecondsUntilNextWork(double now) const;
    // The same from the current time (GetHighResTime), for the main loop.
    double SecondsUntilNextWork() const;
    // The document is about to be destroyed: its journal goes.
    void Forget(Document* document);
    // The document's text came from this journal file, which it keeps.
    void Adopt(Document* document, const std::string& journalPath);
    // Takes and writes every modified document's text at once, on this thread
    // (the process is about to end on a serious error).
    void WriteAllNow();
    // A normal exit: waits for the writer, then removes every journal of this run.
    void Finish();
    // Waits until the writer has done every job handed to it.
    void WaitForWriter();

    // The journal file of the document; empty when it has none.
    std::string JournalPathOf(Document* document);
    // Journal files of the folder that no document of this run owns (left by a
    // run that was killed), in name order.
    std::vector<std::string> LeftoverJournals();
    const std::string& Directory() const { return m_directory; }
    // Copying time allowed per frame (tests make it tiny to copy in many slices).
    void SetSliceSeconds(double seconds) { m_sliceSeconds = seconds; }
    // Documents looked at by Advance so far (tests count them).
    uint64_t LookCount() const { return m_lookCount; }

private:
    struct Entry;
    Entry* FindEntry(Document* document) const;
    Entry* EntryOf(Document* document);
    void MarkPending(Entry& entry);
    bool Look(Entry& entry, double now);
    double NextWorkTime(const Entry& entry) const;
    void StartCopy(Entry& entry);
    void Append(Entry& entry, const char* bytes, size_t length);
    bool CopySlice(Entry& entry, double deadline);
    RecoveryRecord MakeRecord(Entry& entry);
    void RemoveJournal(Entry& entry);

    std::string m_directory;
    std::unordered_map<Document*, Entry*> m_entries;
    // Entries with something to do, in the order their documents changed.
    std::vector<Entry*> m_pending;
    // The entry of the last change reported (edits come in runs on one document).
    Entry* m_lastChanged = nullptr;
    DocumentChangeListener* m_previousListener;
    JournalWriter* m_writer;
    int m_nextNumber = 1;
    double m_sliceSeconds = kSliceSeconds;
    uint64_t m_lookCount = 0;
};

// The program's journal, between StartRecoveryJournal and FinishRecoveryJournal.
extern RecoveryJournal* g_recoveryJournal;

// At start-up, once the document manager has opened the files of the last run:
// offers back each journal left by a killed run ("Yes" restores its text into
// its document as unsaved changes, "No" discards it, "Cancel" keeps it for the
// next start), then starts journalling.
void StartRecoveryJournal(DocViewManager* manager);
// Restores one journal's text into its document through the manager; false
// when the journal cannot be read.
bool RestoreJournal(DocViewManager* manager, const std::string& journalPath);
// Every frame, from the main loop.
void AdvanceRecoveryJournal(double now);
// Seconds until the program's journal needs a frame (infinity when it has
// nothing pending or does not run).
double SecondsUntilRecoveryJournalWork();
// The document manager calls this before it destroys a document.
void ForgetJournalledDocument(Document* document);
// At a normal exit, after the user's answers about unsaved documents.
void FinishRecoveryJournal();
