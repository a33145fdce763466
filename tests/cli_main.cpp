// Test runner of the end-to-end suites. Usage:
//   cli_test [gtest flags] [--target=windows] [-- command that starts the program]
// Without a command it tests the program built beside it.
#include <gtest/gtest.h>

#include <cstring>

#include <fcntl.h>

#include "program.h"

int main(int argc, char** argv)
{
    // A runner started with a standard stream closed would hand that number
    // to the next pipe it makes, and a child would then lose the stream it
    // was given on it.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0) {
            open("/dev/null", O_RDWR);
        }
    }
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--target=windows") == 0) {
            windowstarget() = true;
        } else if (std::strcmp(argv[i], "--") == 0) {
            programcommand().assign(argv + i + 1, argv + argc);
            break;
        }
    }
    if (programcommand().empty()) {
        programcommand().push_back(SORT_AND_SEARCH_PROGRAM);
    }
    return RUN_ALL_TESTS();
}
