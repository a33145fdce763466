// binarysearch of the shipped program: the position its probes reach, and
// how often it is entered.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "case_name.h"
#include "harness/routines.h"

namespace {

struct Found {
    int position;
    // How often the search was entered, including a last entry that finds its range empty.
    int calls;
};

Found searchcounted(int value, const std::vector<int>& a, int lo, int hi)
{
    // The count is the difference of two readings, so x need not be reset and earlier searches do
    // not disturb it.
    const int x0 = x;
    const int position = binarysearch(value, a, lo, hi);
    return {position, x - x0};
}

// Stands before the table because cases copies it during initialization, which follows the order
// of definition within a file.
const std::vector<int> odd{1, 3, 5, 7, 9};
struct Case {
    std::vector<int> a;
    int value;
    int position;
    int calls;
};
const Case cases[] = {
    {odd, 5, 2, 1},       // first probe
    {odd, 1, 0, 2},       // probes 2, 0
    {odd, 9, 4, 3},       // probes 2, 3, 4
    {odd, 10, -1, 4},     // probes 2, 3, 4, then 5..4
    {odd, 0, -1, 3},      // probes 2, 0, then 0..-1
    {odd, 4, -1, 4},      // probes 2, 0, 1, then 2..1
    {{5, 5, 5}, 5, 1, 1}, // the first probe to meet the value, not the lowest
    {{7}, 3, -1, 2},      // 0..0, then 0..-1
    {{7}, 7, 0, 1},
    {{}, 0, -1, 1},       // the whole of an empty array
    {{INT_MIN, -1, 0, INT_MAX}, INT_MAX, 3, 3},
    {{INT_MIN, -1, 0, INT_MAX}, INT_MIN, 0, 2},
    {{INT_MIN, -1, 0, INT_MAX}, -5, -1, 3},
};

// Value and size together must differ from case to case, since the test names are made from this
// text and googletest rejects duplicates.
std::string describe(const Case& c)
{
    return "value " + std::to_string(c.value) + " in " + std::to_string(c.a.size()) +
           " elements";
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << describe(c);
}

}  // namespace

class ReachesThePositionOfItsProbes : public testing::TestWithParam<Case> {};

TEST_P(ReachesThePositionOfItsProbes, Case)
{
    const Case& c = GetParam();
    // The cast comes before the subtraction, so an empty array gives hi = -1 instead of a wrapped
    // unsigned value.
    const Found found = searchcounted(c.value, c.a, 0, static_cast<int>(c.a.size()) - 1);
    EXPECT_EQ(c.position, found.position);
    EXPECT_EQ(c.calls, found.calls);
}

INSTANTIATE_TEST_SUITE_P(BinarySearch, ReachesThePositionOfItsProbes, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return casename(describe(info.param));
                         });

TEST(BinarySearch, SearchesOnlyTheGivenRange)
{
    const std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8};
    // The value 2 is in the array, but at index 1, outside 3..7.
    EXPECT_EQ(-1, searchcounted(2, a, 3, 7).position);
    EXPECT_EQ(-1, searchcounted(8, a, 0, 4).position);
    // A position counts from the start of the array, not from lo.
    EXPECT_EQ(5, searchcounted(6, a, 3, 7).position);
    const Found empty = searchcounted(4, a, 3, 2);
    EXPECT_EQ(-1, empty.position);
    EXPECT_EQ(1, empty.calls);
}

TEST(BinarySearch, FindsEveryPresentValueWithinTheCallBound)
{
    std::mt19937 gen(3);
    for (int n = 1; n <= 300; ++n) {
        std::vector<int> a(n);
        int v = -50;
        for (int& e : a) {
            e = v;
            v += static_cast<int>(gen() % 3);  // steps of 0 repeat a value
        }
        int bound = 2;
        // For n = 5, m goes 5, 2, 1, so the bound becomes 4: three probes and the entry with an
        // empty range.
        for (int m = n; m > 1; m /= 2) {
            ++bound;  // floor(log2 n) + 2
        }
        // Runs one past both ends, so that values below, above and in the gaps left by steps of 2
        // are searched too.
        for (int value = a.front() - 1; value <= a.back() + 1; ++value) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", value " + std::to_string(value));
            const Found found = searchcounted(value, a, 0, n - 1);
            const bool present = std::binary_search(a.begin(), a.end(), value);
            if (present) {
                // These two checks end the test before a bad position could index the array.
                ASSERT_LE(0, found.position);
                ASSERT_GT(n, found.position);
                // Compares the element, not the position, as a repeated value may be met at more
                // than one index.
                EXPECT_EQ(value, a[found.position]);
            } else {
                EXPECT_EQ(-1, found.position);
            }
            EXPECT_LE(found.calls, bound);
            EXPECT_LE(1, found.calls);
        }
        // A value above all others keeps the upper part each time, which has m / 2 elements, so it
        // takes exactly the bound.
        const Found above = searchcounted(a.back() + 1, a, 0, n - 1);
        EXPECT_EQ(bound, above.calls) << "n = " << n;
    }
}
