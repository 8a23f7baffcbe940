/*
 * Test helpers over the file system. TempDir makes a unique directory under /tmp with mkdtemp and
 * removes the whole tree when destroyed. The free functions write, read and check whole files in
 * binary, and ReportsOf captures what a callback writes to stderr.
 */
#include "TestSupport.h"

#include "core/FatalAssert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

TempDir::TempDir()
{
    char pattern[] = "/tmp/vellix-test-XXXXXX";
    char* made = mkdtemp(pattern);
    // Aborts, because without the directory every path that File builds would point nowhere.
    if (!made)
        std::abort();
    m_path = made;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Give back write permission first, so that read-only fixtures can be removed.
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::File(const std::string& name) const
{
    return m_path + "/" + name;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Truncates the file, so writing twice leaves only the second bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool PathExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string TestConfigHome()
{
    const char* home = getenv("XDG_CONFIG_HOME");
    // Empty when the variable is unset, which happens when the test main could not make its
    // scratch folder.
    return home ? home : "";
}

std::string ReportsOf(const std::function<void()>& run)
{
    ResetFatalAssertForTests();
    testing::internal::CaptureStderr();
    run();
    std::string shown = testing::internal::GetCapturedStderr();
    // Reset again afterwards, so the next test starts without the reports this run recorded.
    ResetFatalAssertForTests();
    return shown;
}
