#pragma once
// The strip above the current document that searches and replaces. Four modes:
// find and replace in the current document, find and replace in files. The
// search options (four check boxes) and the Find box are compiled into one
// regular expression that every search of the mode uses; the searches over a
// directory tree are run by a FindInFiles engine that the bar drives frame by
// frame.
#include "core/LinkedList.h"
#include "gui/GuiWindow.h"
#include "workspace/FindInFiles.h"

class DocView;
class Document;
class EditBox;
class IconButton;
class TextButton;
class Toggle;

class FindBar : public GuiWindow {
public:
    static constexpr int kOvectorSize = 30;
    static constexpr int kModeCount = 4;

    explicit FindBar(GuiWindow* owner);
    ~FindBar() override;

    void SetMode(int mode);
    void Open();
    void Close();
    // Builds m_regex from the Find box and the options; false (with a status
    // message) when it does not compile.
    bool CompilePattern();
    // Find next in the current document; answers the matcher's count of
    // substrings, 0 or less when nothing was found.
    int FindInDoc();
    // Shows why the matcher gave up on the pattern; answers `code`.
    int ReportMatchError(int code);
    void ReplaceInDoc();
    void ReplaceAllInDoc();
    // Starts the search or replacement in files of modes 2 and 3.
    void FindInFiles();
    void StopSearch();
    bool IsSearchRunning() const { return m_search.IsRunning(); }
    // The replacement for the last match (m_ovector, r substrings) in line:
    // "\n" inserts substring n, "\0" the whole match. Heap string.
    char* ExpandReplacement(const char* text, int r, const char* line);
    // The text shown while a search in files runs (heap string).
    char* StopHint();

    EditBox* CurrentBox() { return m_tabOrder.GetData(m_currentBox); }

    // GuiWindow
    bool HasFocus() override { return IsFocused(); }
    char* HandleCommand(const char* sender, const char* command, const char* args) override;
    void SetRect(int left, int top, int width, int height) override;
    GuiWindow* FindByName(const char* name) override;
    void Advance() override;
    void Render() override;

    int m_mode = 0;
    int m_editBoxCount[kModeCount] = {1, 2, 3, 4};
    Toggle* m_matchCase;
    Toggle* m_backwards;
    Toggle* m_wholeWord;
    Toggle* m_regExp;
    EditBox* m_findBox;
    EditBox* m_replaceBox;
    EditBox* m_filterBox;
    EditBox* m_pathBox;
    TextButton* m_cdButton;
    TextButton* m_findNextButton;
    TextButton* m_replaceButton;
    TextButton* m_replaceAllButton;
    TextButton* m_goButton;
    // Null while the image cannot be had (no resource manager in some tests).
    IconButton* m_closeButton;
    LinkedList<EditBox*> m_tabOrder;
    int m_currentBox = 0;
    pcre2_code* m_regex = nullptr;
    int m_ovector[kOvectorSize] = {};
    // The search in files; it keeps its own copy of the pattern while it runs.
    ::FindInFiles m_search;

private:
    void ApplyMode(int mode);
    DocView* CurrentView();
    Document* CurrentDocument();
    void FreeRegex();
    // Selects the match of m_ovector on the line, cursor at its end.
    void SelectMatch(Document* document, int line);
    // Replaces the selected match with the expanded replacement; answers the
    // bytes inserted. An empty match deletes nothing.
    int ReplaceSelectedMatch(Document* document, int r, int line);
    void SwitchBox(int index);
    void StepBox(int step);
    void SwitchBoxOnClick();
    void ReturnInEditBox();
    void SetPathToDocumentDirectory();
    void RelayoutRoot();
    int ToggleWidth(Toggle* toggle) const;
    void PlaceToggle(Toggle* toggle, int right, int top);
    void LayoutEditBoxes(int left, int top, int right);
    void LayoutMode0(int x, int y, int w, int cw, int boxWidth);
    void LayoutMode1(int x, int y, int w, int cw);
    void LayoutFileModes(int x, int y, int w, int cw);
    int ToggleCount() const;
    Toggle* ModeToggle(int index);
    int ButtonCount() const;
    TextButton* ModeButton(int index);
    void RenderStopHint();
    void ShowStatus(bool error, const char* format, ...) __attribute__((format(printf, 3, 4)));
};

// The bar of the widget tree, or null before it is installed.
extern FindBar* g_findBar;
