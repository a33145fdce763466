// Watches the allocations made through the global operator new, which
// allocation_watch.cpp replaces: the test that links it sets `on` around one
// call and reads what was allocated meanwhile.
#pragma once

#include <cstddef>

struct AllocationWatch {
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

extern AllocationWatch watch;
