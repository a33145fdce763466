// What the program does when memory is short: a length whose array or run
// copies cannot be had, and an answer at the closing prompt longer than the
// memory there is. The program runs under a limit on its address space, so
// this suite cannot run where a sanitizer needs to reserve more.
#include <gtest/gtest.h>

#include <string>

#include "program.h"

TEST(OutOfMemory, SaysSoAndEndsWithStatusOne)
{
    struct Case {
        const char* name;
        const char* input;
        const char* message;
        bool listed;  // the array was there to be listed
    };
    const Case cases[] = {
        {"the array", "1073741824\n0\n-5\n\n",
         "sort_and_search: Der Speicher reicht nicht fuer ein array der Laenge 1073741824.\n",
         false},
        {"the run copies", "16777216\n0\n-5\n\n",
         "sort_and_search: Der Speicher reicht nicht fuer die Kopien der Teillisten beim "
         "Sortieren des arrays der Laenge 16777216.\n",
         true},
    };
    ChildOptions options;
    // The 16777216 values take 64 MiB.
    options.setup = [] { return setlimit(RLIMIT_AS, 96ull << 20); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runprogram(c.input, options);
        ASSERT_FALSE(outcome.timedout);
        ASSERT_EQ(0, outcome.signal) << outcome.err;
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(1, outcome.status);
        EXPECT_EQ(c.message, outcome.err);
        EXPECT_EQ(c.listed, outcome.out.find("Quelliste:") != std::string::npos) << outcome.out;
        EXPECT_EQ(std::string::npos, outcome.out.find("Sortierte Liste:")) << outcome.out;
    }
    // Under the same limit a length that fits runs to its end.
    const Outcome fits = runprogram("1000\n0\n-5\n\n", options);
    EXPECT_TRUE(fits.exited);
    EXPECT_EQ(0, fits.status);
}

TEST(OutOfMemory, ClosingPromptTakesALineLongerThanTheMemory)
{
    // Kept whole, the 64 MiB line would not fit under the limit.
    const std::string line(64u << 20, 'x');
    ChildOptions options;
    options.setup = [] { return setlimit(RLIMIT_AS, 32ull << 20); };
    const Outcome outcome = runprogram("8\n0\n5\n" + line + "\n", options);
    ASSERT_FALSE(outcome.timedout);
    ASSERT_EQ(0, outcome.signal) << outcome.err;
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(0, outcome.status);
    EXPECT_EQ("", outcome.err);
    const std::string end = "# Aufrufe merge: 7\n";
    EXPECT_NE(std::string::npos, outcome.out.find(end)) << outcome.out;
}
