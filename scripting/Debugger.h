#pragma once
// The receiver "Debugger": drives a debugger written in Python. Its commands
// ("Run", "Attach", "Detach", "Pause", "Go", "Step") call the Python functions
// of the same names through the receiver "Script"; when a run starts it hands
// the breakpoints over ("SetBreakpoint" with "path:line", lines from 0); once a
// second while attached it asks "IsRunning" (an answer starting with "1":
// running) and "GetPc" ("path@line"). The position is shown by opening its file
// at its line on "Step" and "Pause", by the yellow arrow of the text view while
// paused, and the state ("Running", "Paused") in the status bar while attached.
// The Python side ends the session itself by sending "Detach" when the program
// it debugs has ended.
#include "core/CommandReceiver.h"
#include "document/DocViewHooks.h"

class Debugger : public CommandReceiver, public DebuggerPositionSource {
public:
    static constexpr int kMaxPcFile = 259;
    static constexpr double kPollSeconds = 1.0;

    // Registers "Debugger" and installs itself as the text views' position source.
    Debugger();
    ~Debugger() override;

    // Every command, known or not, answers "nothing".
    char* HandleCommand(const char* sender, const char* command, const char* args) override;
    // Once a frame: the poll, when attached and a second has passed.
    void Advance();
    void AdvanceAt(double now);

    void Attach();
    void Run();
    // Asks "IsRunning".
    bool IsRunning();
    // Asks "GetPc" ("path@line", the line after the last "@"); false (the known
    // position kept) without "@" in the answer.
    bool GetPc();
    // Opens the known position's file at its line.
    void ShowPc();

    // "Not attached", "Running" or "Paused".
    const char* GetStateName() const;
    // The state name while attached, else null (the status bar's field).
    const char* GetStatusState() const { return m_attached ? GetStateName() : nullptr; }

    // DebuggerPositionSource: while attached, paused and a position is known.
    bool GetPausedPosition(const char** path, int* line) override;

    bool m_attached = false;
    bool m_running = false;
    double m_nextPoll = 0.0;
    char m_pcFile[kMaxPcFile + 1] = {};
    int m_pcLine = 0;
    bool m_pcKnown = false;

private:
    // Calls the Python function; answers its result (the caller frees it).
    char* Call(const char* function, const char* args = nullptr);
    void CallAndForget(const char* function, const char* args = nullptr);
    void SendBreakpoints();
};

// The program's debugger bridge, or null before it is made.
extern Debugger* g_debugger;
