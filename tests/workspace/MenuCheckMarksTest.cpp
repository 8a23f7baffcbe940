// The check marks of the View menu follow what the toggles change: the shown
// windows and the settings behind line numbers, tab marks and trailing spaces.
#include "WorkspaceTestSupport.h"

#include "core/StringHelpers.h"
#include "gui/Menu.h"
#include "gui/MenuBar.h"
#include "gui/MenuItem.h"

namespace {

// One case: the command of `chosen` runs, and the check mark of `observed` is compared before and
// after it.
struct CheckCase {
    const char* name;
    const char* chosen;    // the item whose command runs
    const char* observed;  // the item whose check mark is looked at
    bool before;
    bool after;
};

// Choosing "Tab Marks: Always" clears the check on "In Files Indented With Spaces", and "Trailing
// Spaces: Unmarked" clears "Marked". So each group of items acts as a single choice.
const CheckCase kCheckCases[] = {
    {"OutputWindowHides", "Output Window", "Output Window", true, false},
    {"StatusBarHides", "Status Bar", "Status Bar", true, false},
    {"FileListHides", "File List", "File List", true, false},
    {"LineNumbersOff", "Line Numbers", "Line Numbers", true, false},
    {"TabMarksAlwaysOn", "Tab Marks: Always", "Tab Marks: Always", false, true},
    {"TabMarksDefaultOff", "Tab Marks: Always", "Tab Marks: In Files Indented With Spaces", true, false},
    {"TabMarksNeverOn", "Tab Marks: Never", "Tab Marks: Never", false, true},
    {"TrailingUnmarkedOn", "Trailing Spaces: Unmarked", "Trailing Spaces: Unmarked", false, true},
    {"TrailingMarkedOff", "Trailing Spaces: Unmarked", "Trailing Spaces: Marked", true, false},
};

class MenuCheckTest : public WorkspaceTest, public testing::WithParamInterface<CheckCase> {
protected:
    // Looks for the View menu by title, ignoring case, then for an item by label, also ignoring
    // case. It answers null when the bar or the item is missing, so the test can assert instead of
    // crashing.
    MenuItem* ViewItem(const char* label)
    {
        MenuBar* bar = dynamic_cast<MenuBar*>(Find("MenuBar"));
        if (!bar)
            return nullptr;
        for (int m = 0; m < bar->GetMenuCount(); ++m) {
            Menu* menu = bar->GetMenu(m);
            if (!EqualsNoCase(menu->GetTitle(), "View"))
                continue;
            for (int i = 0; i < menu->GetItemCount(); ++i)
                if (EqualsNoCase(menu->GetItem(i)->m_label, label))
                    return menu->GetItem(i);
        }
        return nullptr;
    }
};

}  // namespace

TEST_P(MenuCheckTest, CheckMarkFollowsTheToggle)
{
    const CheckCase& c = GetParam();
    m_dvm->NewUntitled();
    Frame();
    MenuItem* chosen = ViewItem(c.chosen);
    MenuItem* observed = ViewItem(c.observed);
    ASSERT_NE(chosen, nullptr) << c.chosen;
    ASSERT_NE(observed, nullptr) << c.observed;
    EXPECT_EQ(observed->IsChecked(), c.before);
    // The command is sent with the item's own object, command and arguments, the same way the menu
    // would send it, and its result is freed.
    FreeResult(SendCommand("test", chosen->m_objectName, chosen->m_command, chosen->m_args, true));
    // The check mark is read only after a frame, once the change has been applied.
    Frame();
    EXPECT_EQ(observed->IsChecked(), c.after);
}

// Each test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(View, MenuCheckTest, testing::ValuesIn(kCheckCases),
                         [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });
