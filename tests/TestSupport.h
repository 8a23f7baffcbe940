#pragma once
// Helpers shared by the unit tests: temporary folders and whole-file reads and writes.
#include <functional>
#include <string>

// A fresh directory under /tmp, removed with its contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path + "/" + name.
    std::string File(const std::string& name) const;

private:
    std::string m_path;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool PathExists(const std::string& path);

// The scratch config home that the test main set up for this process.
std::string TestConfigHome();

// What the run reported: message boxes in tests write their caption and text
// to stderr. The reporting state is reset before and after, so that a report
// the run repeats is shown again.
std::string ReportsOf(const std::function<void()>& run);
