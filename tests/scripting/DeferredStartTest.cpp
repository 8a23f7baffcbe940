// The interpreter started after the first frame: nothing runs before, the
// start runs both scripts once, and a command that comes first starts it.
#include "ScriptingTestSupport.h"

#include "scripting/PythonBridge.h"

namespace {

// A user script that adds a line to `log` each time it runs.
std::string CountingScript(const std::string& log)
{
    return "with open(" + std::string("'") + log +
           "', 'a') as log:\n"
           "    log.write('ran\\n')\n"
           "def Started():\n"
           "    return 'yes'\n";
}

}  // namespace

TEST_F(ScriptingTest, ALaterStartRunsNothingUntilAskedThenRunsTheScriptsOnce)
{
    std::string log = m_files.File("runs.txt");
    WriteFile(m_userScript, CountingScript(log));
    delete m_bridge;
    m_bridge =
        new PythonBridge(SystemScript().c_str(), m_userScript.c_str(), PythonStartOptions(), true, true);
    EXPECT_TRUE(m_bridge->IsStartPending());
    EXPECT_FALSE(PathExists(log));
    m_bridge->StartPending();
    ASSERT_TRUE(m_bridge->IsPythonActive()) << m_bridge->GetStartError();
    EXPECT_FALSE(m_bridge->IsStartPending());
    m_bridge->StartPending();  // a second call does not run the scripts again
    EXPECT_EQ(ReadFile(log), "ran\n");
}

TEST_F(ScriptingTest, ACommandBeforeTheLaterStartStartsTheInterpreterFirst)
{
    std::string log = m_files.File("runs.txt");
    WriteFile(m_userScript, CountingScript(log));
    delete m_bridge;
    m_bridge =
        new PythonBridge(SystemScript().c_str(), m_userScript.c_str(), PythonStartOptions(), true, true);
    ASSERT_TRUE(m_bridge->IsStartPending());
    EXPECT_FALSE(PathExists(log));
    char* answer = m_bridge->HandleCommand("test", "Started", nullptr);
    EXPECT_STREQ(answer, "yes");
    free(answer);
    EXPECT_FALSE(m_bridge->IsStartPending());
    EXPECT_EQ(ReadFile(log), "ran\n");
}

TEST_F(ScriptingTest, ScriptsSwitchedOffStayOffWithALaterStart)
{
    delete m_bridge;
    m_bridge =
        new PythonBridge(SystemScript().c_str(), m_userScript.c_str(), PythonStartOptions(), false, true);
    EXPECT_FALSE(m_bridge->IsStartPending());
    m_bridge->StartPending();
    EXPECT_FALSE(m_bridge->IsPythonActive());
}
