// The line end that the program writes after each number it has read is
// output like any prompt: when it cannot be written, the program says so and
// ends at once, before it allocates, fills or sorts anything for nobody to
// see. Standard output is a file whose size limit falls exactly on that line
// end, with SIGXFSZ ignored so that the write fails rather than end the
// program. The program runs under a limit on its address space as well, so
// that a program that went on to make the array of 2^30 values would say that
// the memory does not suffice.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "case_name.h"
#include "program.h"
#include "texts.h"

namespace {

struct Cut {
    const char* name;
    std::string prompt;  // the line end after the answer to it fails
    std::string input;
};
const Cut cuts[] = {
    {"after the length", texts::lengthprompt, "1073741824\n0\n-5\n\n"},
    {"after the display count", texts::countprompt, "4\n0\n-5\n\n"},
    {"after the search value", texts::searchprompt, "4\n0\n-5\n\n"},
};

void PrintTo(const Cut& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace

class EndsAtOnceWhenTheLineEndAfterANumberCannotBeWritten : public testing::TestWithParam<Cut> {
};

TEST_P(EndsAtOnceWhenTheLineEndAfterANumberCannotBeWritten, Case)
{
    if (windowstarget()) {
        GTEST_SKIP() << "file size limits and SIGXFSZ are this system's";
    }
    char path[] = "/tmp/sort_and_search_lineend_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_LE(0, fd);
    close(fd);
    // Where each line end falls: right after its prompt in a whole run.
    const Outcome whole = runprogram("4\n0\n-5\n\n");
    ASSERT_EQ(0, whole.status);
    const Cut& cut = GetParam();
    const std::string::size_type at = whole.out.find(cut.prompt);
    ASSERT_NE(std::string::npos, at) << whole.out;
    const unsigned long long limit = at + cut.prompt.size();
    ChildOptions options;
    options.setup = [&path, limit]() -> std::string {
        std::string why = redirect(1, path, O_WRONLY | O_CREAT | O_TRUNC);
        if (why.empty()) {
            why = setlimit(RLIMIT_FSIZE, limit);
        }
        if (why.empty()) {
            why = setlimit(RLIMIT_AS, 96ull << 20);
        }
        signal(SIGXFSZ, SIG_IGN);
        return why;
    };
    const Outcome outcome = runprogram(cut.input, options);
    ASSERT_FALSE(outcome.timedout);
    ASSERT_EQ(0, outcome.signal);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(1, outcome.status);
    // One message, and none of running short of memory or of input.
    EXPECT_EQ(texts::message(texts::writefailed), outcome.err);
    std::ifstream file(path, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(whole.out.substr(0, limit), written);
    unlink(path);
}

INSTANTIATE_TEST_SUITE_P(LineEnd, EndsAtOnceWhenTheLineEndAfterANumberCannotBeWritten,
                         testing::ValuesIn(cuts), [](const testing::TestParamInfo<Cut>& info) {
                             return casename(info.param.name);
                         });
