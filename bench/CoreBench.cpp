// Costs of the core containers: Hashtable lookups that hit and that miss at a
// few table sizes, and an index walk over a long LinkedList.
#include "core/Hashtable.h"
#include "core/LinkedList.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Names shaped like the program's setting keys.
std::vector<std::string> MakeKeys(int count, const char* prefix)
{
    // The eight stems are cycled by i % 8 and each is suffixed with its index, so the keys from
    // one call all differ. For example, with an empty prefix key 9 is "TabSize9".
    static const char* const kStems[] = {"MainWindow", "TabSize", "FontName",   "Colour",
                                         "Hidden",     "History", "ScrollRate", "Display"};
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(std::string(prefix) + kStems[i % 8] + std::to_string(i));
    return keys;
}

// The table stores pointers into values. values is declared before table, so it is built first,
// and it is never resized afterwards, so the stored pointers stay valid while the object lives.
struct Filled {
    explicit Filled(int count) : keys(MakeKeys(count, "")), values(count)
    {
        for (int i = 0; i < count; ++i)
            table.PutData(keys[i].c_str(), &values[i]);
    }
    std::vector<std::string> keys;
    std::vector<int> values;
    Hashtable<int*> table;
};

void HashtableHit(benchmark::State& state)
{
    Filled filled(static_cast<int>(state.range(0)));
    size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(filled.table.GetIndex(filled.keys[at].c_str()));
        // The index walks through every stored key in order and wraps to 0, so successive lookups
        // hit different entries.
        at = at + 1 == filled.keys.size() ? 0 : at + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void HashtableMiss(benchmark::State& state)
{
    Filled filled(static_cast<int>(state.range(0)));
    // Every stored key starts with a stem, and none of the stems starts with "No". The prefix
    // therefore gives the same number of keys, none of which is in the table.
    std::vector<std::string> missing = MakeKeys(static_cast<int>(state.range(0)), "No");
    size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(filled.table.GetIndex(missing[at].c_str()));
        at = at + 1 == missing.size() ? 0 : at + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void LinkedListWalk(benchmark::State& state)
{
    const int count = 1000000;
    LinkedList<int> list;
    for (int i = 0; i < count; ++i)
        list.PutDataAtEnd(i);
    for (auto _ : state) {
        long sum = 0;
        // This walks by index, so the cost includes whatever GetData(i) does to reach element i,
        // plus a Size() call on each step.
        for (int i = 0; i < list.Size(); ++i)
            sum += list.GetData(i);
        benchmark::DoNotOptimize(sum);
    }
    // Each iteration visits all 1,000,000 elements, so the item count is iterations times count.
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(HashtableHit)->Arg(16)->Arg(64)->Arg(256)->Arg(4096);
BENCHMARK(HashtableMiss)->Arg(16)->Arg(64)->Arg(256)->Arg(4096);
BENCHMARK(LinkedListWalk)->Unit(benchmark::kMillisecond);
