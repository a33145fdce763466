// The program's sort and binarysearch against the standard library's, on the
// random data the program itself makes (rand() % 1000000).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "routines.h"

namespace {

std::vector<int> randomvalues(int n)
{
    std::srand(12345);
    std::vector<int> v(n);
    for (int& e : v) {
        e = std::rand() % 1000000;
    }
    return v;
}

// Times one sort of a fresh copy of the same random data per iteration.
template <typename Sort>
void sortbench(benchmark::State& state, Sort sortall)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> data = randomvalues(n);
    std::vector<int> v;
    for (auto _ : state) {
        state.PauseTiming();
        v = data;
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

void sortsizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(4)->Range(1 << 10, 1 << 24)->Arg(1000000)->Arg(10000000);
    b->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);
}

void searchsizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(4)->Range(1 << 10, 1 << 24)->Complexity(benchmark::oLogN);
}

}  // namespace

BENCHMARK(BM_MergeSort)->Apply(sortsizes);
BENCHMARK(BM_StdStableSort)->Apply(sortsizes);
BENCHMARK(BM_StdSort)->Apply(sortsizes);
BENCHMARK(BM_BinarySearch)->Apply(searchsizes);
BENCHMARK(BM_StdLowerBound)->Apply(searchsizes);

BENCHMARK_MAIN();
