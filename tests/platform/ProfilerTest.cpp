/*
 * Exercises a profiler that keeps a tree of named elements. Constructing a ProfileSection opens a
 * section under the profiler's current element, and destroying it closes the section and returns
 * current to the parent. Children are found by name under their parent; the tests show names
 * matched regardless of case and listed in case-insensitive order. Calls and time are counted only
 * for sections whose parent is expanded, though children of collapsed elements are still created.
 * Advance moves the counts into a last period once a second has passed, and a flush function runs
 * around timed sections while rendering with the flag set.
 */
#include "platform/Profiler.h"

#include "core/FatalAssert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Looks the name up among the parent's children and answers null when GetIndex gives a negative
// slot.
ProfileElement* Child(ProfileElement* parent, const char* name)
{
    int slot = parent->m_children.GetIndex(name);
    return slot < 0 ? nullptr : parent->m_children.GetData(slot);
}

std::vector<std::string> ChildNames(ProfileElement* parent)
{
    std::vector<std::string> names;
    auto& children = parent->m_children;
    // Walks the children in slot order until NextSlot gives -1, the order the listing test checks.
    for (int slot = children.FirstSlot(); slot != -1; slot = children.NextSlot(slot))
        names.push_back(children.GetData(slot)->m_name);
    return names;
}

void Section(Profiler& profiler, const char* name)
{
    // Opens and at once closes a section, which counts one call.
    ProfileSection section(name, profiler);
}

// Counts calls of the flush function; the flushing test resets it before use.
int g_flushes = 0;
void CountFlush()
{
    ++g_flushes;
}

}  // namespace

TEST(Profiler, SameNameUnderDifferentParentsIsADifferentElement)
{
    Profiler profiler;
    ProfileElement* root = profiler.GetRoot();
    {
        ProfileSection a("DocView", profiler);
        Section(profiler, "Scrollbars");
    }
    {
        ProfileSection b("DocViewManager", profiler);
        Section(profiler, "Scrollbars");
    }
    // Matches the existing "DocView" child regardless of case, so no third root child appears.
    Section(profiler, "docview");
    EXPECT_EQ(profiler.GetCurrent(), root);

    ProfileElement* docView = Child(root, "DocView");
    ProfileElement* manager = Child(root, "DocViewManager");
    ASSERT_NE(docView, nullptr);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(root->m_children.Size(), 2);
    EXPECT_EQ(docView->m_calls, 2);  // "docview" is the same element
    EXPECT_EQ(manager->m_calls, 1);
    ProfileElement* first = Child(docView, "Scrollbars");
    ProfileElement* second = Child(manager, "Scrollbars");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->m_parent, docView);
    EXPECT_EQ(second->m_parent, manager);
    // The shortest and longest single calls are bounded by the summed time.
    EXPECT_LE(docView->m_shortest, docView->m_longest);
    EXPECT_LE(docView->m_longest, docView->m_time);
}

TEST(Profiler, CollapsedElementIsNotTimedButNestingIsKept)
{
    Profiler profiler;
    for (int frame = 0; frame < 2; ++frame) {
        // In frame 0 Render is collapsed, so Text is created but not timed. Expanding Render at
        // the end of frame 0 makes Text timed in frame 1, while SelectionBlock under the still
        // collapsed Text keeps zero calls.
        ProfileSection outer("Render", profiler);
        {
            ProfileSection inner("Text", profiler);
            EXPECT_STREQ(profiler.GetCurrent()->m_name, "Text");
            Section(profiler, "SelectionBlock");
        }
        EXPECT_STREQ(profiler.GetCurrent()->m_name, "Render");
        if (frame == 0)
            profiler.GetCurrent()->m_expanded = true;  // the user opens the row
    }
    ProfileElement* render = Child(profiler.GetRoot(), "Render");
    ProfileElement* text = Child(render, "Text");
    ProfileElement* block = Child(text, "SelectionBlock");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(render->m_calls, 2);
    EXPECT_EQ(text->m_calls, 1);   // timed only after Render was expanded
    EXPECT_EQ(block->m_calls, 0);  // Text stays collapsed
    EXPECT_EQ(block->m_parent, text);
    EXPECT_EQ(profiler.GetCurrent(), profiler.GetRoot());
}

TEST(Profiler, ExpandingAParentDuringACallDoesNotCountThatCall)
{
    Profiler profiler;
    ProfileElement* render = nullptr;
    {
        ProfileSection outer("Render", profiler);
        render = profiler.GetCurrent();
        ProfileSection inner("GuiManagerRender", profiler);
        // Render is expanded after GuiManagerRender opened; that call was not timed at its start,
        // so its close adds neither a call nor time.
        render->m_expanded = true;  // a click on the row while the tree is drawn
    }
    ProfileElement* gui = Child(render, "GuiManagerRender");
    EXPECT_EQ(gui->m_calls, 0);
    EXPECT_EQ(gui->m_time, 0.0);
    {
        ProfileSection outer("Render", profiler);
        Section(profiler, "GuiManagerRender");
    }
    EXPECT_EQ(gui->m_calls, 1);
    EXPECT_LE(gui->m_time, render->m_time);
}

TEST(Profiler, PeriodRollsOverAfterASecond)
{
    Profiler profiler;
    profiler.StartPeriods();
    for (int call = 0; call < 3; ++call) {
        ProfileSection render("Render", profiler);
        profiler.GetCurrent()->m_expanded = true;
        Section(profiler, "Flip");
    }
    // Less than a second has passed since StartPeriods, so nothing rolls over.
    profiler.Advance();  // well within the first second
    ProfileElement* render = Child(profiler.GetRoot(), "Render");
    ProfileElement* flip = Child(render, "Flip");
    EXPECT_EQ(render->m_calls, 3);
    EXPECT_EQ(render->m_periods, 0.0);

    double timeBefore = render->m_time;
    double flipBefore = flip->m_time;
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    // After more than a second, each element's calls and time move to the last-period fields,
    // total calls accumulate, the current counters restart at zero and the period count rises by
    // one, children included.
    profiler.Advance();
    EXPECT_EQ(render->m_lastCalls, 3);
    EXPECT_EQ(render->m_lastTime, timeBefore);
    EXPECT_EQ(render->m_calls, 0);
    EXPECT_EQ(render->m_time, 0.0);
    EXPECT_EQ(render->m_totalCalls, 3);
    EXPECT_EQ(render->m_periods, 1.0);
    EXPECT_EQ(flip->m_lastCalls, 3);
    EXPECT_EQ(flip->m_lastTime, flipBefore);
    EXPECT_EQ(flip->m_periods, 1.0);
    EXPECT_GT(profiler.GetLastPeriodLength(), 1.0);

    // A call right after the rollover counts in the new period without starting another.
    Section(profiler, "Render");
    profiler.Advance();  // the next period has just begun
    EXPECT_EQ(render->m_calls, 1);
    EXPECT_EQ(render->m_periods, 1.0);
}

TEST(Profiler, ChildrenAreListedInNameOrderIgnoringCase)
{
    Profiler profiler;
    for (const char* name : {"sleep", "Render", "flip", "InputManagerAdvance", "GuiManagerAdvance"})
        Section(profiler, name);
    EXPECT_EQ(
        ChildNames(profiler.GetRoot()),
        (std::vector<std::string>{"flip", "GuiManagerAdvance", "InputManagerAdvance", "Render", "sleep"}));
}

TEST(Profiler, FlushesDrawingOnlyWhileRenderingWithTheFlagSet)
{
    Profiler profiler;
    profiler.SetFlushFunction(CountFlush);
    g_flushes = 0;
    Section(profiler, "Outside");
    // Flushing needs a set function, BeginRender having been called, and the flag set, all at
    // once.
    profiler.BeginRender();
    Section(profiler, "FlagOff");
    EXPECT_EQ(g_flushes, 0);
    profiler.SetFlushDrawing(true);
    Section(profiler, "Flushed");
    EXPECT_EQ(g_flushes, 2);  // at the start and at the end
    {
        ProfileSection collapsed("Collapsed", profiler);
        Section(profiler, "Untimed");
    }
    // "Untimed" lies under the collapsed "Collapsed" element, so it adds no flushes.
    EXPECT_EQ(g_flushes, 4);  // only around the timed "Collapsed"
    profiler.EndRender();
    Section(profiler, "AfterRender");
    EXPECT_EQ(g_flushes, 4);

    // Without a function the section is still timed.
    profiler.SetFlushFunction(nullptr);  // no flushing on this system
    profiler.BeginRender();
    Section(profiler, "NoFunction");
    profiler.EndRender();
    EXPECT_EQ(Child(profiler.GetRoot(), "NoFunction")->m_calls, 1);
}

TEST(Profiler, MisuseIsReported)
{
    ResetFatalAssertForTests();
    Profiler profiler;
    // Each misuse adds one failure to the count and leaves the current element at the root.
    profiler.EndSection();  // nothing open
    EXPECT_EQ(FatalAssertFailureCount(), 1);
    EXPECT_EQ(profiler.GetCurrent(), profiler.GetRoot());

    // With the root collapsed, opening a section is reported as misuse.
    profiler.GetRoot()->m_expanded = false;
    Section(profiler, "Anything");
    EXPECT_EQ(FatalAssertFailureCount(), 2);
    EXPECT_EQ(profiler.GetCurrent(), profiler.GetRoot());
    // Resets the counter so later tests start from zero.
    ResetFatalAssertForTests();
}

TEST(Profiler, ProcessWideProfilerTakesScopedSections)
{
    Profiler& profiler = GetProfiler();
    EXPECT_EQ(&profiler, &GetProfiler());
    EXPECT_STREQ(profiler.GetRoot()->m_name, "Root");
    EXPECT_TRUE(profiler.GetRoot()->m_expanded);
    // The process-wide profiler is shared by all tests in the process, so its call count is
    // compared with what it held before.
    int before = 0;
    if (ProfileElement* known = Child(profiler.GetRoot(), "ProfilerTestSection"))
        before = known->m_calls;
    {
        ProfileSection section("ProfilerTestSection");
        EXPECT_STREQ(profiler.GetCurrent()->m_name, "ProfilerTestSection");
    }
    EXPECT_EQ(profiler.GetCurrent(), profiler.GetRoot());
    EXPECT_EQ(Child(profiler.GetRoot(), "ProfilerTestSection")->m_calls, before + 1);
}
