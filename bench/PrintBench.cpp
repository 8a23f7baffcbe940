// Printing a 10,000-line document into a PDF file: the part that runs on the GUI
// thread (opening the job and handing over the lines) and the whole job
// (layout, PDF and file in the background). The first must stay a moment long.
#include "platform/PrintJob.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::vector<std::string>& Lines()
{
    static std::vector<std::string> lines;
    if (lines.empty()) {
        for (int i = 0; i < 10000; ++i)
            lines.push_back(std::string(i % 4, '\t') + "int value_" + std::to_string(i) + " = compute(" +
                            std::to_string(i * 7) + ", \"" + std::string(i % 60, 'x') + "\"); // line " +
                            std::to_string(i));
    }
    return lines;
}

void UsePdfFile()
{
    PrintOptions options;
    options.outputPath = "/tmp/vellix-print-bench-" + std::to_string(getpid()) + ".pdf";
    SetPrintOptions(options);
}

void HandOver()
{
    StartPrintJob("/src/bench.c");
    for (const std::string& line : Lines())
        PrintText(line.data(), static_cast<int>(line.size()));
    EndPrintJob();
}

void BM_PrintOnGuiThread(benchmark::State& state)
{
    UsePdfFile();
    Lines();
    for (auto _ : state) {
        HandOver();
        state.PauseTiming();
        WaitForPrintJob();
        GetPrintProgress(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrintOnGuiThread)->Unit(benchmark::kMillisecond);

void BM_PrintWholeJob(benchmark::State& state)
{
    UsePdfFile();
    Lines();
    for (auto _ : state) {
        HandOver();
        WaitForPrintJob();
        GetPrintProgress(true);
    }
    unlink(("/tmp/vellix-print-bench-" + std::to_string(getpid()) + ".pdf").c_str());
}
BENCHMARK(BM_PrintWholeJob)->Unit(benchmark::kMillisecond);

}  // namespace
