#pragma once
// The mouse cursor's shape, asked for by widgets each frame, and the widget that
// holds the mouse during a drag. The widest claim of a frame wins: arrow, then
// I-beam, then the sizing arrows.
class GuiWindow;

enum CursorShape { CursorArrow = 0, CursorIBeam = 1, CursorSizeWE = 2, CursorSizeNS = 3 };

class CursorShapes {
public:
    // Called at the start of each GUI frame: a released left button frees the
    // mouse owner; without an owner the shape falls back to the arrow (the system
    // cursor is left until the next SetShape or Apply).
    void BeginFrame();
    // Ignored while an owner holds the mouse, for the current shape, and for a
    // shape of lower priority than the current one; otherwise sets it at once.
    void SetShape(int shape);
    // Shows the arrow when the mouse is in the client area and the shape is the arrow.
    void Apply();

    int GetShape() const { return m_shape; }
    static int Priority(int shape);

    GuiWindow* m_mouseOwner = nullptr;

private:
    int m_shape = CursorArrow;
};
