// The standard library's sort timed the way sort_and_search times its own:
// the same kind of array (rand() % 1000000 after srand(time)), filled before
// the clock starts, one sort between two clock() readings, seconds printed
// with six decimals. Side by side with the program in fresh processes it
// shows what a user would see with the library sort in its place.
//
//   reference_sort stable|sort N [SEED]
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 ||
        (std::strcmp(argv[1], "stable") != 0 && std::strcmp(argv[1], "sort") != 0)) {
        std::cerr << "usage: reference_sort stable|sort N [SEED]" << std::endl;
        return 2;
    }
    const bool stable = std::strcmp(argv[1], "stable") == 0;
    long length = 0;
    try {
        length = std::stol(argv[2]);
    } catch (const std::exception&) {
        length = 0;
    }
    if (length < 1 || length > (1L << 30)) {
        std::cerr << "reference_sort: N must lie in 1..1073741824" << std::endl;
        return 2;
    }
    const unsigned seed = argc == 4 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10))
                                    : static_cast<unsigned>(std::time(nullptr));
    std::srand(seed);

    std::vector<int> a(static_cast<size_t>(length));
    for (int& e : a) {
        e = std::rand() % 1000000;
    }

    const std::clock_t start = std::clock();
    if (stable) {
        std::stable_sort(a.begin(), a.end());
    } else {
        std::sort(a.begin(), a.end());
    }
    const std::clock_t end = std::clock();
    const double seconds = static_cast<double>(end - start) / CLOCKS_PER_SEC;

    // The sorted array must be used, or the sort could be dropped.
    if (!std::is_sorted(a.begin(), a.end())) {
        std::cerr << "reference_sort: not sorted" << std::endl;
        return 1;
    }
    std::cout.setf(std::ios::fixed);
    std::cout.precision(6);
    std::cout << seconds << std::endl;
    return 0;
}
