// What merge allocates: exactly two new vectors, one per run and sized to
// it, both made before anything is placed. This executable replaces the
// global operator new to watch the allocations of one merge at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "harness/routines.h"

namespace {

// Set while one merge runs; nothing in the window allocates but merge.
struct Watch {
    bool on = false;
    int allocations = 0;
    std::size_t sizes[4] = {};
    // The range being merged and its values before the merge, so that each
    // allocation can tell whether anything was placed before it.
    const int* range = nullptr;
    int before[32] = {};
    std::size_t length = 0;
    int placedbefore = -1;  // the first allocation that found the range changed
};

Watch watch;

}  // namespace

void* operator new(std::size_t size)
{
    if (watch.on) {
        if (watch.allocations < 4) {
            watch.sizes[watch.allocations] = size;
        }
        if (watch.placedbefore < 0 &&
            std::memcmp(watch.range, watch.before, watch.length * sizeof(int)) != 0) {
            watch.placedbefore = watch.allocations;
        }
        ++watch.allocations;
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(Merge, CopiesBothRunsBeforePlacingAnything)
{
    // Runs in reverse order, so that every merge moves every value.
    for (int nl = 1; nl <= 9; ++nl) {
        for (int nr = 1; nr <= 9; ++nr) {
            SCOPED_TRACE("runs of " + std::to_string(nl) + " and " + std::to_string(nr));
            std::vector<int> v(2, -777);
            for (int i = 0; i < nl; ++i) {
                v.push_back(100 + i);
            }
            for (int i = 0; i < nr; ++i) {
                v.push_back(i);
            }
            v.push_back(-777);
            const int lo = 2;
            const int mid = lo + nl - 1;
            const int hi = mid + nr;

            watch = Watch{};
            watch.range = v.data() + lo;
            watch.length = static_cast<std::size_t>(nl + nr);
            std::copy(v.begin() + lo, v.begin() + hi + 1, watch.before);
            watch.on = true;
            merge(v, lo, mid, hi);
            watch.on = false;

            EXPECT_EQ(2, watch.allocations);
            EXPECT_EQ(nl * sizeof(int), watch.sizes[0]);
            EXPECT_EQ(nr * sizeof(int), watch.sizes[1]);
            EXPECT_EQ(-1, watch.placedbefore) << "allocation " << watch.placedbefore
                                              << " came after a value was placed";
        }
    }
}
