/*
 * Tests a path holder that turns a path into an absolute, normalised path with "/" separators and
 * splits it into a directory, a file name and an extension, and that answers questions about the
 * file on disk. Parameterised cases check the split; other tests check relative paths, raw paths
 * that skip the split, equality with letter case, and replacing one path with another. The second
 * half builds local times relative to today and checks the age text from FormatModTime, including
 * the day, month and year forms.
 */
#include "platform/FileDetails.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

// The directory keeps its trailing slash, and the extension leaves out the dot.
struct SplitCase {
    const char* path;
    const char* full;
    const char* directory;
    const char* name;
    const char* extension;
};

class FileDetailsSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(FileDetailsSplit, NormalisesAndSplits)
{
    FileDetails details(GetParam().path);
    EXPECT_STREQ(details.GetFullPath(), GetParam().full);
    EXPECT_STREQ(details.GetDirectory(), GetParam().directory);
    EXPECT_STREQ(details.GetFileName(), GetParam().name);
    EXPECT_STREQ(details.GetExtension(), GetParam().extension);
}

// Doubled slashes collapse, ".." removes the folder before it, and backslashes become slashes. The
// extension is the text after the last dot of the name only, so "my.dir" adds none and ".bashrc"
// gives "bashrc".
INSTANTIATE_TEST_SUITE_P(
    Paths, FileDetailsSplit,
    testing::Values(SplitCase{"/work/notes.txt", "/work/notes.txt", "/work/", "notes.txt", "txt"},
                    SplitCase{"/Dir//sub/../File.TXT", "/Dir/File.TXT", "/Dir/", "File.TXT", "TXT"},
                    SplitCase{"\\Dir\\sub\\..\\File.TXT", "/Dir/File.TXT", "/Dir/", "File.TXT", "TXT"},
                    SplitCase{"/my.dir/Makefile", "/my.dir/Makefile", "/my.dir/", "Makefile", ""},
                    SplitCase{"/src/archive.tar.gz", "/src/archive.tar.gz", "/src/", "archive.tar.gz", "gz"},
                    SplitCase{"/src/.bashrc", "/src/.bashrc", "/src/", ".bashrc", "bashrc"}));

TEST(FileDetails, RelativePathIsTakenFromTheCurrentDirectory)
{
    TempDir temp;
    char before[4096];
    // The current directory is saved so it can be restored. Both objects are built while inside
    // the temporary directory, so relative paths must resolve at construction.
    ASSERT_TRUE(GetCwd(before, sizeof(before)));
    ASSERT_TRUE(ChDir(temp.Path().c_str()));
    char cwd[4096];
    ASSERT_TRUE(GetCwd(cwd, sizeof(cwd)));
    FileDetails details("sub/../notes.txt");
    FileDetails dotted("./notes.txt");
    ASSERT_TRUE(ChDir(before));

    // Expectations come from the directory GetCwd reported while inside, not from temp.Path().
    std::string directory = std::string(cwd) + "/";
    EXPECT_EQ(details.GetFullPath(), directory + "notes.txt");
    EXPECT_EQ(details.GetDirectory(), directory);
    EXPECT_STREQ(details.GetFileName(), "notes.txt");
    EXPECT_STREQ(details.GetExtension(), "txt");
    // "sub/../notes.txt" and "./notes.txt" normalise to the same full path.
    EXPECT_TRUE(details.Equals(dotted));
}

TEST(FileDetails, RawPathHasNoPartsAndAnswersNothing)
{
    FileDetails details;
    // SetRaw keeps the text as given and does not split it.
    details.SetRaw("Untitled 1.txt");
    EXPECT_STREQ(details.GetFullPath(), "Untitled 1.txt");
    EXPECT_STREQ(details.GetDirectory(), "");
    EXPECT_STREQ(details.GetFileName(), "");
    EXPECT_STREQ(details.GetExtension(), "");
    // A raw path answers false or zero to every query about the file.
    EXPECT_FALSE(details.Exists());
    EXPECT_FALSE(details.IsNotWritable());
    EXPECT_EQ(details.GetSize(), 0);
    EXPECT_EQ(details.GetModTime(), 0);
}

TEST(FileDetails, QueriesTheFileOnDisk)
{
    TempDir temp;
    std::string path = temp.File("data.bin");
    FileDetails details(path.c_str());
    EXPECT_FALSE(details.Exists());
    EXPECT_TRUE(details.IsNotWritable());  // a missing file cannot be written
    EXPECT_EQ(details.GetSize(), 0);
    EXPECT_EQ(details.GetModTime(), 0);

    WriteFile(path, std::string(1234, 'z'));
    // The same object sees the file written after construction, so the queries go to disk on each
    // call.
    EXPECT_TRUE(details.Exists());
    EXPECT_FALSE(details.IsNotWritable());
    EXPECT_EQ(details.GetSize(), 1234);
    // Must match the time read through the file helpers.
    EXPECT_EQ(details.GetModTime(), GetFileModTime(path.c_str()));
    EXPECT_NE(details.GetModTime(), 0);
}

TEST(FileDetails, EqualsComparesLetterCase)
{
    FileDetails lower("/work/readme.txt");
    FileDetails same("/work//readme.txt");
    FileDetails upper("/work/README.txt");
    EXPECT_TRUE(lower.Equals(same));
    // The two paths differ only in letter case.
    EXPECT_FALSE(lower.Equals(upper));
}

TEST(FileDetails, SetReplacesAnEarlierPath)
{
    FileDetails details;
    details.SetRaw("Untitled 2");
    // Set after SetRaw gives a split path again.
    details.Set("/tmp/saved.cpp");
    EXPECT_STREQ(details.GetDirectory(), "/tmp/");
    EXPECT_STREQ(details.GetExtension(), "cpp");
}

// Times for the age text are built from the current local date with mktime,
// so that the expectations hold on any day.
namespace {
tm Now()
{
    // The current time as local calendar fields, read through the reentrant localtime_r.
    time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    return local;
}

// A local time relative to today; mktime normalises day and month overflows
// and writes the normalised fields back into `when`.
FileTime LocalTime(tm& when, int dayOffset, int hour, int minute)
{
    when = Now();
    when.tm_mday += dayOffset;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = 0;
    // A value of -1 lets mktime decide whether daylight saving applies on the shifted day.
    when.tm_isdst = -1;
    return mktime(&when);
}

std::string Format(FileTime time)
{
    // The buffer size comes from the class's own constant.
    char text[FileDetails::kModTimeTextSize];
    FileDetails::FormatModTime(time, text, sizeof(text));
    return text;
}

std::string MonthAbbreviation(const tm& when)
{
    char text[16];
    // The expected month is formatted with strftime "%b" in the current locale.
    strftime(text, sizeof(text), "%b", &when);
    return text;
}

// Formats two integers with the given printf format.
std::string Printed(const char* format, int a, int b)
{
    char text[64];
    snprintf(text, sizeof(text), format, a, b);
    return text;
}
}

TEST(FormatModTime, EarlierToday)
{
    tm now = Now();
    // Two hours ago, or midnight when two hours ago would be yesterday.
    int hour = now.tm_hour >= 2 ? now.tm_hour - 2 : 0;
    // For example, at 14:25 the time used is 12:25, and at 01:30 it is 00:00.
    int minute = now.tm_hour >= 2 ? now.tm_min : 0;
    // At exactly midnight, 00:00 is the present moment and not earlier.
    if (now.tm_hour == 0 && now.tm_min == 0)
        GTEST_SKIP() << "no earlier minute today";
    tm when;
    FileTime time = LocalTime(when, 0, hour, minute);
    // The expected text uses the fields mktime wrote back, not the requested ones.
    EXPECT_EQ(Format(time), Printed("Today %02d:%02d", when.tm_hour, when.tm_min));
}

TEST(FormatModTime, Yesterday)
{
    tm when;
    FileTime time = LocalTime(when, -1, 9, 5);
    (void)when;
    // Yesterday's text shows the hour and minute padded to two digits.
    EXPECT_EQ(Format(time), "Yesterday 09:05");
}

TEST(FormatModTime, DaysAgoBelowTen)
{
    tm when;
    EXPECT_EQ(Format(LocalTime(when, -3, 12, 0)), "3 days ago");
    // Three and nine days ago both give the plain count of days.
    EXPECT_EQ(Format(LocalTime(when, -9, 12, 0)), "9 days ago");
}

TEST(FormatModTime, TwentyDaysAgoInTheSameYear)
{
    tm when;
    FileTime time = LocalTime(when, -20, 12, 0);
    // For example, on the tenth of January, twenty days back falls in the previous year, so the
    // test skips.
    if (when.tm_year != Now().tm_year)
        GTEST_SKIP() << "20 days ago is in the previous year today";
    // The day has no leading zero, then a space and the month abbreviation.
    EXPECT_EQ(Format(time), std::to_string(when.tm_mday) + " " + MonthAbbreviation(when));
}

TEST(FormatModTime, EarlierYearShowsTheDate)
{
    tm when = Now();
    int lastYear = when.tm_year + 1900 - 1;
    when.tm_year -= 1;
    // tm_mon counts from zero, so 10 is November, and the expected text is year/11/30.
    when.tm_mon = 10;
    when.tm_mday = 30;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    FileTime time = mktime(&when);
    EXPECT_EQ(Format(time), std::to_string(lastYear) + "/11/30");
}

TEST(FormatModTime, FutureDaysShowTheirDate)
{
    tm when;
    FileTime time = LocalTime(when, 1, 12, 0);
    // Tomorrow's text is "day month" within the current year. On the last day of a year it is
    // year/month/day without padding, for example "/1/1" after the year.
    std::string expected =
        when.tm_year == Now().tm_year
            ? std::to_string(when.tm_mday) + " " + MonthAbbreviation(when)
            : Printed("%d/%d/", when.tm_year + 1900, when.tm_mon + 1) + std::to_string(when.tm_mday);
    EXPECT_EQ(Format(time), expected);
}
