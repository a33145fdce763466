// The merge as textbooks give it, timed beside the program's own: the same two
// fresh run copies, then one comparison per element placed, the left element
// first on equal values, and last whatever is left of either run.
#pragma once

#include <cstddef>
#include <vector>

// a[lo..mid] and a[mid+1..hi] ascending -> a[lo..hi] ascending, stable.
inline void textbookmerge(std::vector<int>& a, int lo, int mid, int hi)
{
    const std::vector<int> left(a.begin() + lo, a.begin() + mid + 1);
    const std::vector<int> right(a.begin() + mid + 1, a.begin() + hi + 1);
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t k = static_cast<std::size_t>(lo);
    while (i < left.size() && j < right.size()) {
        if (left[i] <= right[j]) {
            a[k++] = left[i++];
        } else {
            a[k++] = right[j++];
        }
    }
    while (i < left.size()) {
        a[k++] = left[i++];
    }
    while (j < right.size()) {
        a[k++] = right[j++];
    }
}
