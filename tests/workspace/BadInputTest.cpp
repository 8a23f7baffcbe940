// Paths that must not be opened: each is refused with a message that says why,
// and nothing is opened or read.
#include "WorkspaceTestSupport.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks that the document manager refuses paths it cannot open. Each BadCase builds its path
// under the test's temp folder, or names a fixed device. The test captures stderr and expects
// OpenAndActivate to answer -1, the captured text to name both the reason and the path, and no
// document to be open. A separate test removes read permission from a file and expects a refusal
// with the system's Permission denied text.
struct BadCase {
    const char* name;
    std::string (*make)(const TempDir& dir);
    const char* message;
};

class BadInputTest : public WorkspaceTest, public testing::WithParamInterface<BadCase> {};

}  // namespace

TEST_P(BadInputTest, RefusedWithAClearMessage)
{
    std::string path = GetParam().make(m_files);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_dvm->OpenAndActivate(path.c_str()), -1);
    std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_NE(boxes.find(GetParam().message), std::string::npos) << boxes;
    EXPECT_NE(boxes.find(path), std::string::npos) << boxes;
    EXPECT_EQ(m_dvm->GetDocCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    testing::Values(
        BadCase{"Directory",
                [](const TempDir& dir) {
                    std::filesystem::create_directories(dir.File("folder"));
                    return dir.File("folder");
                },
                "It is a directory"},
        BadCase{"Device", [](const TempDir&) { return std::string("/dev/zero"); }, "not a plain file"},
        BadCase{"Pipe",
                [](const TempDir& dir) {
                    mkfifo(dir.File("pipe").c_str(), 0600);
                    return dir.File("pipe");
                },
                "not a plain file"},
        BadCase{"Missing", [](const TempDir& dir) { return dir.File("nothing.txt"); }, "does not exist"},
        // A sparse 2 GB file: no disk space used, and it must not be read.
        BadCase{"TwoGigabytes",
                [](const TempDir& dir) {
                    WriteFile(dir.File("huge.bin"), "");
                    // Resizing to 2 << 30 bytes makes a sparse file of 2048 MB, so the size
                    // refusal is tested without writing data, and the message gives the size in
                    // MB.
                    std::filesystem::resize_file(dir.File("huge.bin"), 2LL << 30);
                    return dir.File("huge.bin");
                },
                "The file is too large (2048 MB)"}),
    [](const testing::TestParamInfo<BadCase>& info) { return info.param.name; });

TEST_F(WorkspaceTest, UnreadableFileIsRefused)
{
    // Root is not stopped by the mode bits, so the refusal cannot happen and the test is skipped.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may read every file";
    std::string path = MakeFile("secret.txt");
    // Mode 0200 lets the owner write the file but not read it.
    chmod(path.c_str(), 0200);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_dvm->OpenAndActivate(path.c_str()), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Permission denied"), std::string::npos);
}
