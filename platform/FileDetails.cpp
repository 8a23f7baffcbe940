/*
 * Holds four heap strings that are never null: full path, directory, file name and extension. The
 * default constructor fills them through SetRaw, and Set and SetRaw free the old ones before
 * storing new ones. Queries go to the file helpers with the full path, except for a raw path, told
 * apart by its empty directory.
 */
#include "platform/FileDetails.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "platform/Paths.h"
#include "platform/system/SystemFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

FileDetails::FileDetails()
    : m_fullPath(nullptr), m_directory(nullptr), m_fileName(nullptr), m_extension(nullptr)
{
    SetRaw("");
}

FileDetails::FileDetails(const char* path) : FileDetails()
{
    Set(path);
}

FileDetails::~FileDetails()
{
    Free();
}

void FileDetails::Free()
{
    free(m_fullPath);
    free(m_directory);
    free(m_fileName);
    free(m_extension);
}

void FileDetails::Set(const char* path)
{
    char* full;
    if (IsRelativePath(path)) {
        char cwd[4096];
        if (!GetCwd(cwd, sizeof(cwd)))
            cwd[0] = 0;
        // When the working directory cannot be read, cwd is left empty and JoinPath gets "" as its
        // directory.
        full = JoinPath(cwd, path);
    } else {
        full = NewStr(path);
    }
    NormalisePath(full);
    const char* slash = strrchr(full, '/');
    FatalAssert(slash != nullptr, "FileDetails constructed without full path '%s'", path);
    // Example: "/srv/docs/notes.txt" gives directory "/srv/docs/", name "notes.txt" and extension
    // "txt". Without a slash the directory ends at the start, so it is empty and the details count
    // as raw.
    Replace(full, slash ? slash + 1 : full);
}

void FileDetails::SetRaw(const char* path)
{
    Free();
    m_fullPath = NewStr(path);
    m_directory = NewStr("");
    m_fileName = NewStr("");
    m_extension = NewStr("");
}

// Takes over fullPath; the directory is the text before directoryEnd.
void FileDetails::Replace(char* fullPath, const char* directoryEnd)
{
    Free();
    m_fullPath = fullPath;
    m_directory = NewStrN(fullPath, static_cast<int>(directoryEnd - fullPath));
    m_fileName = NewStr(directoryEnd);
    const char* dot = strrchr(m_fileName, '.');
    // The last dot counts: "data.tar.gz" has the extension "gz".
    m_extension = NewStr(dot ? dot + 1 : "");
}

bool FileDetails::Exists() const
{
    return !IsRaw() && FileExists(m_fullPath);
}

bool FileDetails::IsNotWritable() const
{
    return !IsRaw() && !SystemMayWrite(m_fullPath);
}

int64_t FileDetails::GetSize() const
{
    return IsRaw() ? 0 : GetFileSize(m_fullPath);
}

FileTime FileDetails::GetModTime() const
{
    return IsRaw() ? 0 : GetFileModTime(m_fullPath);
}

bool FileDetails::Equals(const FileDetails& other) const
{
    return strcmp(m_fullPath, other.m_fullPath) == 0;
}

namespace {
// Days since 1970-01-01 of a calendar date (proleptic Gregorian), so that day
// differences are right across year ends and leap years.
int64_t DayNumber(const tm& date)
{
    int64_t year = date.tm_year + 1900;
    int month = date.tm_mon + 1;
    // Years start in March here, so February's leap day falls at a year's end; an era is 400 years
    // of 146097 days, and 719468 puts day 0 on 1970-01-01. Example: 1 March 2000 gives era 5, year
    // of era 0, day 0, so 5 * 146097 - 719468 = 11017.
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + date.tm_mday - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}
}

void FileDetails::FormatModTime(FileTime time, char* out, int size)
{
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    time_t nowSeconds = ::time(nullptr);
    time_t fileSeconds = static_cast<time_t>(time);
    tm now, file;
    localtime_r(&nowSeconds, &now);
    localtime_r(&fileSeconds, &file);
    // Calendar dates are compared, not 24-hour spans: 23:50 yesterday and 00:10 today differ by 1.
    // A future time gives a negative count and falls through to the date branches.
    int64_t days = DayNumber(now) - DayNumber(file);
    if (days == 0)
        snprintf(out, size, "Today %02d:%02d", file.tm_hour, file.tm_min);
    else if (days == 1)
        snprintf(out, size, "Yesterday %02d:%02d", file.tm_hour, file.tm_min);
    else if (days > 1 && days < 10)
        snprintf(out, size, "%d days ago", static_cast<int>(days));
    else if (file.tm_year != now.tm_year)
        snprintf(out, size, "%d/%d/%d", file.tm_year + 1900, file.tm_mon + 1, file.tm_mday);
    else
        snprintf(out, size, "%d %s", file.tm_mday, kMonths[file.tm_mon]);
}
