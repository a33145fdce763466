// What only an in-process harness shows: how the program's sort grows, with a
// complexity fit; what its merge costs per element beside the textbook loop,
// from the tiny merges to large ones; and binarysearch against
// std::lower_bound at nanosecond resolution; on the random data the program
// itself makes (rand() % 1000000). The library sorts appear only at the two
// lengths of compare.sh's table, to set this harness beside the fresh
// processes there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "bench/textbook_merge.h"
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

// What the merge step costs per element, the program's merge beside the
// textbook loop, on the same runs. The buffer holds blocks of m values, each
// two ascending runs of (m + 1) / 2 and m / 2 values as sort hands them over;
// one iteration merges every block, so that the tiny merges are timed by the
// thousand rather than one pause of the clock each. The values are either
// random, or already in order (every left run below its right run), where
// the textbook loop's branch goes the same way every time and its last loop
// copies the whole right run.
enum Runs { randomruns, orderedruns };

std::vector<int> makeruns(int m, int kind)
{
    const int blocks = std::max(1, (1 << 16) / m);
    std::vector<int> v(static_cast<std::size_t>(blocks) * m);
    fillrandom(v);
    for (int b = 0; b < blocks; ++b) {
        const auto first = v.begin() + static_cast<std::ptrdiff_t>(b) * m;
        const auto mid = first + (m + 1) / 2;
        if (kind == orderedruns) {
            std::sort(first, first + m);
        } else {
            std::sort(first, mid);
            std::sort(mid, first + m);
        }
    }
    return v;
}

template <typename Merge>
void mergebench(benchmark::State& state, Merge mergeone)
{
    const int m = static_cast<int>(state.range(0));
    const std::vector<int> runs = makeruns(m, static_cast<int>(state.range(1)));
    const int blocks = static_cast<int>(runs.size()) / m;
    std::vector<int> v = runs;
    // Both merges must give what a reference merge gives, or their times
    // compare nothing.
    for (int b = 0; b < blocks; ++b) {
        const int lo = b * m;
        mergeone(v, lo, lo + (m - 1) / 2, lo + m - 1);
        std::vector<int> expected(m);
        std::merge(runs.begin() + lo, runs.begin() + lo + (m + 1) / 2,
                   runs.begin() + lo + (m + 1) / 2, runs.begin() + lo + m, expected.begin());
        if (!std::equal(expected.begin(), expected.end(), v.begin() + lo)) {
            state.SkipWithError("the merge gave a wrong result");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(runs.begin(), runs.end(), v.begin());
        state.ResumeTiming();
        for (int b = 0; b < blocks; ++b) {
            const int lo = b * m;
            mergeone(v, lo, lo + (m - 1) / 2, lo + m - 1);
        }
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    // The time per element placed, whatever m.
    state.counters["per_element"] = benchmark::Counter(
        static_cast<double>(blocks) * m,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Merge(benchmark::State& state)
{
    mergebench(state, merge);
}

void BM_TextbookMerge(benchmark::State& state)
{
    mergebench(state, textbookmerge);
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

// The lengths of compare.sh's table, so that a fresh process's sort can be
// set beside the same sort repeated in one process.
void tablesizes(benchmark::internal::Benchmark* b)
{
    b->Arg(4096)->Arg(65536)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
}

// Block lengths from the smallest merge sort makes to a top merge of 2^22,
// with random and with ordered runs.
void mergesizes(benchmark::internal::Benchmark* b)
{
    b->ArgsProduct({{2, 3, 4, 8, 16, 64, 1 << 10, 1 << 16, 1 << 20, 1 << 22},
                    {randomruns, orderedruns}});
    b->ArgNames({"m", "ordered"})->Unit(benchmark::kMicrosecond);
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
BENCHMARK(BM_TextbookMerge)->Apply(mergesizes);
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
