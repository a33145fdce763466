// The replaced global operator new and delete. They live in a file of their
// own so that the compiler cannot inline them into the test and pair this
// malloc and free with a new and delete it does not see through.
#include "allocation_watch.h"

#include <cstdlib>
#include <cstring>
#include <new>

AllocationWatch watch;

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
