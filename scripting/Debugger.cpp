/*
 * Bridges the editor's debugger commands to a debugger run by Python scripts: each command and
 * poll becomes a synchronous call through SendCommand to the "Script" receiver, and the answers
 * update the attached, running and position fields. The single instance publishes itself through
 * three globals when it is constructed: g_debugger, the text views' position source and the status
 * bar's state callback. On destruction it withdraws each of them only if it still points at this
 * instance. AdvanceAt turns the fields into a timed poll, while ShowPc opens the file that holds
 * the last known position.
 */
#include "scripting/Debugger.h"

#include "core/Clock.h"
#include "core/StringHelpers.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "gui/StatusBar.h"
#include "platform/Profiler.h"
#include "workspace/BreakpointsManager.h"
#include "workspace/DocViewManager.h"
#include "workspace/DocumentStatusSource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

Debugger* g_debugger = nullptr;

namespace {

// A plain function stands in for the member call because the status source holds a function
// pointer; it answers null once no debugger exists.
const char* DebuggerStatusState()
{
    return g_debugger ? g_debugger->GetStatusState() : nullptr;
}

}  // namespace

Debugger::Debugger() : CommandReceiver("Debugger")
{
    RegisterReceiver(this);
    g_debugger = this;
    g_debuggerPositionSource = this;
    g_documentStatusSource.m_debuggerState = DebuggerStatusState;
}

// Each global is reset only when it still points at this instance, so destroying a second debugger
// leaves the live one's hooks in place.
Debugger::~Debugger()
{
    if (g_debuggerPositionSource == this)
        g_debuggerPositionSource = nullptr;
    if (g_debugger == this) {
        g_debugger = nullptr;
        g_documentStatusSource.m_debuggerState = nullptr;
    }
}

char* Debugger::HandleCommand(const char*, const char* command, const char*)
{
    if (!command)
        return g_nothing;
    if (EqualsNoCase(command, "Run")) {
        Run();
    } else if (EqualsNoCase(command, "Attach")) {
        Attach();
    } else if (EqualsNoCase(command, "Detach")) {
        // The flag drops before Python is told, so AdvanceAt stops polling from here on whatever
        // the call answers.
        m_attached = false;
        CallAndForget("Detach");
    } else if (EqualsNoCase(command, "Pause")) {
        // Pause shows the position last read by a poll or a step, without asking GetPc again.
        CallAndForget("Pause");
        ShowPc();
    } else if (EqualsNoCase(command, "Go")) {
        CallAndForget("Go");
    } else if (EqualsNoCase(command, "Step")) {
        CallAndForget("Step");
        GetPc();
        ShowPc();
    }
    return g_nothing;
}

char* Debugger::Call(const char* function, const char* args)
{
    return SendCommand("Debugger", "Script", function, args, true);
}

void Debugger::CallAndForget(const char* function, const char* args)
{
    FreeResult(Call(function, args));
}

bool Debugger::IsRunning()
{
    char* result = Call("IsRunning");
    // A null answer, the "nothing" answer and any text not starting with '1' all count as stopped.
    bool running = result && !IsNothing(result) && result[0] == '1';
    FreeResult(result);
    return running;
}

bool Debugger::GetPc()
{
    char* result = Call("GetPc");
    // The line follows the last "@", so a path may hold one too.
    const char* at = result && !IsNothing(result) ? strrchr(result, '@') : nullptr;
    // A path that does not fit is not cut short into another path.
    bool fits = at && at - result <= kMaxPcFile;
    if (fits) {
        memcpy(m_pcFile, result, at - result);
        m_pcFile[at - result] = 0;
        m_pcLine = atoi(at + 1);
        m_pcKnown = true;
    }
    FreeResult(result);
    return fits;
}

void Debugger::ShowPc()
{
    if (!m_pcKnown || !g_docViewManager)
        return;
    // A large file may load from the frame loop: the line is shown once it is in.
    OpenContinuation then;
    // The line is captured by value because m_pcLine may change before a deferred load ends; the
    // cursor is set in whatever view is current at that moment.
    then.loaded = [line = m_pcLine](int) {
        if (DocView* view = g_docViewManager->CurrentView())
            view->GetDocument()->SetCursor(0, line, false);
    };
    // The path is copied for the same reason: the next GetPc overwrites m_pcFile.
    then.notOpened = [file = std::string(m_pcFile)] {
        if (g_statusBar)
            g_statusBar->ShowError("Couldn't open file containing PC ('%s')", file.c_str());
    };
    g_docViewManager->OpenThen(m_pcFile, false, std::move(then));
}

void Debugger::Attach()
{
    // Attached is set before the Python call, so a Detach sent back during that call still ends
    // the session.
    m_attached = true;
    CallAndForget("Attach");
    m_running = IsRunning();
    if (!m_running && GetPc())
        ShowPc();
}

void Debugger::SendBreakpoints()
{
    BreakpointsManager* breakpoints = GetBreakpointsManager();
    for (int i = 0; i < breakpoints->GetFileCount(); ++i) {
        FileMarks* file = breakpoints->GetFileMarks(i);
        for (int n = 0; n < file->lines.Size(); ++n) {
            char line[16];
            // Sixteen bytes hold ':' and any int with its sign; each breakpoint is its own call,
            // such as "src/a.py:41".
            snprintf(line, sizeof(line), ":%i", file->lines.GetData(n));
            std::string argument = std::string(file->path) + line;
            CallAndForget("SetBreakpoint", argument.c_str());
        }
    }
}

void Debugger::Run()
{
    // Only a first Run attaches and starts the program once the breakpoints are set; while already
    // attached, Run only marks the state as running.
    if (!m_attached) {
        Attach();
        SendBreakpoints();
        CallAndForget("Run");
    }
    m_running = true;
}

void Debugger::Advance()
{
    AdvanceAt(GetHighResTime());
}

void Debugger::AdvanceAt(double now)
{
    ProfileSection section("Debugger");
    if (!m_attached || now < m_nextPoll)
        return;
    // The next poll is timed from now rather than from the last due time, so a late frame delays
    // the schedule instead of causing a burst of polls.
    m_nextPoll = now + kPollSeconds;
    m_running = IsRunning();
    // The Python side may have ended the session while it answered.
    if (m_attached)
        GetPc();
}

const char* Debugger::GetStateName() const
{
    if (!m_attached)
        return "Not attached";
    return m_running ? "Running" : "Paused";
}

bool Debugger::GetPausedPosition(const char** path, int* line)
{
    if (!m_attached || m_running || !m_pcKnown)
        return false;
    *path = m_pcFile;
    *line = m_pcLine;
    return true;
}
