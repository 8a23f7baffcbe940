// Indentation detection on small fixtures, and what a loaded document then
// writes for Enter, Tab and block indent.
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "core/CommandReceiver.h"
#include "document/IndentDetection.h"
#include "platform/ConfigFile.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Expected result for one fixture: whether a style was found, whether it is tabs, and the space
// width, which every tab or unknown fixture gives as 0.
struct DetectCase {
    const char* name;
    std::string text;
    bool known;
    bool tabs;
    int width;
};

class IndentDetectionTest : public testing::TestWithParam<DetectCase> {};

TEST_P(IndentDetectionTest, TellsTheIndentation)
{
    const DetectCase& c = GetParam();
    IndentDetector detector;
    std::istringstream lines(c.text);
    std::string line;
    // std::getline strips the newline, so the detector sees each line without its terminator; the
    // "Empty" text makes no AddLine call at all and must still give an unknown style.
    while (std::getline(lines, line))
        detector.AddLine(line.data(), static_cast<int>(line.size()));
    IndentStyle style = detector.Result();
    EXPECT_EQ(style.known, c.known);
    EXPECT_EQ(style.tabs, c.tabs);
    EXPECT_EQ(style.width, c.width);
}

// Worked: "MixedMostlySpaces" has three four-space lines against one tab line and gives spaces of
// width 4, while "MixedEvenly" has one of each and gives no known style; the last argument names
// each instance by its name field.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, IndentDetectionTest,
    testing::Values(
        DetectCase{"Tabs", "int f() {\n\tif (x) {\n\t\ty();\n\t}\n\treturn 1;\n}\n", true, true, 0},
        DetectCase{"TwoSpaces", "a {\n  b {\n    c;\n    d;\n  }\n  e;\n}\n", true, false, 2},
        DetectCase{"FourSpaces", "a {\n    b {\n        c;\n    }\n    e;\n}\n", true, false, 4},
        DetectCase{"FourSpacesWithDeepDedent", "a {\n    b {\n        c {\n            d;\n}\n", true, false,
                   4},
        DetectCase{"MixedMostlySpaces", "a\n    b\n    c\n\td\n    e\n", true, false, 4},
        DetectCase{"MixedMostlyTabs", "a\n\tb\n\tc\n  d\n", true, true, 0},
        DetectCase{"MixedEvenly", "a\n\tb\n    c\n", false, false, 0},
        DetectCase{"NoIndentation", "a\nb\nc\n", false, false, 0},
        DetectCase{"BlankLinesAndCommentBodiesDoNotCount", "/*\n * x\n */\n    \n\t\na\n", false, false, 0},
        DetectCase{"Empty", "", false, false, 0}),
    [](const testing::TestParamInfo<DetectCase>& info) { return std::string(info.param.name); });

class LoadedIndentTest : public testing::Test {
protected:
    // Writes the text to a file in the temporary directory and loads it into m_document, keeping
    // the path in m_path.
    void Load(const std::string& name, const std::string& text)
    {
        m_path = m_dir.File(name);
        WriteFile(m_path, text);
        ASSERT_TRUE(m_document.Load(m_path.c_str()));
    }
    // Feeds the text as typed input; these tests use "\r" for Enter and "\t" for Tab.
    void Type(const std::string& text)
    {
        m_document.HandleTypedText(text.data(), static_cast<int>(text.size()));
    }

    // Members are built in declaration order and destroyed in reverse, so the fake services and
    // the temporary directory exist for the whole life of m_document.
    FakeDocumentServices m_services;
    TempDir m_dir;
    std::string m_path;
    Document m_document;
};

TEST_F(LoadedIndentTest, AFileIndentedWithSpacesGetsSpacesFromEnterTabAndIndent)
{
    Load("a.txt", "int f() {\n    if (x) {\n        y();\n    }\n}\n");
    EXPECT_TRUE(m_document.GetTabsAsSpaces());
    EXPECT_EQ(m_document.m_tabSize, 4);
    m_document.SetCursor(100, 1, false);  // after "if (x) {"
    Type("\r\tz;");
    EXPECT_EQ(std::string(m_document.GetLine(2)), "        z;");
    m_document.SetCursor(0, 0, false);
    m_document.SetCursor(0, 1, true);
    m_document.IndentBlock();
    EXPECT_EQ(std::string(m_document.GetLine(0)), "    int f() {");
}

TEST_F(LoadedIndentTest, AFileIndentedWithTwoSpacesUsesWidthTwo)
{
    Load("b.txt", "a:\n  b:\n    c\n  d\n");
    EXPECT_TRUE(m_document.GetTabsAsSpaces());
    EXPECT_EQ(m_document.m_tabSize, 2);
    m_document.SetCursor(0, 0, false);
    Type("\t");
    EXPECT_EQ(std::string(m_document.GetLine(0)), "  a:");
}

TEST_F(LoadedIndentTest, AFileIndentedWithTabsGetsTabs)
{
    // The settings ask for spaces, yet the file's tab indentation decides; g_localSettings points
    // at a local object, so it is set back to null before the test ends.
    WriteFile(m_dir.File("local_settings.txt"), "TabsAsSpaces = 1\n");
    ConfigFile settings("LocalSettings", m_dir.File("local_settings.txt").c_str());
    g_localSettings = &settings;
    Load("c.txt", "f\n\tg\n\th\n");
    EXPECT_FALSE(m_document.GetTabsAsSpaces());
    m_document.SetCursor(100, 1, false);
    Type("\r");
    EXPECT_EQ(std::string(m_document.GetLine(2)), "\t");
    g_localSettings = nullptr;
    ClearReceivers();
}

TEST_F(LoadedIndentTest, WithoutASignOrWithDetectionOffTheSettingsDecide)
{
    // With DetectIndentation 0 the tab-indented file still gets spaces from TabsAsSpaces; after
    // detection is turned back on, "f\ng\n" has no indented line, so the setting decides again.
    WriteFile(m_dir.File("local_settings.txt"), "TabsAsSpaces = 1\nDetectIndentation = 0\n");
    ConfigFile settings("LocalSettings", m_dir.File("local_settings.txt").c_str());
    g_localSettings = &settings;
    Load("d.txt", "f\n\tg\n\th\n");
    EXPECT_TRUE(m_document.GetTabsAsSpaces());
    settings.SetInt("DetectIndentation", 1);
    Load("e.txt", "f\ng\n");
    EXPECT_TRUE(m_document.GetTabsAsSpaces());
    g_localSettings = nullptr;
    ClearReceivers();
}

}  // namespace
