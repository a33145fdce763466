// A length whose memory cannot be had: the array itself, or the run copies of
// the sort. The program runs under a limit on its address space, so this
// suite cannot run where a sanitizer needs to reserve more.
#include <gtest/gtest.h>

#include <string>

#include "program.h"

TEST(OutOfMemory, SaysSoAndEndsWithStatusOne)
{
    struct Case {
        const char* name;
        const char* input;
        const char* length;
    };
    const Case cases[] = {
        {"the array", "1073741824\n0\n-5\n\n", "1073741824"},
        {"the run copies", "16777216\n0\n-5\n\n", "16777216"},
    };
    ChildOptions options;
    options.addresslimit = 96ull << 20;  // the 16777216 values take 64 MiB
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runprogram(c.input, options);
        ASSERT_FALSE(outcome.timedout);
        ASSERT_EQ(0, outcome.signal) << outcome.err;
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(1, outcome.status);
        EXPECT_NE(std::string::npos, outcome.err.find(c.length)) << outcome.err;
        EXPECT_NE(std::string::npos, outcome.err.find("Speicher")) << outcome.err;
        EXPECT_EQ(std::string::npos, outcome.out.find("press ENTER")) << outcome.out;
    }
    // Under the same limit a length that fits runs to its end.
    const Outcome fits = runprogram("1000\n0\n-5\n\n", options);
    EXPECT_TRUE(fits.exited);
    EXPECT_EQ(0, fits.status);
}
