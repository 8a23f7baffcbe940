// Search in files driven the way the frame loop drives it: one Advance with the
// frame budget per frame, then the loop's wait before the next frame. Wall time
// from the start to the summary line. The tree, the pattern and the wait come
// from the environment so that tools/bench-peers can set them side by side with
// grep and rg:
//   VELLIX_BENCH_TREE     the root (default /usr/include)
//   VELLIX_BENCH_PATTERN  the pattern (default "socket")
//   VELLIX_BENCH_CASELESS 1 for a search ignoring case
//   VELLIX_BENCH_WAIT_MS  the wait between frames in milliseconds (default 1)
//   VELLIX_BENCH_HITS     a file that receives, after the timed run, one line
//                         "path:line" per result ("path:binary" for a binary file)
#include "core/Clock.h"
#include "platform/Thread.h"
#include "workspace/FindInFiles.h"
#include "workspace/ResultsView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* Env(const char* name, const char* fallback)
{
    const char* value = getenv(name);
    return value && value[0] ? value : fallback;
}

// The results as (file, line) pairs, for a comparison with grep's.
void WriteHits(const char* path, ResultsView& view, const char* root)
{
    FILE* out = path ? fopen(path, "w") : nullptr;
    if (!out)
        return;
    const char* binary = "Binary file ";
    for (int i = 0; i < view.LineCount(); ++i) {
        const char* text = view.LineText(i);
        if (view.LinePath(i))
            fprintf(out, "%s:%d\n", view.LinePath(i), view.LinkedLine(i) + 1);
        else if (strncmp(text, binary, strlen(binary)) == 0 && strlen(text) > strlen(binary) + 8)
            fprintf(out, "%s/%.*s:binary\n", root, static_cast<int>(strlen(text) - strlen(binary) - 8),
                    text + strlen(binary));
    }
    fclose(out);
}

void BM_FindInFilesFrames(benchmark::State& state)
{
    const char* tree = Env("VELLIX_BENCH_TREE", "/usr/include");
    const char* word = Env("VELLIX_BENCH_PATTERN", "socket");
    bool caseless = atoi(Env("VELLIX_BENCH_CASELESS", "0")) != 0;
    int waitMs = atoi(Env("VELLIX_BENCH_WAIT_MS", "1"));
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | (caseless ? PCRE2_CASELESS : 0);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* regex = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(word), PCRE2_ZERO_TERMINATED, options,
                                      &error, &offset, nullptr);
    ResultsView view("SearchResultsView", nullptr);
    FindInFiles search;
    search.SetResultsView(&view);
    // The find bar starts the workers when it opens for a search in files,
    // before the user has typed the pattern and pressed Enter.
    search.Prepare();
    for (auto _ : state) {
        // The find bar hands over the pattern's text too ("Reg exp" on).
        search.Start(tree, "*", regex, nullptr, word);
        while (search.Advance(FindInFiles::kFrameBudgetSeconds))
            SleepMilliseconds(waitMs);
    }
    state.counters["matches"] = search.m_total;
    state.counters["files"] = search.m_filesFiltered;
    WriteHits(Env("VELLIX_BENCH_HITS", nullptr), view, search.GetSearchRoot());
    pcre2_code_free(regex);
}

}

BENCHMARK(BM_FindInFilesFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
