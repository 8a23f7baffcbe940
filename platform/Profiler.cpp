#include "platform/Profiler.h"

#include "core/Clock.h"
#include "core/FatalAssert.h"
#include "core/StringHelpers.h"

#include <cfloat>
#include <cstdlib>

ProfileElement::ProfileElement(const char* name, ProfileElement* parent)
    : m_shortest(DBL_MAX), m_longest(DBL_MIN), m_name(NewStr(name)), m_parent(parent)
{
}

ProfileElement::~ProfileElement()
{
    m_children.EmptyAndDelete();
    free(m_name);
}

ProfileElement* ProfileElement::GetChild(const char* name)
{
    int slot = m_children.GetIndex(name);
    if (slot >= 0)
        return m_children.GetData(slot);
    ProfileElement* child = new ProfileElement(name, this);
    m_children.PutData(name, child);
    return child;
}

void ProfileElement::CountCall(double elapsed)
{
    ++m_calls;
    m_time += elapsed;
    if (elapsed > m_longest)
        m_longest = elapsed;
    if (elapsed < m_shortest)
        m_shortest = elapsed;
}

void ProfileElement::EndPeriod()
{
    m_lastTime = m_time;
    m_lastCalls = m_calls;
    m_totalCalls += m_calls;
    m_totalTime += m_lastTime;
    m_periods += 1.0;
    m_time = 0.0;
    m_calls = 0;
    for (int slot = m_children.FirstSlot(); slot != -1; slot = m_children.NextSlot(slot))
        m_children.GetData(slot)->EndPeriod();
}

Profiler::Profiler() : m_root(new ProfileElement("Root", nullptr))
{
    m_root->m_expanded = true;
    m_current = m_root;
}

Profiler::~Profiler()
{
    delete m_root;
}

// Charges pending drawing to the section that caused it, when asked to.
void Profiler::FlushIfRendering()
{
    if (m_flushDrawing && m_inRender && m_flushPendingDrawing)
        m_flushPendingDrawing();
}

namespace {
// Start time of a call that is not being timed.
const double kNotTimed = -1.0;
}

// A child of a collapsed element is still entered, so nesting stays right,
// but it takes no time readings.
void Profiler::BeginSection(const char* name)
{
    ProfileElement* child = m_current->GetChild(name);
    FatalAssert(m_root->m_expanded, "Profiler root element has been un-expanded");
    child->m_start = kNotTimed;
    if (m_current->m_expanded) {
        FlushIfRendering();
        child->m_start = GetHighResTime();
    }
    m_current = child;
}

void Profiler::EndSection()
{
    ProfileElement* parent = m_current->m_parent;
    if (!FatalAssert(parent != nullptr, "Profiler::EndSection without an open section"))
        return;
    // A call whose parent was expanded while it ran has no start time to count from.
    if (parent->m_expanded && m_current->m_start != kNotTimed) {
        FlushIfRendering();
        m_current->CountCall(GetHighResTime() - m_current->m_start);
    }
    m_current = parent;
}

void Profiler::StartPeriods()
{
    m_periodEnd = GetHighResTime() + 1.0;
}

void Profiler::Advance()
{
    double now = GetHighResTime();
    if (now <= m_periodEnd)
        return;
    m_lastPeriodLength = now - (m_periodEnd - 1.0);
    m_periodEnd = now + 1.0;
    m_root->EndPeriod();
}

Profiler& GetProfiler()
{
    // Never destroyed: sections may still run in exit handlers.
    static Profiler* profiler = new Profiler;
    return *profiler;
}
