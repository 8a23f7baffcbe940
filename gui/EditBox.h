#pragma once
// A one-line text field: typing, Backspace, selection by mouse and by commands,
// clipboard cut, copy and paste, word movement. Its owner advances and draws it
// (AdvanceBox, RenderBox). The text is UTF-8: cursor steps, Backspace and Delete
// take whole sequences. It is remembered in WidgetHistory under the owner's name
// followed by the box's name; Enter sends "EditBoxReturn" to the owner.
#include "gui/GuiWindow.h"

class EditBox : public GuiWindow {
public:
    EditBox(const char* name, GuiWindow* owner);
    ~EditBox() override;

    void AdvanceBox();
    // active: the owner's judgement that this is the box being typed into.
    void RenderBox(bool active);
    // Advance and Render do nothing: the owner calls AdvanceBox and RenderBox.
    void Render() override {}

    const char* GetText() const { return m_text; }
    int GetLength() const { return m_length; }
    // Replaces the text and selects all of it.
    void SetText(const char* text);
    void SelectAll();
    void SetCursor(int position, bool extend);
    void DeleteSelection();
    bool HasSelection() const { return m_cursor != m_anchor; }
    int SelectionStart() const { return m_cursor < m_anchor ? m_cursor : m_anchor; }
    int SelectionEnd() const { return m_cursor < m_anchor ? m_anchor : m_cursor; }
    char* HandleCommand(const char* sender, const char* command, const char* args) override;

    char* m_text;
    char* m_historyKey;
    int m_cursor = 0;
    int m_anchor = 0;
    bool m_holdAfterDoubleClick = false;

private:
    void TypeCharacters();
    void TypeCharacter(char ch);
    void HandleMouse();
    void Replace(int start, int end, const char* insert, int insertLength);
    int CharIndexAtX(int x);
    char CharAt(int index) const { return index >= 0 && index < m_length ? m_text[index] : 0; }
    int NextCharStart(int index) const;
    int PreviousCharStart(int index) const;
    int WordStart();
    int WordEnd();
    void WordLeft(bool extend);
    void WordRight(bool extend);
    bool MoveCursor(const char* movement, bool extend);
    void Copy();
    void Paste();
    void Delete();

    int m_length = 0;
};
