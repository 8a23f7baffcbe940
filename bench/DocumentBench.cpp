// Document speed: loading and saving a 100 MB source-like file, typing with
// undo records, undoing the typing, and the first edit of a 20 MB line. Peak
// memory of a load is reported as the counter "maxRssMB" (run with
// --benchmark_filter=Load to see it alone).
#include "document/Document.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char* kIdentifiers[] = {"count", "index",  "buffer",  "result",       "m_lines", "value",
                              "node",  "length", "GetItem", "PutDataAtEnd", "width",   "cursor"};

// About 100 MB in about 2,000,000 lines of C-like text, written once per run.
const std::string& BigFilePath()
{
    // The path is static, so only the first call in a process writes the 100 MB file; later calls
    // return at once with the same path.
    static std::string path;
    if (!path.empty())
        return path;
    // The process id keeps runs that happen at the same time from writing to the same file.
    path = "/tmp/vellix-bench-" + std::to_string(getpid()) + ".cpp";
    FILE* file = fopen(path.c_str(), "wb");
    unsigned seed = 12345;
    // This is a linear congruential generator with a fixed seed that keeps the upper 16 bits, so
    // the generated file is identical on every run.
    auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
    auto word = [&next]() { return kIdentifiers[next() % 12]; };
    for (int i = 0; i < 2000000; ++i) {
        // The indent is 4, 8, 12 or 16 spaces, written through %*s with an empty string.
        int indent = 4 * (1 + static_cast<int>(next() % 4));
        switch (next() % 4) {
        case 0:
            fprintf(file, "%*sint %s = %s(%u, x);\n", indent, "", word(), word(), next() % 100000);
            break;
        case 1:
            fprintf(file, "%*sif (%s < limit && value != nullptr) {\n", indent, "", word());
            break;
        case 2:
            fprintf(file, "%*s// Keeps the position of the node found last.\n", indent, "");
            break;
        default:
            fprintf(file, "%*s%s->PutDataAtIndex(data, index + 1);  // grows\n", indent, "", word());
        }
    }
    fclose(file);
    // The handler is registered after path was constructed, so it runs at exit before path's
    // destructor does.
    atexit([] { remove(path.c_str()); });
    return path;
}

double MaxRssMegabytes()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // Where ru_maxrss counts kilobytes, as on Linux, dividing by 1024 gives megabytes. The figure
    // is the whole process's peak, so it includes memory from earlier benchmarks in the same run.
    return usage.ru_maxrss / 1024.0;
}

long FileSize(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fclose(file);
    return size;
}

void BM_Load(benchmark::State& state)
{
    const std::string& path = BigFilePath();
    int lines = 0;
    for (auto _ : state) {
        Document* document = new Document;
        // Deleting the document is paused, so only new and Load are timed; lines keeps the count
        // from the last iteration.
        if (!document->Load(path.c_str()))
            state.SkipWithError("load failed");
        state.PauseTiming();
        lines = document->GetLineCount();
        delete document;
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
    state.counters["fileMB"] = FileSize(path) / 1048576.0;
    state.counters["maxRssMB"] = MaxRssMegabytes();
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Save(benchmark::State& state)
{
    Document document;
    if (!document.Load(BigFilePath().c_str()))
        state.SkipWithError("load failed");
    // Writing to a separate path leaves the shared input file unchanged for the other benchmarks,
    // and the copy is removed after the loop.
    std::string target = BigFilePath() + ".saved";
    document.SetPath(target.c_str());
    for (auto _ : state) {
        if (!document.Write())
            state.SkipWithError("save failed");
    }
    // The byte count is taken from the written file's size after the last save.
    state.SetBytesProcessed(state.iterations() * FileSize(target));
    remove(target.c_str());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(3);

const int kTyped = 10000;
// sizeof(kText) - 1 leaves out the terminating zero, so typing cycles through all 52 characters,
// the carriage return included.
const char kText[] = "for (int i = 0; i < count; ++i) total += values[i];\r";

// A document of 100,000 lines to type into, in its middle.
void FillDocument(Document& document)
{
    static std::string path;
    if (path.empty()) {
        path = "/tmp/vellix-bench-" + std::to_string(getpid()) + "-small.cpp";
        FILE* file = fopen(path.c_str(), "wb");
        for (int i = 0; i < 100000; ++i)
            fprintf(file, "    line of ordinary source text number %d\n", i);
        fclose(file);
        atexit([] { remove(path.c_str()); });
    }
    document.Load(path.c_str());
    document.SetCursor(0, 50000, false);
}

void TypeCharacters(Document& document, int count)
{
    // The text goes in one byte per call, as separate keystrokes.
    for (int i = 0; i < count; ++i)
        document.HandleTypedText(&kText[i % (sizeof(kText) - 1)], 1);
}

void BM_Typing(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Document* document = new Document;
        FillDocument(*document);
        // Building and loading the document is untimed, so the time covers only the 10,000
        // keystrokes.
        state.ResumeTiming();
        TypeCharacters(*document, kTyped);
        state.PauseTiming();
        // The counter is overwritten on each pass, so it shows the undo record count from the last
        // iteration.
        state.counters["undoRecords"] = document->m_undoRecords.Size();
        delete document;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTyped);
}
BENCHMARK(BM_Typing)->Unit(benchmark::kMillisecond);

void BM_UndoAll(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Document* document = new Document;
        FillDocument(*document);
        // The typing happens while timing is paused, so only the undo loop is measured.
        TypeCharacters(*document, kTyped);
        state.ResumeTiming();
        int x, y;
        // Undo is called until it reports that nothing is left to undo.
        while (document->Undo(&x, &y)) {
        }
        state.PauseTiming();
        delete document;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTyped);
}
BENCHMARK(BM_UndoAll)->Unit(benchmark::kMillisecond);

// The first keystroke on a loaded 20 MB single-line file (the line gets its
// own storage), at its start or its end; "copiedKB" counts the bytes copied
// into new storage on the way.
void BM_FirstEditOfLongLine(benchmark::State& state)
{
    // The line is built once per process from short records appended until it reaches 20,000,000
    // bytes, so it ends a little past that size.
    static std::string line;
    if (line.empty())
        for (int i = 0; line.size() < 20000000; ++i)
            line += "{\"id\":" + std::to_string(i) + ",\"ok\":false},";
    long long copied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Document* document = new Document;
        document->RestoreText(line.data(), line.size());
        // Arg 0 inserts at column 0, arg 1 at the end of the line.
        int x = state.range(0) ? document->GetLineLength(0) : 0;
        // CopiedBytes is a running total, so the difference taken around Insert is what that
        // single keystroke copied.
        long long before = DocumentLine::CopiedBytes();
        state.ResumeTiming();
        document->Insert(x, 0, 'x');
        state.PauseTiming();
        copied += DocumentLine::CopiedBytes() - before;
        delete document;
        state.ResumeTiming();
    }
    // The copied total is averaged per iteration and divided by 1024.
    state.counters["copiedKB"] =
        static_cast<double>(copied) / 1024.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstEditOfLongLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}
