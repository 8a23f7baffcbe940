// Finding an open document by its path through the manager's index, after
// opening, closing and saving under another name, and the list of open files
// written once for many documents opened together.
#include "WorkspaceTestSupport.h"

#include "workspace/DocViewManager.h"

#include <fstream>
#include <sstream>

namespace {

struct FindCase {
    const char* name;
    std::vector<std::string> open;      // files opened, relative to the test folder
    std::vector<std::string> close;     // then closed, by name
    std::vector<std::string> saveAs;    // then pairs: from, to
    std::vector<std::string> found;     // must be found, each at its own position
    std::vector<std::string> notFound;  // must not be found
};

class FindByPathTest : public WorkspaceTest, public testing::WithParamInterface<FindCase> {
protected:
    std::string Full(const std::string& name) { return m_files.Path() + "/" + name; }
};

}  // namespace

TEST_P(FindByPathTest, FindsEveryOpenDocumentAtItsPosition)
{
    const FindCase& c = GetParam();
    for (const std::string& name : c.open)
        ASSERT_GE(m_dvm->Open(MakeFile(name).c_str()), 0) << name;
    for (const std::string& name : c.close) {
        int index = m_dvm->FindByPath(Full(name).c_str());
        ASSERT_GE(index, 0) << name;
        ASSERT_TRUE(m_dvm->Close(index, true));
    }
    for (size_t i = 0; i + 1 < c.saveAs.size(); i += 2) {
        int index = m_dvm->FindByPath(Full(c.saveAs[i]).c_str());
        ASSERT_GE(index, 0) << c.saveAs[i];
        ASSERT_TRUE(m_dvm->SaveAs(index, Full(c.saveAs[i + 1]).c_str()));
    }
    for (const std::string& name : c.found) {
        int index = m_dvm->FindByPath(Full(name).c_str());
        ASSERT_GE(index, 0) << name;
        EXPECT_EQ(m_dvm->GetDocument(index)->GetPath(), Full(name)) << name;
    }
    for (const std::string& name : c.notFound)
        EXPECT_EQ(m_dvm->FindByPath(Full(name).c_str()), -1) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindByPathTest,
    testing::Values(
        FindCase{"Opened",
                 {"c.txt", "a/b.txt", "B.txt", "b.txt"},
                 {},
                 {},
                 {"c.txt", "a/b.txt", "B.txt", "b.txt"},
                 {"C.txt", "a/c.txt"}},
        FindCase{"SameNameInOtherCase",
                 {"x/Read.me", "x/read.me", "x/READ.ME"},
                 {"x/read.me"},
                 {},
                 {"x/Read.me", "x/READ.ME"},
                 {"x/read.me"}},
        FindCase{
            "Closed", {"a.txt", "b.txt", "c.txt"}, {"b.txt", "a.txt"}, {}, {"c.txt"}, {"a.txt", "b.txt"}},
        FindCase{"SavedUnderAnotherName",
                 {"a.txt", "m.txt", "z.txt"},
                 {},
                 {"a.txt", "n.txt"},
                 {"n.txt", "m.txt", "z.txt"},
                 {"a.txt"}},
        FindCase{"ReopenedAfterClosing", {"a.txt", "b.txt"}, {"a.txt"}, {}, {"b.txt"}, {"a.txt"}}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

TEST_F(WorkspaceTest, FindByPathKeepsUpWithUntitledDocumentsSavedUnderAName)
{
    m_dvm->NewUntitled();
    m_dvm->NewUntitled();
    std::string first = m_dvm->GetDocument(0)->GetPath();
    EXPECT_EQ(m_dvm->FindByPath(first.c_str()), 0);
    std::string target = m_files.Path() + "/named.txt";
    ASSERT_TRUE(m_dvm->SaveAs(0, target.c_str()));
    int index = m_dvm->FindByPath(target.c_str());
    ASSERT_GE(index, 0);
    EXPECT_EQ(m_dvm->GetDocument(index)->GetPath(), target);
    EXPECT_EQ(m_dvm->FindByPath(first.c_str()), -1);
}

TEST_F(WorkspaceTest, TheOpenFilesListIsWrittenOnceForAHundredDocumentsOpenedTogether)
{
    Frame();
    int before = m_dvm->m_listWrites;
    for (int i = 0; i < 100; ++i)
        ASSERT_GE(m_dvm->Open(MakeFile("many/doc" + std::to_string(i) + ".txt").c_str()), 0);
    Frame();
    Frame();
    EXPECT_EQ(m_dvm->m_listWrites, before + 1);
    std::ifstream list(m_dvm->m_homeDirectory + std::string("/") + DocViewManager::kOpenFilesName);
    std::stringstream text;
    text << list.rdbuf();
    for (int i = 0; i < 100; ++i)
        EXPECT_NE(text.str().find("/many/doc" + std::to_string(i) + ".txt, 0\n"), std::string::npos) << i;
}

// The list read at start is not written again while the documents give the
// same list (also at exit); a change writes it once; a list whose lines the
// documents do not give back (a file gone) is written at the first frame.
TEST_F(WorkspaceTest, TheOpenFilesListIsWrittenOnlyWhenItChanges)
{
    std::string a = MakeFile("a.txt", "one\ntwo\nthree\n");
    std::string b = MakeFile("b.txt", "one\n");
    std::string listPath = m_home.File(DocViewManager::kOpenFilesName);
    Restart();
    WriteFile(listPath, a + ", 2\n" + b + ",0\n");
    ASSERT_TRUE(m_dvm->LoadOpenFilesList());
    ASSERT_EQ(m_dvm->GetDocCount(), 2);
    int before = m_dvm->m_listWrites;
    Frame();
    EXPECT_TRUE(m_dvm->SaveOpenFilesList());
    EXPECT_EQ(m_dvm->m_listWrites, before);
    EXPECT_EQ(ReadFile(listPath), a + ", 2\n" + b + ",0\n");  // as the user left it
    std::string c = MakeFile("c.txt", "one\n");
    ASSERT_GE(m_dvm->OpenAndActivate(c.c_str()), 0);
    Frame();
    Frame();
    EXPECT_EQ(m_dvm->m_listWrites, before + 1);
    EXPECT_EQ(ReadFile(listPath), a + ", 2\n" + b + ", 0\n" + c + ", 0\n");

    Restart();
    WriteFile(listPath, a + ", 0\n" + m_files.File("gone.txt") + ", 0\n");
    ASSERT_TRUE(m_dvm->LoadOpenFilesList());
    before = m_dvm->m_listWrites;
    Frame();
    EXPECT_EQ(m_dvm->m_listWrites, before + 1);
    EXPECT_EQ(ReadFile(listPath), a + ", 0\n");
}
