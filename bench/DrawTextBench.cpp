// Drawing a full screen of text with the main font: 60 lines of 120 characters
// into a 1920 x 1080 back buffer, glyph cache warm.
#include "platform/BackBuffer.h"
#include "platform/Drawing.h"
#include "platform/Font.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> ScreenOfLines()
{
    const std::string source =
        "    for (int index = 0; index < count; ++index) { total += values[index] * 3; /* sum */ } "
        "// ok {}[]();:,.<>!?=+-*&^%$#@~|\\'\"";
    std::vector<std::string> lines;
    // Each line repeats the source from offset i % 7 and is cut to 120 characters, so the lines
    // start at seven different places in the source.
    for (int i = 0; i < 60; ++i) {
        std::string line;
        while (line.size() < 120)
            line += source.substr(i % 7);
        lines.push_back(line.substr(0, 120));
    }
    return lines;
}

void DrawFullScreenOfText(benchmark::State& state)
{
    BackBuffer buffer;
    buffer.Resize(1920, 1080);
    g_backBuffer = &buffer;
    Font font;
    font.Create("Monospace", 10, true);
    std::vector<std::string> lines = ScreenOfLines();
    SetTextColour(Colour(20, 20, 20, 255));
    // One screen is a background fill plus all 60 lines in a single batch, spaced one font height
    // apart.
    auto drawScreen = [&] {
        DrawRectFilled(0, 0, 1920, 1080, Colour(250, 250, 250, 255));
        font.BeginBatch();
        for (int i = 0; i < 60; ++i)
            font.DrawText(4, 4 + i * font.GetHeight(), lines[i].c_str(), 120);
        font.EndBatch();
    };
    drawScreen();  // warms the glyph cache
    for (auto _ : state) {
        drawScreen();
        benchmark::DoNotOptimize(buffer.Pixels());
    }
    // The rate counts 60 × 120 = 7,200 characters per screen drawn.
    state.counters["glyphs/s"] =
        benchmark::Counter(60.0 * 120.0 * state.iterations(), benchmark::Counter::kIsRate);
    // Clearing the global stops later code from drawing into this function's buffer once it has
    // been destroyed.
    g_backBuffer = nullptr;
}
BENCHMARK(DrawFullScreenOfText)->Unit(benchmark::kMillisecond);

}  // namespace
