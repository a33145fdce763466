// sort and merge of the shipped program: results against a reference sort,
// call counts, and that nothing outside the given range is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "case_name.h"
#include "harness/routines.h"

namespace {

// Holds how far two running counters moved during one call of sort: z counts entries into sort, y
// entries into merge.
struct Calls {
    int sorts;
    int merges;
};

// Sorts the whole of v with the program's sort; returns how often sort and
// merge were entered.
Calls sortcounted(std::vector<int>& v)
{
    // z and y keep counting from test to test, so they are read before the call and only the
    // differences are returned.
    const int z0 = z, y0 = y;
    // The upper bound is inclusive. The size becomes an int before 1 is taken off, so an empty
    // vector gives the range 0..-1 rather than a wrapped unsigned value.
    sort(v, 0, static_cast<int>(v.size()) - 1);
    return {z - z0, y - y0};
}

// Takes v by value, so the caller's vector stays as it was; the loops that step from one input to
// the next rely on that. v must hold at least one element, because even an empty range counts as
// one entry into sort and the formula below would then expect -1.
void expectsortedlikereference(std::vector<int> v)
{
    std::vector<int> expected = v;
    std::stable_sort(expected.begin(), expected.end());
    const int n = static_cast<int>(v.size());
    const Calls calls = sortcounted(v);
    EXPECT_EQ(expected, v);
    // Halving n elements down to single ones makes a binary tree with n leaves and n - 1 inner
    // nodes. Each node is an entry into sort and each inner node one merge: 4 elements give 7 and
    // 3.
    EXPECT_EQ(2 * n - 1, calls.sorts);
    EXPECT_EQ(n - 1, calls.merges);
}

// Every number is followed by a space, the last one too, so a caller can append more text
// directly.
std::string describe(const std::vector<int>& v)
{
    std::string s;
    for (int e : v) {
        s += std::to_string(e) + ' ';
    }
    return s;
}

}  // namespace

TEST(MergeSort, SortsEveryInputUpToLengthEight)
{
    // Every sequence over a three-letter alphabet (ties everywhere) and every
    // permutation, for each length from 1 to 8.
    for (int n = 1; n <= 8; ++n) {
        std::vector<int> v(n, 0);
        for (;;) {
            SCOPED_TRACE(describe(v));
            expectsortedlikereference(v);
            // Counts up in base 3 with v[0] as the lowest digit: leading 2s turn to 0 and the next
            // digit goes up by one, so 2 2 0 becomes 0 0 1. When every digit was 2 the carry runs
            // off the end, i equals n, and all 3^n sequences have been tried.
            int i = 0;
            while (i < n && v[i] == 2) {
                v[i++] = 0;
            }
            if (i == n) {
                break;
            }
            ++v[i];
        }
        std::vector<int> ascending(n);
        std::iota(ascending.begin(), ascending.end(), 0);
        v = ascending;
        // next_permutation returns false once it wraps round to ascending order, so starting from
        // that order visits all n! permutations. A copy is sorted, since v has to keep the current
        // permutation for the next step.
        do {
            std::vector<int> sorted = v;
            sort(sorted, 0, n - 1);
            ASSERT_EQ(ascending, sorted) << describe(v);
        } while (std::next_permutation(v.begin(), v.end()));
    }
}

namespace {

// One way to fill an input: make returns the value for index i of n and may draw from gen. The
// lambdas in the table capture nothing, which lets them convert to this plain function pointer.
struct Shape {
    const char* name;
    int (*make)(int i, int n, std::mt19937& gen);
};
const Shape shapes[] = {
    {"sorted", [](int i, int, std::mt19937&) { return i; }},
    {"reversed", [](int i, int n, std::mt19937&) { return n - i; }},
    {"all equal", [](int, int, std::mt19937&) { return 42; }},
    {"random", [](int, int, std::mt19937& g) { return static_cast<int>(g() % 1000000); }},
    {"few distinct", [](int, int, std::mt19937& g) { return static_cast<int>(g() % 3); }},
    {"organ pipe", [](int i, int n, std::mt19937&) { return std::min(i, n - i); }},
    {"sawtooth", [](int i, int, std::mt19937&) { return i % 7; }},
};
// Mostly powers of two with their neighbours, where halving goes from even splits to uneven ones
// and the recursion gets a level deeper.
const int lengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33,
                       100, 255, 256, 257, 1000, 1023, 1024, 1025, 4097};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Shape.
void PrintTo(const Shape& shape, std::ostream* os)
{
    *os << shape.name;
}

}  // namespace

class CountsCallsForEveryShape : public testing::TestWithParam<std::tuple<Shape, int>> {};

TEST_P(CountsCallsForEveryShape, Case)
{
    const auto& [shape, n] = GetParam();
    // Seeded afresh in each case, so a case gets the same values whether it runs alone or with the
    // others.
    std::mt19937 gen(20261222);
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i) {
        v[i] = shape.make(i, n, gen);
    }
    expectsortedlikereference(v);
}

INSTANTIATE_TEST_SUITE_P(MergeSort, CountsCallsForEveryShape,
                         testing::Combine(testing::ValuesIn(shapes), testing::ValuesIn(lengths)),
                         [](const auto& info) {
                             return casename(std::string(std::get<0>(info.param).name) + " n " +
                                             std::to_string(std::get<1>(info.param)));
                         });

TEST(MergeSort, OneElementOrEmptyRangeReturnsAtOnce)
{
    // The two values stand in the wrong order, so a call that reached beyond its range and sorted
    // them would show. The ranges tried are 0..0, 0..-1, 1..1 and 1..0.
    std::vector<int> v{7, 3};
    for (int lo : {0, 1}) {
        for (int hi : {lo, lo - 1}) {
            SCOPED_TRACE("range " + std::to_string(lo) + ".." + std::to_string(hi));
            const int z0 = z, y0 = y;
            sort(v, lo, hi);
            EXPECT_EQ((std::vector<int>{7, 3}), v);
            EXPECT_EQ(1, z - z0);
            EXPECT_EQ(0, y - y0);
        }
    }
}

TEST(MergeSort, OrdersBySignedValueWithExtremes)
{
    // Comparing by subtraction would overflow on these values, and comparing as unsigned would put
    // the negative ones last.
    std::vector<int> v{0, INT_MAX, -1, INT_MIN, 1, INT_MAX, -1000000, INT_MIN + 1, 2147483646};
    sort(v, 0, static_cast<int>(v.size()) - 1);
    EXPECT_EQ((std::vector<int>{INT_MIN, INT_MIN + 1, -1000000, -1, 0, 1, 2147483646,
                                INT_MAX, INT_MAX}),
              v);
}

TEST(MergeSort, SortsSubRangeAndLeavesTheRestUntouched)
{
    std::vector<int> v{9, 8, 7, 6, 5, 4, 3, 2};
    const int z0 = z, y0 = y;
    // Indexes 2 to 5 hold 7 6 5 4. The neighbours 8 and 3 would both move if either bound were off
    // by one.
    sort(v, 2, 5);
    EXPECT_EQ((std::vector<int>{9, 8, 4, 5, 6, 7, 3, 2}), v);
    EXPECT_EQ(7, z - z0);
    EXPECT_EQ(3, y - y0);
}

// merge on its own, for every pair of run lengths that sort hands over (the
// left run as long as the right one or one longer) up to 13 + 12: the
// shortest merges, whose loop makes no step, the two-ended loop with an even
// and an odd total, and loops of several steps. Guard elements on both sides must stay.
namespace {

struct Pattern {
    const char* name;
    // Value of element i of the left (side 0) or right (side 1) run.
    int (*make)(int side, int i, std::mt19937& gen);
};
const Pattern patterns[] = {
    {"interleaved", [](int side, int i, std::mt19937&) { return 2 * i + side; }},
    {"left below right", [](int side, int i, std::mt19937&) { return side * 100 + i; }},
    {"left above right", [](int side, int i, std::mt19937&) { return (1 - side) * 100 + i; }},
    {"all equal", [](int, int, std::mt19937&) { return 5; }},
    {"left equal to right's first",
     [](int side, int i, std::mt19937&) { return side == 0 ? 3 : 3 + i; }},
    {"right equal to left's last",
     [](int side, int i, std::mt19937&) { return side == 1 ? 9 : i; }},
    {"random ties", [](int, int, std::mt19937& g) { return static_cast<int>(g() % 4); }},
    {"random",
     [](int, int, std::mt19937& g) {
         // The generator yields 0 to 4294967295; adding INT_MIN in long long maps that onto the
         // whole int range without overflow, 0 to INT_MIN and 4294967295 to INT_MAX.
         return static_cast<int>(static_cast<long long>(g()) + INT_MIN);
     }},
};

void PrintTo(const Pattern& pattern, std::ostream* os)
{
    *os << pattern.name;
}

}  // namespace

class JoinsEveryPairOfRunLengthsThatSortMakes : public testing::TestWithParam<Pattern> {};

TEST_P(JoinsEveryPairOfRunLengthsThatSortMakes, Case)
{
    std::mt19937 gen(7);
    const Pattern& pattern = GetParam();
    const int guard = -777;
    for (int nr = 1; nr <= 12; ++nr) {
        for (int nl : {nr, nr + 1}) {
            SCOPED_TRACE(std::string(pattern.name) + ", runs of " + std::to_string(nl) +
                         " and " + std::to_string(nr));
            // Random patterns draw afresh for each pair, so repeat them.
            for (int draw = 0; draw < 20; ++draw) {
                std::vector<int> left(nl), right(nr);
                for (int i = 0; i < nl; ++i) {
                    left[i] = pattern.make(0, i, gen);
                }
                for (int i = 0; i < nr; ++i) {
                    right[i] = pattern.make(1, i, gen);
                }
                // merge and std::merge both need sorted runs, and the random patterns don't
                // deliver them in order.
                std::sort(left.begin(), left.end());
                std::sort(right.begin(), right.end());

                std::vector<int> v(2, guard);
                v.insert(v.end(), left.begin(), left.end());
                v.insert(v.end(), right.begin(), right.end());
                v.insert(v.end(), 2, guard);
                std::vector<int> expected(2, guard);
                std::merge(left.begin(), left.end(), right.begin(), right.end(),
                           std::back_inserter(expected));
                expected.insert(expected.end(), 2, guard);

                const int y0 = y, z0 = z;
                // The runs start behind two guards, and both bounds are inclusive. With nl 3 and
                // nr 2 the call is merge(v, 2, 4, 6) on 9 elements, leaving indexes 0, 1, 7 and 8
                // as guards.
                merge(v, 2, 2 + nl - 1, 2 + nl + nr - 1);
                ASSERT_EQ(expected, v) << "left " << describe(left) << "right "
                                       << describe(right);
                EXPECT_EQ(1, y - y0);
                EXPECT_EQ(0, z - z0);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Merge, JoinsEveryPairOfRunLengthsThatSortMakes,
                         testing::ValuesIn(patterns),
                         [](const testing::TestParamInfo<Pattern>& info) {
                             return casename(info.param.name);
                         });

// With assertions on, runs that sort never hands over stop the program
// rather than being merged wrongly.
namespace {

// Inclusive bounds as merge takes them: the left run is lo..mid, the right one mid + 1..hi. So 0,
// 1, 4 means runs of 2 and 3.
struct Runs {
    int lo, mid, hi;
};
const Runs lopsided[] = {{0, 0, 2}, {0, 2, 3}, {0, 1, 4}, {1, 3, 4}, {0, 2, 5}};

void PrintTo(const Runs& runs, std::ostream* os)
{
    *os << runs.lo << ".." << runs.mid << ".." << runs.hi;
}

}  // namespace

// A suite whose name ends in DeathTest runs before the others.
class MergeDeathTest : public testing::TestWithParam<Runs> {};

TEST_P(MergeDeathTest, RefusesRunsThatSortNeverMakes)
{
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are off in this build";
#else
    // The threadsafe style starts the test binary anew for the dying statement instead of only
    // forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Runs& runs = GetParam();
    std::vector<int> v{1, 2, 3, 4, 5};
    EXPECT_DEATH(merge(v, runs.lo, runs.mid, runs.hi), "nl == nr");
#endif
}

INSTANTIATE_TEST_SUITE_P(Merge, MergeDeathTest, testing::ValuesIn(lopsided),
                         [](const testing::TestParamInfo<Runs>& info) {
                             // All three bounds go into the name, because test names within a
                             // suite must differ.
                             return casename("lo " + std::to_string(info.param.lo) + " mid " +
                                             std::to_string(info.param.mid) + " hi " +
                                             std::to_string(info.param.hi));
                         });
