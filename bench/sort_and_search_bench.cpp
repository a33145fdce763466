// What only an in-process harness shows: how the program's sort and merge
// grow, with a complexity fit, and binarysearch against std::lower_bound at
// nanosecond resolution, on the random data the program itself makes
// (rand() % 1000000). The library sorts appear only at the two lengths of
// compare.sh's table, to set this harness beside the fresh processes there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "harness/routines.h"

namespace {

// The generator is seeded once for the whole run and never again, so no two
// arrays in a run are the same and every sort meets data its branch
// predictor has not seen.
struct Seed {
    Seed() { std::srand(12345); }
} seed;

void fillrandom(std::vector<int>& v)
{
    for (int& e : v) {
        e = std::rand() % 1000000;
    }
}

std::vector<int> randomvalues(int n)
{
    std::vector<int> v(n);
    fillrandom(v);
    return v;
}

// Times one sort of new random data per iteration. The data is made with the
// clock paused; the array stays allocated from one iteration to the next, as
// the program's array is allocated and filled before its clock starts.
template <typename Sort>
void sortbench(benchmark::State& state, Sort sortall)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<int> v(n);
    for (auto _ : state) {
        state.PauseTiming();
        fillrandom(v);
        state.ResumeTiming();
        sortall(v);
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(n);
}

void BM_MergeSort(benchmark::State& state)
{
    sortbench(state, [](std::vector<int>& v) { sort(v, 0, static_cast<int>(v.size()) - 1); });
}

void BM_StdStableSort(benchmark::State& state)
{
    sortbench(state, [](std::vector<int>& v) { std::stable_sort(v.begin(), v.end()); });
}

void BM_StdSort(benchmark::State& state)
{
    sortbench(state, [](std::vector<int>& v) { std::sort(v.begin(), v.end()); });
}

// What pausing and resuming the clock itself leaves in a sort's time: the
// same loop with nothing to sort. Only at the smallest length, where it
// weighs most: the untimed filling would otherwise make up nearly all of the
// run's wall time.
void BM_PauseResumeOnly(benchmark::State& state)
{
    sortbench(state, [](std::vector<int>& v) { benchmark::DoNotOptimize(v.data()); });
}

// The last merge of a sort of n values alone: two sorted halves, made with
// the clock paused, into one run.
void BM_Merge(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int mid = (n - 1) / 2;
    std::vector<int> v(n);
    for (auto _ : state) {
        state.PauseTiming();
        fillrandom(v);
        std::sort(v.begin(), v.begin() + mid + 1);
        std::sort(v.begin() + mid + 1, v.end());
        state.ResumeTiming();
        merge(v, 0, mid, n - 1);
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(n);
}

// Looks up a cycle of values, about half of them present, in a sorted array.
template <typename Search>
void searchbench(benchmark::State& state, Search find)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<int> a = randomvalues(n);
    std::sort(a.begin(), a.end());
    std::vector<int> queries = randomvalues(4096);
    for (size_t i = 0; i < queries.size(); i += 2) {
        queries[i] = a[(i * 7919) % a.size()];
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(find(a, queries[i]));
        i = (i + 1) % queries.size();
    }
    state.SetComplexityN(n);
}

void BM_BinarySearch(benchmark::State& state)
{
    searchbench(state, [](const std::vector<int>& a, int value) {
        return binarysearch(value, a, 0, static_cast<int>(a.size()) - 1);
    });
}

void BM_StdLowerBound(benchmark::State& state)
{
    searchbench(state, [](const std::vector<int>& a, int value) {
        const auto it = std::lower_bound(a.begin(), a.end(), value);
        return it != a.end() && *it == value ? static_cast<int>(it - a.begin()) : -1;
    });
}

// Every power of two from 2^10 to 2^26, for the fit, and the two lengths of
// compare.sh's table.
void sortsizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(2)->Range(1 << 10, 1 << 26)->Arg(1000000)->Arg(10000000);
    b->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);
}

void tablesizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
}

void mergesizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(4)->Range(1 << 10, 1 << 24)->Complexity(benchmark::oN);
    b->Unit(benchmark::kMicrosecond);
}

void searchsizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(4)->Range(1 << 10, 1 << 24)->Complexity(benchmark::oLogN);
}

}  // namespace

BENCHMARK(BM_MergeSort)->Apply(sortsizes);
BENCHMARK(BM_StdStableSort)->Apply(tablesizes);
BENCHMARK(BM_StdSort)->Apply(tablesizes);
BENCHMARK(BM_Merge)->Apply(mergesizes);
BENCHMARK(BM_PauseResumeOnly)->Arg(1 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BinarySearch)->Apply(searchsizes);
BENCHMARK(BM_StdLowerBound)->Apply(searchsizes);

int main(int argc, char** argv)
{
    // The routines get their run copies as they do in the program.
    tuneallocator();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
