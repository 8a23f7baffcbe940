// The main window on SDL's offscreen driver: placement, back buffer, the window
// procedure's hand-over of files, screenshots, the clipboard and cursor shapes.
#include "TestSupport.h"

#include "platform/Bitmap.h"
#include "platform/Clipboard.h"
#include "platform/CursorShapes.h"
#include "platform/Drawing.h"
#include "platform/FileOpenTarget.h"
#include "platform/InputManager.h"
#include "platform/SingleInstance.h"
#include "platform/WindowManager.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct PlacementCase {
    const char* name;
    int left, top, width, height;
    WindowPlacement expected;
};

class PlaceWindowTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlaceWindowTest, KeepsTheWindowReachableAndItsSizeInLimits)
{
    const PlacementCase& c = GetParam();
    WindowPlacement p = WindowManager::PlaceWindow(c.left, c.top, c.width, c.height, 0, 0, 1600, 1000);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, PlaceWindowTest,
    testing::Values(PlacementCase{"Default", -1, -1, 800, 600, {-1, 0, 800, 600}},
                    PlacementCase{"TooNarrow", 10, 10, 100, 600, {10, 10, 320, 600}},
                    PlacementCase{"TooTall", 10, 10, 800, 5000, {10, 10, 800, 2300}},
                    PlacementCase{"TooWide", 10, 10, 9000, 100, {10, 10, 3000, 240}},
                    PlacementCase{"BeyondTheRightEdge", 5000, 10, 800, 600, {1500, 10, 800, 600}},
                    PlacementCase{"FarLeft", -5000, 10, 800, 600, {-700, 10, 800, 600}},
                    PlacementCase{"BelowTheBottom", 10, 5000, 800, 600, {10, 760, 800, 600}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

class RecordingTarget : public FileOpenTarget {
public:
    void OpenFile(const char* path) override { m_opened.push_back(path); }
    std::vector<std::string> m_opened;
};

class WindowManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_window = new WindowManager;
        g_windowManager = m_window;
        g_inputManager = &m_input;
        ASSERT_TRUE(m_window->Create(-1, -1, 640, 480));
    }
    void TearDown() override
    {
        m_window->StopListening();
        g_inputManager = nullptr;
        // The system window lives to the end of the process, as in the program;
        // its manager goes with the test.
        g_windowManager = nullptr;
        delete m_window;
    }

    WindowMessage Message(WindowMessageType type, const char* text = nullptr, int x = 0, int y = 0)
    {
        WindowMessage message;
        message.type = type;
        message.text = text;
        message.x = x;
        message.y = y;
        return message;
    }

    WindowManager* m_window = nullptr;
    InputManager m_input;
};

// The clip set by SetClip(10, 10, 5, 5) covers columns and rows 10 to 14, so the 100×100 fill
// colours (10, 10) but leaves (15, 15) at zero. Colour(1, 2, 3, 255) is expected to read back as
// 0x010203, red in the high byte and no alpha.
TEST_F(WindowManagerTest, CreatesAClientSizedBackBufferThatPrimitivesDrawInto)
{
    EXPECT_TRUE(m_window->HasWindow());
    EXPECT_EQ(m_window->m_width, 640);
    EXPECT_EQ(m_window->m_height, 480);
    EXPECT_EQ(g_backBuffer, &m_window->GetBackBuffer());
    EXPECT_EQ(g_backBuffer->Width(), 640);
    m_window->SetClip(10, 10, 5, 5);
    DrawRectFilled(0, 0, 100, 100, Colour(1, 2, 3, 255));
    EXPECT_EQ(g_backBuffer->GetPixel(10, 10), 0x010203u);
    EXPECT_EQ(g_backBuffer->GetPixel(15, 15), 0u);
    m_window->Flip();
}

TEST_F(WindowManagerTest, ASizeMessageRemakesTheBackBuffer)
{
    // A Size message carries the new client width in x and height in y, and the window procedure
    // answers 0.
    EXPECT_EQ(m_window->WindowProcedure(Message(WindowMessageType::Size, nullptr, 1024, 700)), 0);
    EXPECT_EQ(m_window->m_width, 1024);
    EXPECT_EQ(g_backBuffer->Width(), 1024);
    EXPECT_EQ(g_backBuffer->Height(), 700);
    // The remade buffer's right clip edge is expected to be the full new width, not the old 640.
    EXPECT_EQ(g_backBuffer->m_clipRight, 1024);
}

// Each DropFile message hands its text to m_fileOpenTarget as it arrives, so three messages give
// three calls in the same order.
TEST_F(WindowManagerTest, DroppedFilesReachTheTargetInOrder)
{
    RecordingTarget target;
    m_window->m_fileOpenTarget = &target;
    for (const char* path : {"/a/one.txt", "/a/two.txt", "/a/three.txt"})
        EXPECT_EQ(m_window->WindowProcedure(Message(WindowMessageType::DropFile, path)), 0);
    EXPECT_EQ(target.m_opened, (std::vector<std::string>{"/a/one.txt", "/a/two.txt", "/a/three.txt"}));
    // The target is a local, so the pointer is cleared before it goes out of scope and before
    // TearDown deletes the window.
    m_window->m_fileOpenTarget = nullptr;
}

TEST_F(WindowManagerTest, OnlyWellFormedHandOversReachTheTarget)
{
    RecordingTarget target;
    m_window->m_fileOpenTarget = &target;
    char good[64];
    HandOverFile file;
    file.path = "/x/y.txt";
    // EncodeHandOver returns the number of bytes written, and that count travels in the message's
    // x field.
    int size = EncodeHandOver(file, good, sizeof(good));
    EXPECT_EQ(m_window->WindowProcedure(Message(WindowMessageType::CopyData, good, size)), 0);
    // The encoding ends with the path's terminator followed by kHandOverPlaceBytes of place data.
    // Overwriting that terminator makes the second message malformed, so it still answers 0 but
    // reaches no target.
    good[size - 1 - kHandOverPlaceBytes] = 'z';  // terminator gone
    EXPECT_EQ(m_window->WindowProcedure(Message(WindowMessageType::CopyData, good, size)), 0);
    EXPECT_EQ(target.m_opened, std::vector<std::string>{"/x/y.txt"});
    m_window->m_fileOpenTarget = nullptr;
}

namespace {

// Records each hand-over as "path@line:column", with " waits" added when a connection (zero or
// more) comes with it, and keeps the last connection it was given.
class RecordingHandOverTarget : public HandOverTarget {
public:
    void OpenHandedOver(const HandOverFile& file, int waitConnection) override
    {
        m_opened.push_back(std::string(file.path) + "@" + std::to_string(file.line) + ":" +
                           std::to_string(file.column) + (waitConnection >= 0 ? " waits" : ""));
        m_connection = waitConnection;
    }
    void AdvanceWaits() override {}
    std::vector<std::string> m_opened;
    int m_connection = -1;
};

}  // namespace

// The place travels to the hand-over target, and a waiting caller's connection
// only with a file that waits; without that target the file still opens and
// nobody is left waiting.
TEST_F(WindowManagerTest, HandOversBringTheirPlaceAndTheWaitingCallersConnection)
{
    char message[64];
    HandOverFile file;
    file.path = "/x/y.c";
    file.line = 3;
    file.column = 2;
    int size = EncodeHandOver(file, message, sizeof(message));
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    RecordingHandOverTarget target;
    m_window->m_handOverTarget = &target;
    m_window->WindowProcedure(Message(WindowMessageType::CopyData, message, size));
    file.wait = true;
    size = EncodeHandOver(file, message, sizeof(message));
    // The y field carries the waiting caller's descriptor plus one, and the target is expected to
    // receive pair[1] itself.
    m_window->WindowProcedure(Message(WindowMessageType::CopyData, message, size, pair[1] + 1));
    EXPECT_EQ(target.m_opened, (std::vector<std::string>{"/x/y.c@3:2", "/x/y.c@3:2 waits"}));
    EXPECT_EQ(target.m_connection, pair[1]);

    m_window->m_handOverTarget = nullptr;
    RecordingTarget plain;
    m_window->m_fileOpenTarget = &plain;
    // With only a plain file target, the waiting message opens just its path, and the window
    // itself is expected to write a 4-byte reply to the waiting connection.
    m_window->WindowProcedure(Message(WindowMessageType::CopyData, message, size, pair[1] + 1));
    EXPECT_EQ(plain.m_opened, std::vector<std::string>{"/x/y.c"});
    char reply[4];
    // MSG_DONTWAIT makes recv return at once instead of blocking when no reply was written.
    EXPECT_EQ(recv(pair[0], reply, 4, MSG_DONTWAIT), 4) << "the waiting caller was not let go";
    m_window->m_fileOpenTarget = nullptr;
    close(pair[0]);
}

TEST_F(WindowManagerTest, CloseSetsTheInputManagersCloseRequest)
{
    EXPECT_EQ(m_window->WindowProcedure(Message(WindowMessageType::Close)), 0);
    EXPECT_TRUE(m_input.m_closeRequest);
}

TEST_F(WindowManagerTest, InputMessagesGoToTheInputManager)
{
    // A key only shows in g_keysPressed after AdvanceAt moves the input manager on to a new frame.
    WindowMessage key = Message(WindowMessageType::KeyDown);
    key.code = 'Q';
    EXPECT_EQ(m_window->WindowProcedure(key), 0);
    m_input.AdvanceAt(1.0);
    EXPECT_TRUE(g_keysPressed['Q']);
    // SetFocus is expected to answer -1, unlike the 0 of the messages the procedure handles.
    EXPECT_EQ(m_window->WindowProcedure(Message(WindowMessageType::SetFocus)), -1);
}

// IsMaximised follows the program's own ShowMaximised call and also the Restored and Maximised
// messages from the system, whichever came last.
TEST_F(WindowManagerTest, MaximisedStateFollowsTheProgramAndTheSystem)
{
    m_window->ShowMaximised(true);
    EXPECT_TRUE(m_window->IsMaximised());
    m_window->WindowProcedure(Message(WindowMessageType::Restored));
    EXPECT_FALSE(m_window->IsMaximised());
    m_window->WindowProcedure(Message(WindowMessageType::Maximised));
    EXPECT_TRUE(m_window->IsMaximised());
}

TEST_F(WindowManagerTest, ScreenshotsRoundTripThroughBmpAndWritePng)
{
    TempDir dir;
    DrawRectFilled(0, 0, 640, 480, Colour(0, 0, 0, 255));
    DrawRectFilled(0, 0, 16, 1, Colour(200, 100, 50, 255));  // top row, left
    ASSERT_TRUE(m_window->SaveScreenshot(dir.File("shot.bmp").c_str()));
    Bitmap bitmap;
    const char* reason = "";
    ASSERT_TRUE(bitmap.Load(dir.File("shot.bmp").c_str(), &reason)) << reason;
    EXPECT_EQ(bitmap.Width(), 640);
    // Pixel (3, 0) lies in the orange strip on the top row and (3, 1) lies below it. Both reading
    // back right shows that the BMP's rows were not stored upside down.
    EXPECT_EQ(bitmap.At(3, 0), Colour(200, 100, 50, 255));
    EXPECT_EQ(bitmap.At(3, 1), Colour(0, 0, 0, 255));

    ASSERT_TRUE(m_window->SaveScreenshot(dir.File("shot.png").c_str()));
    std::string png = ReadFile(dir.File("shot.png"));
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The PNG is expected to be larger than 640 × 480 × 3 = 921600 bytes, the size of the raw RGB
    // pixels.
    EXPECT_GT(png.size(), 640u * 480u * 3u);
    // The directory "missing" does not exist inside the temp dir, so writing fails and
    // SaveScreenshot returns false.
    EXPECT_FALSE(m_window->SaveScreenshot(dir.File("missing/shot.png").c_str()));
}

TEST_F(WindowManagerTest, ClipboardKeepsTextUntilTheNextCall)
{
    const char text[] = "line one\r\nline two \xC3\xA9";
    // The size passed includes the terminating zero. The CR LF pair and the non-ASCII bytes are
    // expected back unchanged.
    SetClipboardText(text, sizeof(text));
    const char* got = GetClipboardText();
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, text);
    SetClipboardText("x", 2);
    EXPECT_STREQ(GetClipboardText(), "x");
    // A size of 1 holds only the terminator, and the clipboard then reports no text (nullptr)
    // rather than an empty string.
    SetClipboardText("", 1);  // no text at all
    EXPECT_EQ(GetClipboardText(), nullptr);
}

// Within a frame SetShape keeps the claim with the highest priority, with Arrow below IBeam below
// SizeNS. BeginFrame drops back to Arrow unless a mouse owner is set.
TEST_F(WindowManagerTest, CursorShapesKeepTheWidestClaimAndFollowTheOwner)
{
    CursorShapes shapes;
    shapes.BeginFrame();
    shapes.SetShape(CursorIBeam);
    shapes.SetShape(CursorArrow);  // lower priority: ignored
    EXPECT_EQ(shapes.GetShape(), CursorIBeam);
    shapes.SetShape(CursorSizeNS);
    EXPECT_EQ(shapes.GetShape(), CursorSizeNS);

    shapes.BeginFrame();
    EXPECT_EQ(shapes.GetShape(), CursorArrow);
    shapes.SetShape(CursorSizeWE);
    int owner = 0;
    shapes.m_mouseOwner = reinterpret_cast<GuiWindow*>(&owner);  // a drag starts
    // While m_mouseOwner is set, BeginFrame keeps the SizeWE shape from the frame before, and the
    // IBeam claim after it changes nothing.
    shapes.BeginFrame();
    shapes.SetShape(CursorIBeam);
    EXPECT_EQ(shapes.GetShape(), CursorSizeWE);  // unchanged during the drag

    WindowMessage down = Message(WindowMessageType::ButtonDown);
    down.code = MouseLeft;
    m_input.HandleMessage(down);
    m_input.AdvanceAt(1.0);
    WindowMessage up = Message(WindowMessageType::ButtonUp);
    up.code = MouseLeft;
    m_input.HandleMessage(up);
    // The release is advanced into the input state before BeginFrame, which is then expected to
    // clear the owner and fall back to the arrow.
    m_input.AdvanceAt(1.1);  // released in this frame
    shapes.BeginFrame();
    EXPECT_EQ(shapes.m_mouseOwner, nullptr);
    EXPECT_EQ(shapes.GetShape(), CursorArrow);
    shapes.Apply();
}

}  // namespace
