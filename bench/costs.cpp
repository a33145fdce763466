// What two things cost that the program's times hold: the first touch of a
// fresh page, which every new page of the run copies takes, and one reading
// of clock(), two of which stand around the sort and around the search.
//
//   costs pages N   N fresh pages mapped, one byte written into each:
//                   microseconds per page
//   costs clock     10^6 calls of clock() in a row: nanoseconds per call
#include <sys/mman.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "pages") == 0) {
        const long pages = std::atol(argv[2]);
        const long size = pages * 4096;
        char* p = static_cast<char*>(
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (pages < 1 || p == MAP_FAILED) {
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < pages; ++i) {
            p[i * 4096] = 1;
        }
        const auto end = std::chrono::steady_clock::now();
        std::printf("%.2f us per first touch of a page\n",
                    std::chrono::duration<double, std::micro>(end - start).count() / pages);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "clock") == 0) {
        const int calls = 1000000;
        std::clock_t last = 0;
        const std::clock_t start = std::clock();
        for (int i = 0; i < calls; ++i) {
            last = std::clock();
        }
        std::printf("%.0f ns per clock() call\n",
                    static_cast<double>(last - start) / CLOCKS_PER_SEC / calls * 1e9);
        return 0;
    }
    std::fprintf(stderr, "usage: costs pages N | costs clock\n");
    return 2;
}
