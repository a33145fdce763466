// Why the first sorts of a process are slower than the later ones: in one
// fresh process, ROUNDS sorts one after another, each of N fresh rand()
// values and timed alone, after an optional warm-up. Prints, for each
// round, the time in microseconds and the minor page faults it made.
// "program" sets the allocator as the program does, before anything else.
//
//   first_sorts program|stable|sort N ROUNDS [WARMUP]
//
//   WARMUP  none (default); touch BYTES: one block allocated, written and
//           freed; allocs: sort's allocations for N, without merging, 20
//           times; sorts M: 20 sorts of M values with the program's sort
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "harness/routines.h"

namespace {

long minorfaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

volatile int sink;

// The two copies of every merge of sort(a, lo, hi), in sort's order.
void allocs(int lo, int hi)
{
    if (lo >= hi) {
        return;
    }
    const int mid = (lo + hi) / 2;
    allocs(lo, mid);
    allocs(mid + 1, hi);
    const std::vector<int> left(mid - lo + 1, 1), right(hi - mid, 1);
    sink = left.back() + right.back();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "";
    if (argc < 4 || (kind != "program" && kind != "stable" && kind != "sort")) {
        std::fprintf(stderr, "usage: first_sorts program|stable|sort N ROUNDS [WARMUP]\n");
        return 2;
    }
    const int n = std::atoi(argv[2]);
    const int rounds = std::atoi(argv[3]);
    const std::string warmup = argc > 4 ? argv[4] : "none";
    const int size = argc > 5 ? std::atoi(argv[5]) : 0;
    const bool sized = warmup == "touch" || warmup == "sorts";
    if (n < 1 || rounds < 1 || (sized && size < 1) ||
        (!sized && warmup != "none" && warmup != "allocs")) {
        std::fprintf(stderr, "usage: first_sorts program|stable|sort N ROUNDS [WARMUP]\n");
        return 2;
    }
    if (kind == "program") {
        tuneallocator();
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::vector<int> a(static_cast<std::size_t>(n));

    if (warmup == "touch") {
        char* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
        std::memset(block, 1, static_cast<std::size_t>(size));
        sink = block[size - 1];
        std::free(block);
    } else if (warmup == "allocs") {
        for (int r = 0; r < 20; ++r) {
            allocs(0, n - 1);
        }
    } else if (warmup == "sorts") {
        std::vector<int> b(static_cast<std::size_t>(size));
        for (int r = 0; r < 20; ++r) {
            for (int& e : b) {
                e = std::rand() % 1000000;
            }
            sort(b, 0, size - 1);
        }
    }

    for (int r = 0; r < rounds; ++r) {
        for (int& e : a) {
            e = std::rand() % 1000000;
        }
        const long faults = minorfaults();
        const auto start = std::chrono::steady_clock::now();
        if (kind == "program") {
            sort(a, 0, n - 1);
        } else if (kind == "stable") {
            std::stable_sort(a.begin(), a.end());
        } else {
            std::sort(a.begin(), a.end());
        }
        const auto end = std::chrono::steady_clock::now();
        if (!std::is_sorted(a.begin(), a.end())) {
            return 1;
        }
        std::printf("%.1f %ld\n", std::chrono::duration<double, std::micro>(end - start).count(),
                    minorfaults() - faults);
    }
}
