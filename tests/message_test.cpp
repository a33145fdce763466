// Each message goes to standard error with one write, so a write that fails
// loses the whole message, never only its end. Standard error here is a
// non-blocking pipe of one page that the test has filled up to a few bytes:
// a write of up to PIPE_BUF bytes that does not fit fails whole, with
// EAGAIN, and one that fits goes in whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "program.h"
#include "texts.h"

namespace {

const std::string badlength = texts::message(texts::lengthrefusal());
const std::string badnumber = texts::message(texts::refusal());
const std::string& prefix = texts::prefix;

}  // namespace

TEST(Message, ReachesStandardErrorWholeOrNotAtAll)
{
    if (windowstarget()) {
        GTEST_SKIP() << "pipe sizes and non-blocking pipes are this system's";
    }
    int ends[2];
    ASSERT_EQ(0, pipe2(ends, O_CLOEXEC));
    const long page = sysconf(_SC_PAGESIZE);
    ASSERT_EQ(page, fcntl(ends[1], F_SETPIPE_SZ, page)) << std::strerror(errno);
    ASSERT_EQ(0, fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK));
    // Room for the first message and for the start of the second one, but
    // not for the whole second one.
    const size_t room = badlength.size() + prefix.size() + 1;
    ASSERT_LT(room, badlength.size() + badnumber.size());
    const std::string filler(static_cast<size_t>(page) - room, '.');
    ASSERT_EQ(static_cast<ssize_t>(filler.size()), write(ends[1], filler.data(), filler.size()));

    ChildOptions options;
    const int errend = ends[1];
    options.setup = [errend]() -> std::string {
        if (dup2(errend, 2) != 2) {
            return std::string("dup2: ") + std::strerror(errno);
        }
        return {};
    };
    // A refused length, then a refused display count, then a whole run.
    Outcome outcome;
    {
        Child child(options);
        close(ends[1]);
        child.send("abc\n4\nx\n0\n-5\n\n");
        outcome = child.finish();
    }
    ASSERT_FALSE(outcome.timedout);
    ASSERT_TRUE(outcome.exited);
    // Nobody can be told that standard error failed; the dialogue goes on.
    EXPECT_EQ(0, outcome.status);

    std::string err;
    char buffer[8192];
    ssize_t n;
    while ((n = read(ends[0], buffer, sizeof buffer)) > 0) {
        err.append(buffer, static_cast<size_t>(n));
    }
    close(ends[0]);
    ASSERT_EQ(filler, err.substr(0, filler.size()));
    EXPECT_EQ(badlength, err.substr(filler.size()));
}
