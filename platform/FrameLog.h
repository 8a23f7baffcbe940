#pragma once
// The frame log: with VELLIX_FRAME_LOG=path in the environment the main loop
// writes one plain-text line per frame to that file (created afresh, written
// line by line so that a reader sees each frame as it ends):
//
//   frame=12 at=3.456789 input=0.012 layout=0.340 draw=1.204 present=0.310 drawn=full rects=2 area=12345 keys=3.210,2.100
//
//   frame    the frame's number, from 1
//   at       when the frame began, seconds of the program's clock (monotonic)
//   input    milliseconds taking the window's events and publishing the input
//   layout   milliseconds of the advance: key bindings, widget layout and work
//   draw     milliseconds drawing into the back buffer
//   present  milliseconds sending the changed parts to the screen
//   drawn    "full" (the widget tree was drawn), "blink" (only the caret), "none"
//   rects    rectangles sent to the screen, and their area in pixels
//   keys     only when key presses arrived for this frame: for each, in order,
//            milliseconds from its arrival (the system's event time) to the end
//            of this frame, which is the first to show it
//   handovers only when files handed over by a later start were taken in this
//            frame: for each, milliseconds from the moment the loop took the
//            message to the end of this frame, which shows the document
//
// Fields are separated by one space; numbers use "." and three decimals for
// milliseconds. Unset, the log costs one test per frame and per key press.
#include <cstdio>
#include <string>
#include <vector>

struct FrameTimes {
    double start = 0;       // frame began
    double inputEnd = 0;    // events taken and published
    double layoutEnd = 0;   // advance done
    double drawEnd = 0;     // drawing done
    double presentEnd = 0;  // sent to the screen: the frame's end
    const char* drawn = "none";
    int rects = 0;
    long long area = 0;
};

class FrameLog {
public:
    FrameLog() = default;
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // Opens the file VELLIX_FRAME_LOG names, when it is set; false when it
    // cannot be created (reported on stderr).
    bool OpenFromEnvironment();
    bool Open(const char* path);
    void Close();
    bool IsOn() const { return m_file != nullptr; }

    // A key press arrived at `arrival` (seconds of GetHighResTime).
    void NoteKey(double arrival)
    {
        if (m_file)
            m_keyArrivals.push_back(arrival);
    }
    // The loop took a file handed over by a later start at `taken`.
    void NoteHandOver(double taken)
    {
        if (m_file)
            m_handOvers.push_back(taken);
    }
    // Writes the frame's line; the key presses and hand-overs noted since the
    // previous frame are measured to its end.
    void WriteFrame(const FrameTimes& times);

    // One line without its line break.
    static std::string FormatLine(long long number, const FrameTimes& times,
                                  const std::vector<double>& keyArrivals);

private:
    FILE* m_file = nullptr;
    long long m_frames = 0;
    std::vector<double> m_keyArrivals;
    std::vector<double> m_handOvers;
};

// The program's frame log.
extern FrameLog g_frameLog;
