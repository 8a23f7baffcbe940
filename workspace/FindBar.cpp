// The find bar's widgets, modes, commands, layout and frame. The searches are
// in FindBarSearch.cpp.
#include "workspace/FindBar.h"

#include "app/MainLoop.h"
#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "gui/EditBox.h"
#include "gui/UiScale.h"
#include "gui/GuiManager.h"
#include "gui/IconButton.h"
#include "gui/KeyBindingTable.h"
#include "gui/StatusBar.h"
#include "gui/TextButton.h"
#include "gui/Toggle.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "workspace/DocViewManager.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Set by the constructor and cleared by the destructor only while it still points to that bar, so
// a second bar's pointer is never cleared by the first one's destruction.
FindBar* g_findBar = nullptr;

namespace {

// One entry per mode: the bar's unscaled height, the labels of its edit box rows from the top, and
// the command that Return in an edit box runs. Render reads only the first m_editBoxCount[mode]
// labels, so the unlisted entries, left null, are never drawn.
struct ModeLayout {
    int height;
    const char* labels[4];
    const char* returnCommand;
};

// Indexed by m_mode. Modes 0 and 1 share one height although mode 1 has two rows; from mode 2 on,
// each further row adds 22, which is kRowStep.
const ModeLayout kModes[FindBar::kModeCount] = {
    {48, {"Find:"}, "FindInDoc"},
    {48, {"Find:", "Replace:"}, "ReplaceInDoc"},
    {70, {"Find:", "Path:", "File filter:"}, "GoButton"},
    {92, {"Find:", "Replace:", "Path:", "File filter:"}, "GoButton"},
};

// Unscaled distance between edit box rows. Render uses it for the labels and LayoutEditBoxes for
// the boxes, so a label stays level with its box.
const int kRowStep = 22;
const int kToggleGap = 16;
const int kButtonWidth = 70;
const int kButtonHeight = 18;

// The hotkey is passed on as given. The destructor deletes the toggle explicitly, as it does every
// child.
Toggle* NewToggle(const char* name, const char* label, int hotkey, GuiWindow* owner)
{
    Toggle* toggle = new Toggle(name, owner);
    toggle->SetLabel(label);
    toggle->SetHotkey(hotkey);
    return toggle;
}

}  // namespace

FindBar::FindBar(GuiWindow* owner) : GuiWindow("FindBar", owner, 20, Scaled(kModes[0].height))
{
    m_matchCase = NewToggle("MatchCase", "Match case", 6, this);
    m_backwards = NewToggle("SearchBackwards", "Backwards", 0, this);
    m_wholeWord = NewToggle("WholeWordOnly", "Whole word only", 6, this);
    m_regExp = NewToggle("RegularExpressions", "Reg exp", 5, this);
    m_findBox = new EditBox("FindEditBox", this);
    m_replaceBox = new EditBox("ReplaceEditBox", this);
    m_filterBox = new EditBox("FilePatternEditBox", this);
    m_pathBox = new EditBox("PathEditBox", this);
    m_cdButton = new TextButton("CdButton", this, ".", 0);
    m_findNextButton = new TextButton("FindNextButton", this, "Find Next", 0);
    m_replaceButton = new TextButton("ReplaceButton", this, "Replace", 0);
    m_replaceAllButton = new TextButton("ReplaceAllButton", this, "Replace All", 8);
    m_goButton = new TextButton("GoButton", this, "Go", 0);
    // The close button exists only when its icon is found, so every later use checks it for null.
    m_closeButton =
        FindIconTexture("close_16x16.bmp") ? new IconButton("CloseButton", "close_16x16.bmp", this) : nullptr;
    // The mode without Open: the bar starts hidden and does not take the focus.
    ApplyMode(0);
    m_canStretch = false;
    m_hiddenState = Hidden;
    g_findBar = this;
}

// FreeRegex runs first. Each child is passed to ForgetWidget before it is deleted; a missing close
// button is skipped by the check, and deleting it as null does nothing.
FindBar::~FindBar()
{
    if (g_findBar == this)
        g_findBar = nullptr;
    FreeRegex();
    GuiWindow* children[] = {m_matchCase,     m_backwards,        m_wholeWord, m_regExp,     m_findBox,
                             m_replaceBox,    m_filterBox,        m_pathBox,   m_cdButton,   m_findNextButton,
                             m_replaceButton, m_replaceAllButton, m_goButton,  m_closeButton};
    for (GuiWindow* child : children) {
        if (g_guiManager && child)
            g_guiManager->ForgetWidget(child);
        delete child;
    }
}

// Rebuilds the tab order from the per-mode table, taking m_editBoxCount[mode] boxes, and puts the
// focus on the first box. It neither lays out nor shows the bar; Open does that through
// RelayoutRoot.
void FindBar::ApplyMode(int mode)
{
    m_mode = mode;
    EditBox* boxes[kModeCount][4] = {
        {m_findBox},
        {m_findBox, m_replaceBox},
        {m_findBox, m_pathBox, m_filterBox},
        {m_findBox, m_replaceBox, m_pathBox, m_filterBox},
    };
    m_tabOrder.Empty();
    for (int i = 0; i < m_editBoxCount[mode]; ++i)
        m_tabOrder.PutDataAtEnd(boxes[mode][i]);
    m_currentBox = 0;
    m_height = Scaled(kModes[mode].height);
}

void FindBar::SetMode(int mode)
{
    // A "setMode" command without a mode argument gets -1 from GetIntArg and ends here. When the
    // assertion returns false, the mode is left as it was.
    if (!FatalAssert(mode >= 0 && mode < kModeCount, "Invalid mode passed to FindBar::SetMode"))
        return;
    ApplyMode(mode);
    Open();
    if (mode >= 2)
        m_search.Prepare();  // the workers are ready by the time the user presses Enter
}

DocView* FindBar::CurrentView()
{
    return g_docViewManager ? g_docViewManager->CurrentView() : nullptr;
}

Document* FindBar::CurrentDocument()
{
    DocView* view = CurrentView();
    return view ? view->GetDocument() : nullptr;
}

// Sets the root to its own current rectangle, so the layout is worked out again after the bar is
// shown, hidden or changes height.
void FindBar::RelayoutRoot()
{
    if (g_guiManager)
        g_guiManager->SetRect(g_guiManager->m_left, g_guiManager->m_top, g_guiManager->m_width,
                              g_guiManager->m_height);
}

void FindBar::Open()
{
    // The selection when it lies on one line, else the word at the cursor,
    // else the last search text stays.
    Document* document = CurrentDocument();
    char* text = nullptr;
    int x1, y1, x2, y2;
    if (document && document->GetSelection(&x1, &y1, &x2, &y2) && y1 == y2 && x1 != x2) {
        // In column mode the selection's x values are turned into character indexes by
        // IndexOfCharacter before the text is taken.
        if (document->m_columnMode) {
            x1 = document->IndexOfCharacter(x1, y1);
            x2 = document->IndexOfCharacter(x2, y2);
        }
        text = document->GetText(x1, y1, x2, y2);
    } else if (document) {
        text = document->GetWordAt(document->m_cursorX, document->m_cursorY);
    }
    // With no text, or an empty one, the previous search text is selected in full, so typing
    // replaces it.
    if (text && text[0])
        m_findBox->SetText(text);
    else
        m_findBox->SelectAll();
    std::free(text);
    m_hiddenState = ShownNotLaidOut;
    if (g_guiManager)
        g_guiManager->m_focus = this;
    RelayoutRoot();
}

// While a search runs, the first Close only stops it, and a second Close hides the bar. The focus
// goes back to the current view only when the bar had it.
void FindBar::Close()
{
    if (m_search.IsRunning()) {
        StopSearch();
        return;
    }
    m_hiddenState = Hidden;
    if (g_guiManager && IsFocused())
        g_guiManager->m_focus = CurrentView();
    RelayoutRoot();
}

// Toggles are matched by window name, ignoring case. "EditBox" names whichever box currently has
// the focus in the tab order.
GuiWindow* FindBar::FindByName(const char* name)
{
    if (!name)
        return nullptr;
    Toggle* toggles[] = {m_matchCase, m_backwards, m_wholeWord, m_regExp};
    for (Toggle* toggle : toggles)
        if (EqualsNoCase(name, toggle->m_windowName))
            return toggle;
    if (EqualsNoCase(name, "EditBox"))
        return CurrentBox();
    return nullptr;
}

// The first parameter is unused. Commands are looked up in the table ignoring case; a known one
// returns g_nothing after it runs, and an unknown one returns nullptr.
char* FindBar::HandleCommand(const char*, const char* command, const char* args)
{
    if (!command)
        return nullptr;
    struct Action {
        const char* name;
        void (*run)(FindBar& bar, const char* args);
    };
    static const Action kActions[] = {
        {"FindInDoc", [](FindBar& b, const char*) { b.FindInDoc(); }},
        {"FindNextButton", [](FindBar& b, const char*) { b.FindInDoc(); }},
        {"ReplaceInDoc", [](FindBar& b, const char*) { b.ReplaceInDoc(); }},
        {"ReplaceButton", [](FindBar& b, const char*) { b.ReplaceInDoc(); }},
        {"ReplaceAllInDoc", [](FindBar& b, const char*) { b.ReplaceAllInDoc(); }},
        {"ReplaceAllButton", [](FindBar& b, const char*) { b.ReplaceAllInDoc(); }},
        {"GoButton", [](FindBar& b, const char*) { b.FindInFiles(); }},
        {"CdButton", [](FindBar& b, const char*) { b.SetPathToDocumentDirectory(); }},
        {"EditBoxReturn", [](FindBar& b, const char*) { b.ReturnInEditBox(); }},
        {"open", [](FindBar& b, const char*) { b.Open(); }},
        {"close", [](FindBar& b, const char*) { b.Close(); }},
        {"toggleHidden", [](FindBar& b, const char*) { b.IsHidden() ? b.Open() : b.Close(); }},
        {"stop", [](FindBar& b, const char*) { b.StopSearch(); }},
        {"setMode", [](FindBar& b, const char* a) { b.SetMode(GetIntArg(a, "mode", -1)); }},
        {"NextEditBox", [](FindBar& b, const char*) { b.StepBox(1); }},
        {"PrevEditBox", [](FindBar& b, const char*) { b.StepBox(-1); }},
    };
    for (const Action& action : kActions) {
        if (EqualsNoCase(command, action.name)) {
            action.run(*this, args);
            return g_nothing;
        }
    }
    return nullptr;
}

// Runs the mode's Return command from kModes. Mode 0 finds in the document, mode 1 replaces in it,
// and modes 2 and 3 both run GoButton, which is FindInFiles.
void FindBar::ReturnInEditBox()
{
    FreeResult(HandleCommand(m_windowName, kModes[m_mode].returnCommand, nullptr));
}

void FindBar::SetPathToDocumentDirectory()
{
    Document* document = CurrentDocument();
    if (!document || !document->GetPath())
        return;
    const char* path = document->GetPath();
    const char* slash = std::strrchr(path, '/');
    // Keeps the trailing slash: "/a/b/c.txt" gives "/a/b/". A path with no slash gives an empty
    // string.
    char* directory = NewStrN(path, slash ? static_cast<int>(slash - path) + 1 : 0);
    m_pathBox->SetText(directory);
    std::free(directory);
}

void FindBar::SwitchBox(int index)
{
    m_currentBox = index;
    CurrentBox()->SelectAll();
}

// Wraps around both ways. With three boxes, the box at 0 and step -1 give (0 - 1 + 3) % 3 = 2, the
// last box.
void FindBar::StepBox(int step)
{
    int count = m_tabOrder.Size();
    SwitchBox((m_currentBox + step + count) % count);
}

// Only a left click on a box other than the current one switches boxes.
void FindBar::SwitchBoxOnClick()
{
    InputManager& input = *g_inputManager;
    if (!input.m_buttonClicked[MouseLeft])
        return;
    for (int i = 0; i < m_tabOrder.Size(); ++i) {
        EditBox* box = m_tabOrder.GetData(i);
        if (i != m_currentBox && box->ContainsPoint(input.m_mouseX, input.m_mouseY)) {
            SwitchBox(i);
            box->m_holdAfterDoubleClick = true;
            return;
        }
    }
}

// The document modes (0, 1) have four toggles, including Backwards. The file modes have three,
// without it. ModeToggle gives them in the order that Advance and Render walk.
int FindBar::ToggleCount() const
{
    return m_mode <= 1 ? 4 : 3;
}

Toggle* FindBar::ModeToggle(int index)
{
    Toggle* all[] = {m_matchCase, m_wholeWord, m_backwards, m_regExp};
    Toggle* files[] = {m_matchCase, m_wholeWord, m_regExp};
    return m_mode <= 1 ? all[index] : files[index];
}

// Mode 0 has Find Next only, and mode 1 has 2 + 1 = 3 buttons. The file modes have two, the "."
// button and Go, as ModeButton lists them.
int FindBar::ButtonCount() const
{
    return m_mode == 0 ? 1 : 2 + (m_mode == 1);
}

TextButton* FindBar::ModeButton(int index)
{
    TextButton* replace[] = {m_findNextButton, m_replaceButton, m_replaceAllButton};
    TextButton* files[] = {m_cdButton, m_goButton};
    return m_mode <= 1 ? replace[index] : files[index];
}

void FindBar::Advance()
{
    if (!g_inputManager)
        return;
    if (m_search.IsRunning()) {
        // The workers run on and wake the loop when a file's results are ready;
        // a frame is drawn when it has something new to show.
        int handedOver = m_search.m_filesFiltered;
        m_search.Advance(::FindInFiles::kFrameBudgetSeconds);
        if (handedOver != m_search.m_filesFiltered || !m_search.IsRunning())
            RequestRender();
        return;
    }
    // Each child is placed again before it advances: a toggle moves itself when drawn.
    SetRect(m_left, m_top, m_width, m_height);
    for (int i = 0; i < ToggleCount(); ++i)
        ModeToggle(i)->Advance();
    for (int i = 0; i < ButtonCount(); ++i)
        ModeButton(i)->Advance();
    CurrentBox()->AdvanceBox();
    SwitchBoxOnClick();
    // The bar is shown whenever its close button can be clicked, so toggleHidden closes it here.
    if (m_closeButton && m_closeButton->WasClicked())
        FreeResult(HandleCommand(m_windowName, "toggleHidden", nullptr));
}

// Names the key bound to "Stop" for this bar, or a fallback text when there is none. The caller
// frees the returned string.
char* FindBar::StopHint()
{
    int key = GetKeyBindings()->FindBinding(m_windowName, "Stop");
    const char* name = key >= 0 ? InputManager::KeyName(key) : "the Stop Search command";
    char text[128];
    std::snprintf(text, sizeof(text), "Press %s to stop", name);
    return NewStr(text);
}

void FindBar::RenderStopHint()
{
    if (!g_propFont)
        return;
    char* text = StopHint();
    int width = g_propFont->GetTextWidth(text, INT_MAX);
    SetTextColour(g_guiManager->m_textColourNormal);
    // Centred both ways in the bar.
    g_propFont->DrawText(m_left + (m_width - width) / 2, m_top + (m_height - g_propFont->GetHeight()) / 2,
                         text, INT_MAX);
    std::free(text);
}

void FindBar::Render()
{
    if (!g_guiManager)
        return;
    g_guiManager->FillBackground(m_left, m_top, m_width, m_height, IsFocused());
    // While files are searched, the bar shows only its background and the stop hint. Its widgets
    // are neither drawn nor advanced.
    if (m_search.IsRunning()) {
        RenderStopHint();
        return;
    }
    SetRect(m_left, m_top, m_width, m_height);
    if (g_propFont) {
        SetTextColour(g_guiManager->m_textColourNormal);
        // The labels sit at top + 5 + 22 per row, two units below the boxes that LayoutEditBoxes
        // places at top + 3 + 22 per row.
        for (int row = 0; row < m_editBoxCount[m_mode]; ++row)
            g_propFont->DrawText(m_left + Scaled(10), m_top + Scaled(5) + Scaled(kRowStep) * row,
                                 kModes[m_mode].labels[row], INT_MAX);
    }
    for (int i = 0; i < ToggleCount(); ++i)
        ModeToggle(i)->Render();
    for (int i = 0; i < ButtonCount(); ++i)
        ModeButton(i)->Render();
    for (int i = 0; i < m_tabOrder.Size(); ++i)
        m_tabOrder.GetData(i)->RenderBox(i == m_currentBox);
    if (m_closeButton)
        m_closeButton->Render();
}

// A fixed 14 units for the box, plus the label's width when a font is loaded.
int FindBar::ToggleWidth(Toggle* toggle) const
{
    return Scaled(14) + (g_propFont ? g_propFont->GetTextWidth(toggle->m_label, INT_MAX) : 0);
}

// The toggle is placed by its right edge and grows to the left, so each caller can chain toggles
// leftwards from the previous one's m_left.
void FindBar::PlaceToggle(Toggle* toggle, int right, int top)
{
    int width = ToggleWidth(toggle);
    toggle->SetRect(right - width, top, width, Scaled(12));
}

void FindBar::LayoutEditBoxes(int left, int top, int right)
{
    // Each box is a font line plus 5 units high, taking 13 as the line height without a font.
    // Boxes end 25 units before "right", which is the left edge of "Match case".
    int height = (g_propFont ? g_propFont->GetHeight() : 13) + Scaled(5);
    for (int row = 0; row < m_tabOrder.Size(); ++row)
        m_tabOrder.GetData(row)->SetRect(left, top + Scaled(3) + Scaled(kRowStep) * row,
                                         right - left - Scaled(25), height);
}

// Called twice by SetRect. The first call, with boxWidth 0, only fixes the toggles, and so L. The
// second, given the find box's width, places Find Next at half that width less half its own 70.
void FindBar::LayoutMode0(int x, int y, int w, int cw, int boxWidth)
{
    PlaceToggle(m_wholeWord, x + w - cw - Scaled(9), y + Scaled(7));
    PlaceToggle(m_matchCase, m_wholeWord->m_left - Scaled(kToggleGap), y + Scaled(7));
    PlaceToggle(m_regExp, x + w - Scaled(6), y + Scaled(29));
    PlaceToggle(m_backwards, m_regExp->m_left - Scaled(kToggleGap), y + Scaled(29));
    m_findNextButton->SetRect(x + boxWidth / 2 - Scaled(35), y + Scaled(25), Scaled(kButtonWidth),
                              Scaled(kButtonHeight));
}

void FindBar::LayoutMode1(int x, int y, int w, int cw)
{
    PlaceToggle(m_regExp, x + w - cw - Scaled(9), y + Scaled(7));
    PlaceToggle(m_backwards, m_regExp->m_left - Scaled(kToggleGap), y + Scaled(7));
    PlaceToggle(m_wholeWord, m_backwards->m_left - Scaled(kToggleGap), y + Scaled(7));
    PlaceToggle(m_matchCase, m_wholeWord->m_left - Scaled(kToggleGap), y + Scaled(7));
    int l = m_matchCase->m_left;
    // The step between buttons. At a scale where Scaled returns its argument, with x = 0, w = 800
    // and l = 400, s = 185 / 2 + 70 = 162. The buttons then start at 400, 562 and 724, and the
    // last ends at 794.
    int s = (x + w - l - Scaled(215)) / 2 + Scaled(70);
    m_findNextButton->SetRect(l, y + Scaled(25), Scaled(kButtonWidth), Scaled(kButtonHeight));
    m_replaceButton->SetRect(l + s, y + Scaled(25), Scaled(kButtonWidth), Scaled(kButtonHeight));
    m_replaceAllButton->SetRect(l + 2 * s, y + Scaled(25), Scaled(kButtonWidth), Scaled(kButtonHeight));
}

void FindBar::LayoutFileModes(int x, int y, int w, int cw)
{
    PlaceToggle(m_regExp, x + w - cw - Scaled(9), y + Scaled(7));
    PlaceToggle(m_wholeWord, m_regExp->m_left - Scaled(kToggleGap), y + Scaled(7));
    PlaceToggle(m_matchCase, m_wholeWord->m_left - Scaled(kToggleGap), y + Scaled(7));
    int l = m_matchCase->m_left;
    // Aligned with the path box's top, so this must run after LayoutEditBoxes, as SetRect orders
    // it.
    m_cdButton->SetRect(l - Scaled(20), m_pathBox->m_top, Scaled(15), Scaled(15));
    // Go sits below the last edit box row: at 48 with three rows, at 70 with four.
    m_goButton->SetRect((x + w - l - Scaled(75)) / 2 + l, y + Scaled(m_mode == 2 ? 48 : 70),
                        Scaled(kButtonWidth), Scaled(kButtonHeight));
}

void FindBar::SetRect(int x, int y, int w, int h)
{
    // Steps run in order: the close button, then the toggles that fix L, then the edit boxes up to
    // L, and last the buttons that depend on the boxes.
    GuiWindow::SetRect(x, y, w, h);
    int cw = m_closeButton ? m_closeButton->m_width : Scaled(16);
    if (m_closeButton)
        m_closeButton->SetRect(x + w - cw - Scaled(4), y + Scaled(3), m_closeButton->m_width,
                               m_closeButton->m_height);
    // The toggles' places fix L, the left edge of "Match case", which the edit boxes end at.
    if (m_mode == 0)
        LayoutMode0(x, y, w, cw, 0);
    else if (m_mode == 1)
        LayoutMode1(x, y, w, cw);
    else
        PlaceToggle(m_matchCase,
                    x + w - cw - Scaled(9) - ToggleWidth(m_regExp) - ToggleWidth(m_wholeWord) -
                        2 * Scaled(kToggleGap),
                    y + Scaled(7));
    LayoutEditBoxes(x + Scaled(60), y, m_matchCase->m_left);
    if (m_mode == 0)
        LayoutMode0(x, y, w, cw, m_findBox->m_width);
    else if (m_mode >= 2)
        LayoutFileModes(x, y, w, cw);
}

void FindBar::ShowStatus(bool error, const char* format, ...)
{
    if (!g_statusBar)
        return;
    char text[StatusBar::kMessageSize];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to StatusBar::kMessageSize. The text is then passed as a "%s"
    // argument, so a "%" in a file name or search text is not read as a format.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (error)
        g_statusBar->ShowError("%s", text);
    else
        g_statusBar->ShowMessage("%s", text);
}
