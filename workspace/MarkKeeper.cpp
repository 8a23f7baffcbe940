/*
 * Keeps each file's marks as an ascending, duplicate-free linked list in a FileMarks entry. It
 * reads and writes the marks file one line per file, and, as a LineListener, shifts marks when
 * lines are inserted or removed. Loading, toggling and shifting raise m_changeCount. The sorted
 * order, kept by inserting at the first position not below the new line, lets FindNextMark stop
 * early.
 */
#include "workspace/MarkKeeper.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "platform/FileHelpers.h"
#include "platform/TextReader.h"
#include "platform/system/SystemSafeWrite.h"
#include "workspace/OpenFilesList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

int64_t SystemClock()
{
    return static_cast<int64_t>(time(nullptr));
}

// The opened-files list's escaping, plus spaces and tabs: here the space
// separates the tokens of a line.
char* EscapeMarkPath(const char* path)
{
    char* listEscaped = EscapeListPath(path);
    size_t length = strlen(listEscaped);
    // Each character grows to at most three bytes: a space becomes "%20" and a tab "%09".
    char* out = static_cast<char*>(malloc(3 * length + 1));
    char* at = out;
    for (const char* c = listEscaped; *c; ++c) {
        if (*c == ' ' || *c == '\t') {
            at += sprintf(at, "%%%02X", static_cast<unsigned char>(*c));
        } else {
            *at++ = *c;
        }
    }
    *at = 0;
    free(listEscaped);
    return out;
}

// Decimal digits up to the first other character; 0 when there are none.
int64_t ReadNumber(const char* token)
{
    // A missing token reads as 0, so an entry without a time counts as touched in 1970 and the
    // next save leaves it out.
    return token ? strtoll(token, nullptr, 10) : 0;
}

void DestroyFileMarks(FileMarks* marks)
{
    free(marks->path);
    delete marks;
}

}  // namespace

MarkKeeper::MarkKeeper(const char* fileName) : m_fileName(NewStr(fileName))
{
    RegisterLineListener(this);
}

MarkKeeper::~MarkKeeper()
{
    // Unregistering before Clear stops line edits from reaching entries that are being freed.
    UnregisterLineListener(this);
    Clear();
    free(m_fileName);
}

int64_t MarkKeeper::Now() const
{
    return m_clock ? m_clock() : SystemClock();
}

void MarkKeeper::Clear()
{
    while (m_files.Size() > 0) {
        DestroyFileMarks(m_files.GetData(0));
        m_files.RemoveData(0);
    }
}

void MarkKeeper::LoadMarks()
{
    Clear();
    // The count rises even when the file is missing, since the entries were just cleared.
    ++m_changeCount;
    TextFileReader reader(m_fileName);
    if (!reader.IsOpen())
        return;
    // CR is a separator too, so a file with CR LF line ends reads the same.
    reader.SetSeparators(" \r");
    while (reader.ReadLine()) {
        char* token = reader.NextToken();
        if (!token)
            continue;
        FileMarks* marks = new FileMarks;
        marks->path = UnescapeListPath(token);
        marks->touched = ReadNumber(reader.NextToken());
        // Kept ascending and unique even when the file was edited by hand.
        while (char* number = reader.NextToken()) {
            int line = static_cast<int>(ReadNumber(number));
            if (line < 0)
                continue;
            int at = 0;
            // Line tokens "7 3 7" give the list 3, 7; negative numbers are skipped.
            while (at < marks->lines.Size() && marks->lines.GetData(at) < line)
                ++at;
            if (at == marks->lines.Size() || marks->lines.GetData(at) != line)
                marks->lines.PutDataAtIndex(line, at);
        }
        m_files.PutDataAtEnd(marks);
    }
}

bool MarkKeeper::SaveMarks(int* error)
{
    SystemSafeWriter writer;
    if (writer.Begin(m_fileName) != SafeWriteOk) {
        if (error)
            *error = writer.ErrorCode();
        return false;
    }
    int64_t now = Now();
    for (int i = 0; i < m_files.Size(); ++i) {
        FileMarks* marks = m_files.GetData(i);
        // An entry touched at second 100 is dropped from second 31557700 on, and paths not
        // starting with "/" are never written.
        if (now - marks->touched >= kExpirySeconds || marks->path[0] != '/')
            continue;
        char* escaped = EscapeMarkPath(marks->path);
        char number[32];
        writer.Write(escaped, strlen(escaped));
        free(escaped);
        // Every token is followed by a space, which gives lines such as "/a/b 100 3 7 ".
        int length = snprintf(number, sizeof(number), " %lld ", static_cast<long long>(marks->touched));
        writer.Write(number, length);
        for (LinkedList<int>::Node* node = marks->lines.First(); node; node = node->next) {
            length = snprintf(number, sizeof(number), "%d ", node->data);
            writer.Write(number, length);
        }
        writer.Write("\n", 1);
    }
    if (writer.Finish() != SafeWriteOk) {
        if (error)
            *error = writer.ErrorCode();
        return false;
    }
    return true;
}

void MarkKeeper::SaveMarksOrReport()
{
    int error = 0;
    if (SaveMarks(&error))
        return;
    std::string text = std::string("Couldn't create ") + m_fileName + "\n" + FileErrorText(error);
    ShowMessageBox("Vellix", text.c_str(), MessageOk);
}

FileMarks* MarkKeeper::FindFileMarks(const char* path)
{
    if (!path)
        return nullptr;
    // Paths must match byte for byte, and a null path finds nothing.
    for (LinkedList<FileMarks*>::Node* node = m_files.First(); node; node = node->next)
        if (strcmp(node->data->path, path) == 0)
            return node->data;
    return nullptr;
}

void MarkKeeper::ToggleMark(int line, const char* path)
{
    if (!path || line < 0)
        return;
    FileMarks* marks = FindFileMarks(path);
    if (!marks) {
        marks = new FileMarks;
        marks->path = NewStr(path);
        m_files.PutDataAtEnd(marks);
    }
    marks->touched = Now();
    ++m_changeCount;
    int at = 0;
    while (at < marks->lines.Size() && marks->lines.GetData(at) < line)
        ++at;
    // The same search as in LoadMarks finds where the line is or where it belongs.
    if (at < marks->lines.Size() && marks->lines.GetData(at) == line)
        marks->lines.RemoveData(at);
    else
        marks->lines.PutDataAtIndex(line, at);
}

int MarkKeeper::FindNextMark(const char* path, int from, int to)
{
    FileMarks* marks = FindFileMarks(path);
    if (!marks)
        return -1;
    for (LinkedList<int>::Node* node = marks->lines.First(); node; node = node->next) {
        // The ascending order ends the search at the first mark past to: marks 3 and 9 with from 4
        // and to 8 give -1.
        if (node->data > to)
            return -1;
        if (node->data >= from)
            return node->data;
    }
    return -1;
}

void MarkKeeper::OnLineRemoved(const char* path, int y)
{
    FileMarks* marks = FindFileMarks(path);
    if (!marks)
        return;
    LinkedList<int>::Node* node = marks->lines.First();
    int index = 0;
    while (node) {
        LinkedList<int>::Node* next = node->next;
        if (node->data == y) {
            marks->lines.RemoveData(index);
            ++m_changeCount;
        } else {
            if (node->data > y) {
                --node->data;
                ++m_changeCount;
            }
            ++index;
        }
        node = next;
    }
}

void MarkKeeper::OnLineInserted(const char* path, int y)
{
    FileMarks* marks = FindFileMarks(path);
    if (!marks)
        return;
    for (LinkedList<int>::Node* node = marks->lines.First(); node; node = node->next) {
        // A mark at the inserted line moves down with it: marks 2, 5 become 2, 6 when a line is
        // inserted at 5.
        if (node->data >= y) {
            ++node->data;
            ++m_changeCount;
        }
    }
}
