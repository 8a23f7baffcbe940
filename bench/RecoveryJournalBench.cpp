// The crash journal on a 100 MB document: the longest frame spent copying the
// text (what typing would feel), the frames a snapshot takes, and the time until
// the journal is on disk; beside it, the stall of copying the whole text in one
// frame, as a simple journal would.
#include "core/Clock.h"
#include "document/Document.h"
#include "workspace/RecoveryJournal.h"

#include <benchmark/benchmark.h>

#include <ctime>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// CPU time of this thread: what the frame itself cost, whatever else the machine runs.
double ThreadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const size_t kDocumentBytes = 100u << 20;

struct LargeDocument {
    LargeDocument()
    {
        char pattern[] = "/tmp/vellix-bench-XXXXXX";
        directory = mkdtemp(pattern);
        std::string path = directory + "/large.txt";
        std::string text;
        text.reserve(kDocumentBytes + 100);
        for (int line = 0; text.size() < kDocumentBytes; ++line)
            text += "    int value" + std::to_string(line) + " = compute(a, b, c) + other_function(x);\n";
        FILE* file = fopen(path.c_str(), "wb");
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
        document.Load(path.c_str());
    }
    ~LargeDocument() { std::filesystem::remove_all(directory); }

    std::string directory;
    Document document;
};

LargeDocument& Large()
{
    static LargeDocument large;
    return large;
}

void BM_JournalOf100MBDocument(benchmark::State& state)
{
    LargeDocument& large = Large();
    RecoveryJournal journal(large.directory + "/recovery");
    double longestFrame = 0, longestFrameCpu = 0, copyingCpu = 0, untilWritten = 0;
    int frames = 0;
    for (auto _ : state) {
        large.document.SetCursor(0, 1000, false);
        large.document.InsertText("x");
        double now = 1000.0 * (frames + 1);
        journal.Advance(now);
        now += RecoveryJournal::kQuietSeconds;
        double start = GetHighResTime();
        while (journal.JournalPathOf(&large.document).empty()) {
            double before = GetHighResTime(), beforeCpu = ThreadSeconds();
            journal.Advance(now += 0.02);
            double tookCpu = ThreadSeconds() - beforeCpu;
            longestFrame = std::max(longestFrame, GetHighResTime() - before);
            longestFrameCpu = std::max(longestFrameCpu, tookCpu);
            copyingCpu += tookCpu;
            ++frames;
        }
        journal.WaitForWriter();
        untilWritten += GetHighResTime() - start;
        journal.Finish();
    }
    state.counters["longest_frame_ms"] = longestFrame * 1000;
    state.counters["longest_frame_cpu_ms"] = longestFrameCpu * 1000;
    state.counters["copy_cpu_ms_per_snapshot"] = copyingCpu * 1000 / state.iterations();
    state.counters["frames_per_snapshot"] = static_cast<double>(frames) / state.iterations();
    state.counters["ms_until_on_disk"] = untilWritten * 1000 / state.iterations();
}
BENCHMARK(BM_JournalOf100MBDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

// A simple journal's frame: the whole text copied at once.
void BM_WholeCopyInOneFrame(benchmark::State& state)
{
    Document& document = Large().document;
    for (auto _ : state) {
        std::string text;
        text.reserve(kDocumentBytes + (1 << 20));
        for (int y = 0; y < document.GetLineCount(); ++y) {
            text.append(document.GetLine(y), document.GetLineLength(y));
            text += '\n';
        }
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_WholeCopyInOneFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
