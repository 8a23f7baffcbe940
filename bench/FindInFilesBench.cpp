// Search in files over a real tree (Debian's Python standard library): the
// editor's walk, filter and line search with its result lines, next to GNU grep
// of the same word over the same files in the same run. The grep figure
// includes starting the process; its output is read through a pipe (grep stops
// early when it writes to /dev/null).
#include "platform/DirectoryWalker.h"
#include "workspace/FindInFiles.h"
#include "workspace/ResultsView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

const char* kTree = "/usr/lib/python3.11";
const char* kWords[] = {"socket", "import", "zyzzyva"};

bool TreeExists(benchmark::State& state)
{
    struct stat status;
    if (stat(kTree, &status) == 0)
        return true;
    state.SkipWithError("/usr/lib/python3.11 is not installed");
    return false;
}

void BM_FindInFiles(benchmark::State& state)
{
    if (!TreeExists(state))
        return;
    const char* word = kWords[state.range(0)];
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* regex =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(word), PCRE2_ZERO_TERMINATED, 0, &error, &offset, nullptr);
    ResultsView view("SearchResultsView", nullptr);
    FindInFiles search;
    search.SetResultsView(&view);
    for (auto _ : state) {
        search.Start(kTree, "*.py", regex, nullptr);
        while (search.Advance(1e9)) {
        }
    }
    state.SetLabel(word);
    state.counters["matches"] = search.m_total;
    state.counters["files"] = search.m_filesFiltered;
    pcre2_code_free(regex);
}

void BM_Grep(benchmark::State& state)
{
    if (!TreeExists(state))
        return;
    const char* word = kWords[state.range(0)];
    std::string command = std::string("LC_ALL=C grep -rn --include='*.py' -e '") + word + "' " + kTree;
    long lines = 0;
    char buffer[1 << 16];
    for (auto _ : state) {
        lines = 0;
        FILE* pipe = popen(command.c_str(), "r");
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            for (size_t i = 0; i < got; ++i)
                lines += buffer[i] == '\n';
        pclose(pipe);
    }
    state.SetLabel(word);
    state.counters["matches"] = lines;
}

}

BENCHMARK(BM_FindInFiles)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grep)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
