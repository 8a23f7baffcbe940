#pragma once
// The root of the widget tree: builds the tree, holds the theme colours and the
// focus, resolves widget names for the command system, lays the tree out to the
// window every frame, advances and draws it, and latches the request to exit.
#include "core/CommandReceiver.h"
#include "gui/GuiWindow.h"
#include "platform/Colour.h"
#include "platform/CursorShapes.h"

class MenuBar;
class ProfileWindow;
class DocumentViewSource;

class GuiManager : public GuiWindow, public WidgetDirectory {
public:
    // 20 x 20, no owner; installs itself as g_guiManager and as the widget directory.
    GuiManager();
    ~GuiManager() override;

    // Creates the profile window and the widget tree; called once by the main function.
    void BuildWidgetTree();
    // Frees every widget of the tree; the destructor calls it.
    void DestroyWidgetTree();
    void LoadColours();
    // "r,g,b" over the colour: missing parts keep the colour's channels, alpha is kept.
    static void ParseColour(const char* text, Colour& colour);

    // The focus commands, "About", "Exit" and "ToggleProfileWindow" (the only one that answers).
    char* HandleCommand(const char* sender, const char* command, const char* args) override;
    // The window's outer left and top and its client size.
    void SetRect(int left, int top, int width, int height) override;
    GuiWindow* HitTest(int x, int y) override;
    // "CurrentDoc" gives the current document view; other names are looked up in the tree.
    GuiWindow* FindByName(const char* name) override;
    GuiWindow* FocusLeftOf(GuiWindow* ignored) override;
    GuiWindow* FocusRightOf(GuiWindow* ignored) override;
    void Advance() override;
    void Render() override;

    // Outlines the rectangle and fills its interior; the clip stays the interior.
    void FillBackground(int left, int top, int width, int height, bool useWindowBackground);
    // Paints the frame band around a child of a stacking container.
    void DrawChildFrame(int left, int top, int width, int height);
    // Focuses the widget and makes it and its owners visible (WidgetHistory is not written).
    void RevealAndFocus(GuiWindow* widget);
    // Picked up by the next Advance.
    void RequestExit() { m_exitRequested = true; }
    // The document manager withdraws the exit of this frame (unsaved documents).
    void CancelExit() { m_exiting = false; }
    bool IsExiting() const { return m_exiting; }
    // The current document view, or null.
    GuiWindow* GetCurrentDocView();
    // Clears every reference to a widget that is being destroyed.
    void ForgetWidget(GuiWindow* widget);

    // WidgetDirectory
    CommandReceiver* FindReceiverByName(const char* name) override;
    const char* FocusedWidgetName() override;

    bool m_exitRequested = false;
    ProfileWindow* m_profileWindow = nullptr;
    MenuBar* m_menuBar = nullptr;
    Colour m_windowBackground;
    Colour m_widgetBackground;
    Colour m_frameShade1;
    Colour m_frameColour;
    Colour m_frameShade2;
    Colour m_frameShade3;
    Colour m_frameShade4;
    Colour m_selectionBlockColour;
    Colour m_highlightColour;
    Colour m_strongHighlightColour;
    Colour m_textColourNormal;
    Colour m_textColourComment;
    Colour m_textColourKeyword;
    Colour m_textColourString;
    Colour m_textColourNumber;
    Colour m_textColourFrame;
    CursorShapes m_cursorShape;
    GuiWindow* m_focus = nullptr;
    GuiWindow* m_mainContainer = nullptr;
    bool m_exiting = false;
    // Installed by the document manager; null until it exists.
    DocumentViewSource* m_documentViews = nullptr;

private:
    void FocusIfAllowed(GuiWindow* widget);
    void FocusOnClick();
    bool IsMouseOverMenu();
    void ReadColour(const char* key, Colour& colour);
    void BuildDocumentArea(class ContainerVertical* mainContainer);
    void BuildOutputArea(class ContainerVertical* mainContainer);
    void ShowAbout();
};

extern GuiManager* g_guiManager;

// The widget that owns the mouse while a button is held over it (null: none,
// or no GuiManager yet).
GuiWindow* MouseOwner();
void SetMouseOwner(GuiWindow* owner);
