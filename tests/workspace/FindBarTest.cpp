// The find bar on the real widget tree: the pattern it compiles, find next in
// both directions with wrapping, replace and replace all (back-references,
// empty matches, UTF-8, one undo step), its modes, edit boxes and commands.
#include "WorkspaceTestSupport.h"

#include <cstring>

#include "core/FatalAssert.h"
#include "gui/EditBox.h"
#include "gui/IconButton.h"
#include "gui/StatusBar.h"
#include "gui/TextButton.h"
#include "gui/Toggle.h"
#include "workspace/FindBar.h"
#include "workspace/FindSetup.h"
#include "workspace/ResultsView.h"

#include <climits>
#include <cstdlib>

namespace {

// Toggles in the order regExp, wholeWord, matchCase, backwards; the tables set them by position,
// so {false, true} means whole word only.
struct Options {
    bool regExp = false;
    bool wholeWord = false;
    bool matchCase = false;
    bool backwards = false;
};

}  // namespace

class FindBarTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        // The widgets are added after the base setup, and applying the tree's own rectangle again
        // runs the layout with them in it.
        WorkspaceTest::SetUp();
        InstallFindWidgets();
        m_bar = g_findBar;
        ASSERT_NE(m_bar, nullptr);
        m_gui->SetRect(m_gui->m_left, m_gui->m_top, m_gui->m_width, m_gui->m_height);
    }

    void TearDown() override
    {
        // The bar goes with the widget tree, which owns it.
        WorkspaceTest::TearDown();
    }

    // Opens a file with the text and makes it current.
    Document* OpenText(const std::string& text)
    {
        // The counter gives each call a new file name, so a second text in one test never reuses
        // the first file.
        std::string path = MakeFile("doc" + std::to_string(++m_fileCount) + ".txt", text);
        EXPECT_GE(m_dvm->OpenAndActivate(path.c_str()), 0);
        return m_dvm->CurrentView()->GetDocument();
    }

    // A null replacement becomes an empty text; toggles are set through m_isOn directly, not by
    // commands.
    void Set(const char* find, const char* replace, Options options = {})
    {
        m_bar->m_findBox->SetText(find);
        m_bar->m_replaceBox->SetText(replace ? replace : "");
        m_bar->m_regExp->m_isOn = options.regExp;
        m_bar->m_wholeWord->m_isOn = options.wholeWord;
        m_bar->m_matchCase->m_isOn = options.matchCase;
        m_bar->m_backwards->m_isOn = options.backwards;
    }

    void Bar(const char* command, const char* args = nullptr)
    {
        // Commands go through HandleCommand as a key binding would send them; each command used
        // here must answer "nothing", and the result is freed.
        char* result = m_bar->HandleCommand("test", command, args);
        EXPECT_TRUE(IsNothing(result)) << command;
        FreeResult(result);
    }

    static std::string Text(Document* document)
    {
        // Lines are joined with "\n", so a text ending in a newline, whose last line is empty,
        // comes back exactly as it was written.
        std::string text;
        for (int y = 0; y < document->GetLineCount(); ++y)
            text += std::string(y ? "\n" : "") + document->GetLine(y);
        return text;
    }

    // "x,y-x,y" of the selection, or "none".
    static std::string Selection(Document* document)
    {
        int x1, y1, x2, y2;
        if (!document->GetSelection(&x1, &y1, &x2, &y2))
            return "none";
        return std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
               std::to_string(y2);
    }

    static std::string Status() { return g_statusBar->GetMessage(); }

    FindBar* m_bar = nullptr;
    int m_fileCount = 0;
};

// ---- CompilePattern ---------------------------------------------------------

struct PatternCase {
    const char* name;
    const char* find;
    Options options;
    const char* subject;
    bool matches;
};

class CompilePatternTest : public FindBarTest, public testing::WithParamInterface<PatternCase> {};

// Matches m_regex straight with pcre2 from offset 0, so only the compiled pattern and its flags
// are tested, not the search in the document.
TEST_P(CompilePatternTest, MatchesAsTheOptionsSay)
{
    const PatternCase& c = GetParam();
    Set(c.find, nullptr, c.options);
    ASSERT_TRUE(m_bar->CompilePattern());
    pcre2_match_data* data = pcre2_match_data_create(4, nullptr);
    int result = pcre2_match(m_bar->m_regex, reinterpret_cast<PCRE2_SPTR>(c.subject), PCRE2_ZERO_TERMINATED,
                             0, 0, data, nullptr);
    pcre2_match_data_free(data);
    // pcre2_match is positive on a match and zero or negative otherwise, so an error also counts
    // as no match.
    EXPECT_EQ(result > 0, c.matches) << c.find << " in " << c.subject;
}

// Plain text has its metacharacters escaped, whole word wraps the escaped text in word boundaries,
// case is ignored by default beyond ASCII too, accented letters count as word characters so "caf"
// is not found inside "café", and a subject that is not valid UTF-8 still matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompilePatternTest,
    testing::Values(
        PatternCase{"PlainDotIsLiteral", "a.b", {}, "axb", false},
        PatternCase{"PlainDotFindsDot", "a.b", {}, "xa.by", true},
        PatternCase{"PlainMetacharactersEscaped", "f(x)[0]*$^|{1}+?\\", {}, "= f(x)[0]*$^|{1}+?\\ ;", true},
        PatternCase{"RegExpDotIsAnyChar", "a.b", {true}, "axb", true},
        PatternCase{"WholeWordFindsWord", "cat", {false, true}, "a cat sat", true},
        PatternCase{"WholeWordSkipsInsideWord", "cat", {false, true}, "concatenate", false},
        PatternCase{"WholeWordEscapesFirst", "a.b", {false, true}, "x a.b y", true},
        PatternCase{"WholeWordPlainNotRegExp", "a.b", {false, true}, "x axb y", false},
        PatternCase{"CaselessByDefault", "Cat", {}, "CAT", true},
        PatternCase{"MatchCase", "Cat", {false, false, true}, "cat", false},
        PatternCase{"CaselessBeyondAscii", "\xc3\xa9t\xc3\xa9", {}, "\xc3\x89T\xc3\x89", true},
        PatternCase{"AccentedLettersMakeWords", "caf\xc3\xa9", {false, true}, "un caf\xc3\xa9 noir", true},
        PatternCase{"AccentedWordNotCut", "caf", {false, true}, "caf\xc3\xa9", false},
        PatternCase{"InvalidUtf8SubjectIsNoError", "b", {}, "a\xff b", true}),
    [](const testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

TEST_F(FindBarTest, PatternThatDoesNotCompileIsReportedAndChangesNothing)
{
    Document* document = OpenText("a(b\nab\n");
    document->SetCursor(1, 1, false);
    m_bar->SetMode(1);
    Set("a(", "x", {true});
    // "a(" stops at offset 2, the end of the pattern, and m_regex stays null.
    EXPECT_FALSE(m_bar->CompilePattern());
    EXPECT_EQ(m_bar->m_regex, nullptr);
    // rfind at 0 is a starts-with check, as the end of the message comes from the
    // regular-expression library.
    EXPECT_EQ(Status().rfind("Regular expression compilation failed at offset 2: ", 0), 0u) << Status();

    // With no compiled pattern both commands leave text, cursor and modified flag as they were.
    Bar("FindInDoc");
    Bar("ReplaceAllInDoc");
    EXPECT_EQ(Text(document), "a(b\nab\n");
    EXPECT_EQ(document->m_cursorX, 1);
    EXPECT_EQ(document->m_cursorY, 1);
    EXPECT_FALSE(document->IsModified());
}

// ---- Find next --------------------------------------------------------------

TEST_F(FindBarTest, FindNextWalksForwardsAndWrapsToTheFirstMatch)
{
    Document* document = OpenText("one two\ntwo three\nfour two");
    Set("two", nullptr);
    const char* expected[] = {"4,0-7,0", "0,1-3,1", "5,2-8,2", "4,0-7,0"};
    for (const char* selection : expected) {
        EXPECT_GT(m_bar->FindInDoc(), 0);
        EXPECT_EQ(Selection(document), selection);
    }
    EXPECT_EQ(Status(), "Search wrapped");
    EXPECT_EQ(document->m_cursorX, 7) << "the cursor sits at the end of the match";
}

TEST_F(FindBarTest, FindBackwardsStartsBeforeTheSelectionAndWrapsToTheEnd)
{
    Document* document = OpenText("one two\ntwo three\nfour two");
    Set("two", nullptr, {false, false, false, true});
    document->SetCursor(0, 1, false);
    document->SetCursor(3, 1, true);  // the middle match is selected
    const char* expected[] = {"4,0-7,0", "5,2-8,2", "0,1-3,1"};
    for (const char* selection : expected) {
        EXPECT_GT(m_bar->FindInDoc(), 0);
        EXPECT_EQ(Selection(document), selection);
    }
}

TEST_F(FindBarTest, TextThatOccursNowhereIsNotFound)
{
    Document* document = OpenText("alpha\nbeta\n");
    document->SetCursor(2, 1, false);
    Set("gamma", nullptr);
    EXPECT_LE(m_bar->FindInDoc(), 0);
    EXPECT_EQ(Status(), "No match found");
    EXPECT_EQ(Selection(document), "none");
    EXPECT_EQ(document->m_cursorY, 0) << "the wrap put the cursor at the start";
}

// A pattern that backtracks without end makes the matcher give up: the search
// says so on the status bar and the program carries on, the text unchanged.
TEST_F(FindBarTest, APatternTheMatcherGivesUpOnIsReportedNotFatal)
{
    // Sixty "a"s then "b" make (a+)+$ try every way of splitting the run before failing, which
    // runs into the match limit; FindInDoc then returns a negative value.
    std::string runaway = std::string(60, 'a') + "b";
    Document* document = OpenText("start\n" + runaway + "\nend a");
    Set("(a+)+$", "x", {true, false, false, false});
    ResetFatalAssertForTests();
    EXPECT_LT(m_bar->FindInDoc(), 0);
    EXPECT_EQ(Status(), "Search stopped: match limit exceeded");
    EXPECT_EQ(Selection(document), "none");

    m_bar->SetMode(1);
    // The text is set again after SetMode because setting a mode can refill the find box.
    Set("(a+)+$", "x", {true, false, false, false});
    Bar("ReplaceAllInDoc");
    EXPECT_EQ(Status(), "Search stopped: match limit exceeded");
    EXPECT_EQ(Text(document), "start\n" + runaway + "\nend a");
    EXPECT_EQ(FatalAssertFailureCount(), 0);
}

TEST_F(FindBarTest, FindNextDoesNothingInTheFileModes)
{
    Document* document = OpenText("two two");
    m_bar->SetMode(2);
    Set("two", nullptr);
    // In mode 2 the search in the document returns 0 and selects nothing.
    EXPECT_EQ(m_bar->FindInDoc(), 0);
    EXPECT_EQ(Selection(document), "none");
}

// ---- Replace ----------------------------------------------------------------

TEST_F(FindBarTest, ReplaceFirstSelectsThenReplacesAndSelectsTheNext)
{
    Document* document = OpenText("cat dog cat");
    m_bar->SetMode(1);
    Set("cat", "cow");
    // With no selection the first ReplaceInDoc only selects the first match; the next replacement
    // swaps the selected text and selects the following match.
    Bar("ReplaceInDoc");
    EXPECT_EQ(Text(document), "cat dog cat");
    EXPECT_EQ(Selection(document), "0,0-3,0");
    Bar("ReplaceButton");
    EXPECT_EQ(Text(document), "cow dog cat");
    EXPECT_EQ(Selection(document), "8,0-11,0");
    Bar("ReplaceInDoc");
    EXPECT_EQ(Text(document), "cow dog cow");
}

// One replace-all case: the text, pattern, replacement, whether it is a regular expression, the
// text expected and the status message.
struct ReplaceAllCase {
    const char* name;
    const char* text;
    const char* find;
    const char* replace;
    bool regExp;
    const char* expected;
    const char* status;
};

class ReplaceAllTest : public FindBarTest, public testing::WithParamInterface<ReplaceAllCase> {};

TEST_P(ReplaceAllTest, GivesTheTextAndReportsTheCount)
{
    const ReplaceAllCase& c = GetParam();
    Document* document = OpenText(c.text);
    m_bar->SetMode(1);
    Set(c.find, c.replace, {c.regExp});
    Bar("ReplaceAllInDoc");
    EXPECT_EQ(Text(document), c.expected);
    EXPECT_EQ(Status(), c.status);
}

// \0 is the whole match, a backslash not followed by a digit is copied, an unset group gives
// nothing, and empty matches occur before each character and at the end: "b*" on "abc" matches
// empty at 0, "b" at 1, empty at 2 and at 3, giving "-a--c-"; "ab\n" has lines "ab" and "", so
// "x*" matches 3 + 1 times.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    testing::Values(
        ReplaceAllCase{"LongerReplacement", "aaa", "a", "aa", false, "aaaaaa", "3 replacements made"},
        ReplaceAllCase{"NoMatch", "abc", "x", "y", false, "abc", "No match found"},
        ReplaceAllCase{"OverLines", "foo\nbob\n", "o", "0", false, "f00\nb0b\n", "3 replacements made"},
        ReplaceAllCase{"SwapGroups", "a=b, cc=dd", "(\\w+)=(\\w+)", "\\2=\\1", true, "b=a, dd=cc",
                       "2 replacements made"},
        ReplaceAllCase{"WholeMatch", "abc", "b", "[\\0]", false, "a[b]c", "1 replacements made"},
        ReplaceAllCase{"BackslashWithoutDigitStays", "ab", "b", "\\n\\", false, "a\\n\\",
                       "1 replacements made"},
        ReplaceAllCase{"UnsetGroupIsEmpty", "ac", "a(b)?c", "<\\1>", true, "<>", "1 replacements made"},
        ReplaceAllCase{"EmptyMatchesEnd", "abc", "x*", "-", true, "-a-b-c-", "4 replacements made"},
        ReplaceAllCase{"EmptyMatchesAfterLongOnes", "abc", "b*", "-", true, "-a--c-", "4 replacements made"},
        ReplaceAllCase{"EmptyMatchStepsOverUtf8", "\xc3\xa9\xe2\x82\xac", "x*", "|", true,
                       "|\xc3\xa9|\xe2\x82\xac|", "3 replacements made"},
        ReplaceAllCase{"LineStarts", "a\nb", "^", "> ", true, "> a\n> b", "2 replacements made"},
        ReplaceAllCase{"LineEnds", "a\nb", "$", ";", true, "a;\nb;", "2 replacements made"},
        ReplaceAllCase{"EmptyReplacementOfEmptyMatch", "ab\n", "x*", "", true, "ab\n", "4 replacements made"},
        ReplaceAllCase{"Utf8TextCaseless", "\xc3\xa9t\xc3\xa9 \xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9",
                       "summer", false, "summer summer", "2 replacements made"}),
    [](const testing::TestParamInfo<ReplaceAllCase>& info) { return info.param.name; });

TEST_F(FindBarTest, BackReferenceBeyondTheGroupsIsReportedAndInsertsNothing)
{
    Document* document = OpenText("xay");
    m_bar->SetMode(1);
    // \3 names a group the pattern lacks, so it adds nothing, giving "x[a]y".
    Set("(a)", "[\\1\\3]", {true});
    m_bar->ReplaceAllInDoc();
    EXPECT_EQ(Text(document), "x[a]y");
    // The count message came last; the error was shown while building the text.
    m_bar->m_findBox->SetText("(y)");
    m_bar->m_replaceBox->SetText("\\12");
    ASSERT_TRUE(m_bar->CompilePattern());
    // "\12" is read as group 12, not group 1 followed by "2", which is why the result is "<>"
    // rather than "<y2>".
    char* built = m_bar->ExpandReplacement("<\\12>", 2, "y");
    EXPECT_STREQ(built, "<>");
    std::free(built);
    // The replace-all's count message replaced its error, so the direct call above is what left
    // this error on the status bar.
    EXPECT_EQ(Status(), "Regular expression didn't capture enough substrings for \\12 to be valid");
    EXPECT_TRUE(g_statusBar->m_messageIsError);
}

TEST_F(FindBarTest, ReplaceAllIsOneUndoStepAndTheCursorReturns)
{
    std::string original = "cat one\ncat two\nno match\ncat cat\n";
    Document* document = OpenText(original);
    document->SetCursor(2, 2, false);
    m_bar->SetMode(1);
    Set("cat", "lion");
    m_bar->ReplaceAllInDoc();
    EXPECT_EQ(Text(document), "lion one\nlion two\nno match\nlion lion\n");
    // The cursor set before the replace all is where it ends.
    EXPECT_EQ(document->m_cursorX, 2);
    EXPECT_EQ(document->m_cursorY, 2);
    // One undo restores the original text and clears the modified flag.
    document->UndoOrRedoCommand(false);
    EXPECT_EQ(Text(document), original);
    EXPECT_FALSE(document->IsModified());
}

TEST_F(FindBarTest, ReplaceAllOutsideTheReplaceModeDoesNothing)
{
    Document* document = OpenText("aaa");
    m_bar->SetMode(0);
    Set("a", "b");
    Bar("ReplaceAllInDoc");
    EXPECT_EQ(Text(document), "aaa");
}

// ---- Modes, boxes, commands -------------------------------------------------

TEST_F(FindBarTest, StartsHiddenAndSetModeShowsItWithTheModesBoxes)
{
    EXPECT_TRUE(m_bar->IsHidden());
    struct {
        int mode;
        int height;
        std::vector<EditBox*> boxes;
    } modes[] = {
        {0, 48, {m_bar->m_findBox}},
        {1, 48, {m_bar->m_findBox, m_bar->m_replaceBox}},
        {2, 70, {m_bar->m_findBox, m_bar->m_pathBox, m_bar->m_filterBox}},
        {3, 92, {m_bar->m_findBox, m_bar->m_replaceBox, m_bar->m_pathBox, m_bar->m_filterBox}},
    };
    for (auto& mode : modes) {
        Bar("setMode", ("mode=" + std::to_string(mode.mode)).c_str());
        EXPECT_EQ(m_bar->m_mode, mode.mode);
        EXPECT_EQ(m_bar->m_height, mode.height);
        EXPECT_FALSE(m_bar->IsHidden());
        EXPECT_EQ(m_gui->m_focus, m_bar);
        std::vector<EditBox*> boxes;
        for (int i = 0; i < m_bar->m_tabOrder.Size(); ++i)
            boxes.push_back(m_bar->m_tabOrder.GetData(i));
        EXPECT_EQ(boxes, mode.boxes);
        // Setting a mode gives the bar the focus, lists that mode's boxes in tab order and makes
        // the first one current.
        EXPECT_EQ(m_bar->m_currentBox, 0);
    }
}

TEST_F(FindBarTest, SetModeOutOfRangeIsReportedAndChangesNothing)
{
    Bar("setMode", "mode=1");
    ResetFatalAssertForTests();
    int failures = FatalAssertFailureCount();
    // Without arguments setMode counts one fatal-assert failure and keeps mode 1 with its two
    // boxes.
    Bar("setMode", nullptr);
    EXPECT_EQ(FatalAssertFailureCount(), failures + 1);
    EXPECT_EQ(m_bar->m_mode, 1);
    EXPECT_EQ(m_bar->m_tabOrder.Size(), 2);
}

TEST_F(FindBarTest, NextAndPrevEditBoxWrapAndSelectTheWholeText)
{
    Bar("setMode", "mode=3");
    m_bar->m_filterBox->SetText("*.c");
    m_bar->m_filterBox->SetCursor(0, false);
    // From the first box PrevEditBox wraps to the last, and the whole "*.c" is selected although
    // the cursor was at 0.
    Bar("PrevEditBox");
    EXPECT_EQ(m_bar->CurrentBox(), m_bar->m_filterBox);
    EXPECT_EQ(m_bar->m_filterBox->SelectionStart(), 0);
    EXPECT_EQ(m_bar->m_filterBox->SelectionEnd(), 3);
    Bar("NextEditBox");
    EXPECT_EQ(m_bar->CurrentBox(), m_bar->m_findBox);
    Bar("NextEditBox");
    EXPECT_EQ(m_bar->CurrentBox(), m_bar->m_replaceBox);
    // FindByName("EditBox") gives the current box.
    EXPECT_EQ(m_bar->FindByName("EditBox"), m_bar->m_replaceBox);
}

TEST_F(FindBarTest, OpenTakesAOneLineSelectionOrTheWordAtTheCursorOrKeepsTheLastText)
{
    Document* document = OpenText("first line\nsecond line\n");
    struct Step {
        int anchorX, anchorY, cursorX, cursorY;  // anchorX -1: no selection
        const char* expected;
    };
    const Step steps[] = {
        {0, 0, 5, 0, "first"},    // a selection on one line
        {-1, 0, 2, 1, "second"},  // the word at the cursor
        {-1, 0, 6, 1, "second"},  // on a blank: the last text stays
        {6, 0, 6, 1, "second"},   // a selection over two lines is not taken
        {-1, 0, 8, 0, "line"},    // a word again
        {4, 1, 9, 1, "nd li"},    // across a blank on one line
    };
    // An anchorX of -1 moves the cursor without selecting; otherwise the anchor is placed first
    // and the second call selects to the cursor.
    for (const Step& step : steps) {
        if (step.anchorX >= 0)
            document->SetCursor(step.anchorX, step.anchorY, false);
        document->SetCursor(step.cursorX, step.cursorY, step.anchorX >= 0);
        // Setting mode 0 refills the find box, and the text placed there is left fully selected.
        Bar("setMode", "mode=0");
        EXPECT_STREQ(m_bar->m_findBox->GetText(), step.expected);
        EXPECT_EQ(m_bar->m_findBox->SelectionEnd() - m_bar->m_findBox->SelectionStart(),
                  static_cast<int>(strlen(step.expected)));
    }
}

TEST_F(FindBarTest, CloseHidesAndGivesTheFocusBackToTheDocument)
{
    OpenText("text");
    // toggleHidden shows the bar and gives it the focus; two more toggles end hidden.
    Bar("toggleHidden");
    EXPECT_FALSE(m_bar->IsHidden());
    EXPECT_EQ(m_gui->m_focus, m_bar);
    Bar("close");
    EXPECT_TRUE(m_bar->IsHidden());
    EXPECT_EQ(m_gui->m_focus, m_dvm->CurrentView());
    Bar("toggleHidden");
    Bar("toggleHidden");
    EXPECT_TRUE(m_bar->IsHidden());
}

TEST_F(FindBarTest, ReturnInAnEditBoxRunsTheModesAction)
{
    Document* document = OpenText("x two two");
    Bar("setMode", "mode=1");
    Set("two", "2");
    // In mode 1 the first Return selects the match at 2-5 and the second replaces it with "2".
    Bar("EditBoxReturn");
    EXPECT_EQ(Selection(document), "2,0-5,0");
    Bar("EditBoxReturn");
    EXPECT_EQ(Text(document), "x 2 two");
}

TEST_F(FindBarTest, CdButtonFillsThePathWithTheDocumentsDirectory)
{
    OpenText("text");
    Bar("setMode", "mode=2");
    Bar("CdButton");
    // The path box gets the document's folder with a trailing "/".
    EXPECT_EQ(std::string(m_bar->m_pathBox->GetText()), m_files.Path() + "/");
}

TEST_F(FindBarTest, ChildrenAreFoundByTheirNamesForTheirKeyBindings)
{
    EXPECT_EQ(m_gui->FindByName("SearchBackwards"), m_bar->m_backwards);
    EXPECT_EQ(m_gui->FindByName("RegularExpressions"), m_bar->m_regExp);
    EXPECT_EQ(m_gui->FindByName("FindBar"), m_bar);
    EXPECT_EQ(m_bar->FindByName("FindNextButton"), nullptr);
    char* result = m_bar->HandleCommand("test", "NoSuchCommand", nullptr);
    // An unknown command gives a null result, unlike the "nothing" result of a handled one.
    EXPECT_EQ(result, nullptr);
}

TEST_F(FindBarTest, LayoutPlacesBoxesBeforeTheTogglesAndButtonsBelow)
{
    Bar("setMode", "mode=1");
    // In these checks the find box starts 60 past the bar's left, ends 25 before the match-case
    // toggle, and the second row of widgets is 3 + 22 below the top, at 45.
    m_bar->SetRect(10, 20, 800, 48);
    int l = m_bar->m_matchCase->m_left;
    EXPECT_EQ(m_bar->m_findBox->m_left, 70);
    EXPECT_EQ(m_bar->m_findBox->m_width, l - 70 - 25);
    EXPECT_EQ(m_bar->m_replaceBox->m_top, 20 + 3 + 22);
    EXPECT_EQ(m_bar->m_regExp->m_left + m_bar->m_regExp->m_width,
              10 + 800 - m_bar->m_closeButton->m_width - 9);
    // The buttons are spaced by half of what is left between l and the right edge after 215, plus
    // 70; Replace All is the third, at l + 2s.
    int s = (10 + 800 - l - 215) / 2 + 70;
    EXPECT_EQ(m_bar->m_findNextButton->m_left, l);
    EXPECT_EQ(m_bar->m_replaceAllButton->m_left, l + 2 * s);
    EXPECT_EQ(m_bar->m_replaceAllButton->m_top, 45);
}

TEST_F(FindBarTest, TypingInTheBarGoesToTheCurrentBoxAndF3StyleCommandsFind)
{
    Document* document = OpenText("alpha beta\nbeta\n");
    Bar("setMode", "mode=0");
    Frame();
    m_bar->m_findBox->SetText("");
    Type("beta");
    Frame();
    EXPECT_STREQ(m_bar->m_findBox->GetText(), "beta");
    // The bar has the focus, so typed keys go to its current box.
    Type("\r");  // Return sends "EditBoxReturn": find next
    EXPECT_EQ(Selection(document), "6,0-10,0");
}

// ---- Searching in files -----------------------------------------------------

TEST_F(FindBarTest, GoSearchesTheTreeAndCloseStopsARunningSearch)
{
    MakeFile("tree/a.txt", "needle here\nnothing\n");
    MakeFile("tree/sub/b.txt", "no\nneedle again\n");
    Bar("setMode", "mode=2");
    Set("needle", nullptr);
    m_bar->m_pathBox->SetText((m_files.Path() + "/tree").c_str());
    m_bar->m_filterBox->SetText("*.txt");
    Bar("GoButton");
    ASSERT_TRUE(m_bar->IsSearchRunning());
    Bar("close");
    EXPECT_FALSE(m_bar->IsSearchRunning());
    // While a search is running, close only stops it; the results end with "Stopped".
    EXPECT_FALSE(m_bar->IsHidden()) << "close only stops a running search";
    auto* results = dynamic_cast<ResultsView*>(m_gui->FindByName("SearchResultsView"));
    ASSERT_NE(results, nullptr);
    EXPECT_STREQ(results->LineText(results->LineCount() - 1), "Stopped");

    Bar("GoButton");
    // The workers search while the frames go on; each frame shows what is done.
    for (int frame = 0; frame < 100000 && m_bar->IsSearchRunning(); ++frame)
        Frame();
    EXPECT_FALSE(m_bar->IsSearchRunning());
    int linked = 0;
    for (int i = 0; i < results->LineCount(); ++i)
        linked += results->LinePath(i) != nullptr;
    // Each of the two files has one line with "needle", and only those result lines carry a path.
    EXPECT_EQ(linked, 2);
}

TEST_F(FindBarTest, StopHintNamesTheKeyOfStopOrTheCommand)
{
    // In this setup the hint names the command; the string is heap memory the caller frees.
    char* hint = m_bar->StopHint();
    EXPECT_STREQ(hint, "Press the Stop Search command to stop");
    std::free(hint);
}
