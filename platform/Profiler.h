#pragma once
// The always-on hierarchical profiler. Named sections nest; each section is an
// element keyed by name under its parent, so the same name in different places
// gives different elements. Calls and time are counted per one-second period;
// only the children of expanded elements are timed.
#include "core/SortedHashtable.h"

class ProfileElement {
public:
    ProfileElement(const char* name, ProfileElement* parent);
    ~ProfileElement();
    ProfileElement(const ProfileElement&) = delete;
    ProfileElement& operator=(const ProfileElement&) = delete;

    // The child of that name (ignoring case), created when missing.
    ProfileElement* GetChild(const char* name);
    // Records one call that took `elapsed` seconds.
    void CountCall(double elapsed);
    // Moves this period's figures to the last-period and total figures, for
    // this element and all below it.
    void EndPeriod();

    double m_time = 0.0;
    int m_calls = 0;
    double m_lastTime = 0.0;
    int m_lastCalls = 0;
    double m_totalTime = 0.0;
    double m_periods = 0.0;
    int m_totalCalls = 0;
    double m_shortest;
    double m_longest;
    double m_start = 0.0;
    char* m_name;
    // Walk in name order with FirstSlot / NextSlot.
    SortedHashtable<ProfileElement*> m_children;
    ProfileElement* m_parent;
    bool m_expanded = false;
};

class Profiler {
public:
    Profiler();
    ~Profiler();
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    void BeginSection(const char* name);
    void EndSection();
    // The main loop brackets its render step with these.
    void BeginRender() { m_inRender = true; }
    void EndRender() { m_inRender = false; }
    // The first one-second period ends a second from now.
    void StartPeriods();
    // Once a frame: rolls the period over when it has ended.
    void Advance();

    ProfileElement* GetRoot() { return m_root; }
    ProfileElement* GetCurrent() { return m_current; }
    double GetLastPeriodLength() const { return m_lastPeriodLength; }
    bool GetFlushDrawing() const { return m_flushDrawing; }
    void SetFlushDrawing(bool flush) { m_flushDrawing = flush; }
    // What flushes the system's pending drawing; null where drawing is never deferred.
    void SetFlushFunction(void (*flush)()) { m_flushPendingDrawing = flush; }

private:
    void FlushIfRendering();

    bool m_inRender = false;
    ProfileElement* m_current;
    ProfileElement* m_root;
    bool m_flushDrawing = false;
    double m_periodEnd = 0.0;
    double m_lastPeriodLength = 0.0;
    void (*m_flushPendingDrawing)() = nullptr;
};

// The process-wide profiler; it lives until the process ends.
Profiler& GetProfiler();

// A section from construction to the end of the scope.
class ProfileSection {
public:
    explicit ProfileSection(const char* name, Profiler& profiler = GetProfiler()) : m_profiler(profiler)
    {
        m_profiler.BeginSection(name);
    }
    ~ProfileSection() { m_profiler.EndSection(); }
    ProfileSection(const ProfileSection&) = delete;
    ProfileSection& operator=(const ProfileSection&) = delete;

private:
    Profiler& m_profiler;
};
