// What merge allocates: exactly two new vectors, one per run and sized to
// it, both made before anything is placed. This executable replaces the
// global operator new (allocation_watch.cpp) to watch the allocations of one
// merge at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "allocation_watch.h"
#include "harness/routines.h"

TEST(Merge, CopiesBothRunsBeforePlacingAnything)
{
    // The left run above the right one, so that every merge moves every value.
    // Every pair of run lengths that sort hands over, up to 9 + 8.
    for (int nr = 1; nr <= 8; ++nr) {
        for (int nl : {nr, nr + 1}) {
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

            watch = AllocationWatch{};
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
