// A neighbour for bench/compare.sh -l: work that shares a core with the runs
// being timed. "stream MIB" reads and writes a buffer of MIB mebibytes from
// end to end, over and over, so that whatever it shares with them (the
// core's caches, the memory bandwidth) is taken from them; "spin" only
// counts in one word, taking processor time and next to nothing else. It runs
// until it is killed.
//
//   neighbour stream MIB | neighbour spin
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "spin") == 0) {
        volatile unsigned long count = 0;
        for (;;) {
            count = count + 1;
        }
    }
    if (argc == 3 && std::strcmp(argv[1], "stream") == 0) {
        const long mib = std::strtol(argv[2], nullptr, 10);
        if (mib >= 1) {
            std::vector<long> buffer(static_cast<std::size_t>(mib) * 1024 * 1024 / sizeof(long), 1);
            volatile long sink = 0;  // the sums must be used, or the loop could be dropped
            for (;;) {
                long sum = 0;
                for (long& e : buffer) {
                    sum += e;
                    e = sum;
                }
                sink = sink + sum;
            }
        }
    }
    std::cerr << "usage: neighbour stream MIB | neighbour spin" << std::endl;
    return 2;
}
