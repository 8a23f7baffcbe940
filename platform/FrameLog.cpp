/*
 * Writes one timing line per frame to a file named by an environment variable or given directly.
 * Open resets the frame counter and both pending lists. While a file is open, NoteKey and
 * NoteHandOver collect times, and WriteFrame measures them to the frame's presentEnd, then empties
 * them so that each time appears in one line only. The file is line-buffered, so a reader sees
 * each frame as soon as its line ends.
 */
#include "platform/FrameLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

FrameLog g_frameLog;

namespace {

// Converts a span in seconds to milliseconds, clamped at zero: from=2.0, to=1.999 gives 0 instead
// of -1.
double Milliseconds(double from, double to)
{
    double ms = (to - from) * 1000.0;
    return ms < 0 ? 0 : ms;
}

}  // namespace

FrameLog::~FrameLog()
{
    Close();
}

bool FrameLog::OpenFromEnvironment()
{
    const char* path = getenv("VELLIX_FRAME_LOG");
    // An unset or empty variable is not an error: logging stays off and startup goes on.
    if (!path || !path[0])
        return true;
    return Open(path);
}

bool FrameLog::Open(const char* path)
{
    // Any file already open is closed first, so reopening does not keep the old handle.
    Close();
    m_file = fopen(path, "w");
    if (!m_file) {
        fprintf(stderr, "Vellix: could not write the frame log '%s': %s\n", path, strerror(errno));
        return false;
    }
    // Line buffering flushes each frame's line when it ends.
    setvbuf(m_file, nullptr, _IOLBF, 0);
    m_frames = 0;
    m_keyArrivals.clear();
    m_handOvers.clear();
    return true;
}

void FrameLog::Close()
{
    if (m_file)
        fclose(m_file);
    m_file = nullptr;
}

void FrameLog::WriteFrame(const FrameTimes& times)
{
    if (!m_file)
        return;
    // The counter is incremented first, so the first line reads frame=1.
    std::string line = FormatLine(++m_frames, times, m_keyArrivals);
    m_keyArrivals.clear();
    for (size_t i = 0; i < m_handOvers.size(); ++i) {
        char text[64];
        snprintf(text, sizeof(text), "%s%.3f", i == 0 ? " handovers=" : ",",
                 (times.presentEnd - m_handOvers[i]) * 1000.0);
        line += text;
    }
    m_handOvers.clear();
    line += '\n';
    fputs(line.c_str(), m_file);
}

std::string FrameLog::FormatLine(long long number, const FrameTimes& times,
                                 const std::vector<double>& keyArrivals)
{
    char text[256];
    snprintf(text, sizeof(text),
             "frame=%lld at=%.6f input=%.3f layout=%.3f draw=%.3f present=%.3f drawn=%s rects=%d area=%lld",
             number, times.start, Milliseconds(times.start, times.inputEnd),
             Milliseconds(times.inputEnd, times.layoutEnd), Milliseconds(times.layoutEnd, times.drawEnd),
             Milliseconds(times.drawEnd, times.presentEnd), times.drawn, times.rects, times.area);
    std::string line = text;
    for (size_t i = 0; i < keyArrivals.size(); ++i) {
        snprintf(text, sizeof(text), "%s%.3f", i == 0 ? " keys=" : ",",
                 Milliseconds(keyArrivals[i], times.presentEnd));
        line += text;
    }
    return line;
}
