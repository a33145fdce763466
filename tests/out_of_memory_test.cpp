// What the program does when memory is short: a length whose array or run
// copies cannot be had, which the program says and then holds on the screen
// at the closing prompt, and an answer at the closing prompt longer than the
// memory there is. The program runs under a limit on its address space, so
// this suite cannot run where a sanitizer needs to reserve more.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <tuple>

#include "case_name.h"
#include "program.h"
#include "texts.h"

namespace {

struct Shortage {
    const char* name;
    const char* numbers;  // the input up to the line end after the last number read
    std::string message;
    std::string tail;  // how standard output ends: the closing prompt after a line end
    bool listed;       // the array was there to be listed
};
const Shortage shortages[] = {
    {"the array", "1073741824\n", texts::message(texts::memory(texts::arraymemory, 1073741824)),
     texts::lengthprompt + "\n\n" + texts::closingprompt, false},
    {"the run copies", "16777216\n0\n",
     texts::message(texts::memory(texts::copiesmemory, 16777216)),
     texts::sourcelist + "\n\n\n" + texts::closingprompt, true},
};

void PrintTo(const Shortage& s, std::ostream* os)
{
    *os << s.name;
}

std::string shortagename(const testing::TestParamInfo<Shortage>& info)
{
    return casename(info.param.name);
}

// After the last number the input goes on, with an answer at the closing
// prompt and lines after it, or ends.
struct Rest {
    const char* name;
    const char* input;
};
const Rest rests[] = {{"answered", "\n-5\n\n"}, {"input ended", ""}};

void PrintTo(const Rest& r, std::ostream* os)
{
    *os << r.name;
}

ChildOptions limited(bool pty)
{
    ChildOptions options;
    options.pty = pty;
    // The 16777216 values take 64 MiB.
    options.setup = [] { return setlimit(RLIMIT_AS, 96ull << 20); };
    return options;
}

bool endswith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Well below the test's own timeout, so that a program that never ends fails
// here rather than take the whole suite with it.
const std::chrono::seconds hang(20);

}  // namespace

class SaysSoAndEndsWithStatusOne
    : public testing::TestWithParam<std::tuple<Shortage, Rest>> {};

TEST_P(SaysSoAndEndsWithStatusOne, Case)
{
    const ChildOptions options = limited(false);
    const Shortage& s = std::get<0>(GetParam());
    // An answer at the closing prompt and lines after it, which a program
    // that went on would take for numbers; and an input that ends right
    // after the last number, which leaves no line to wait for.
    const std::string rest = std::get<1>(GetParam()).input;
    Child child(options);
    child.send(s.numbers + rest);
    const Outcome outcome = child.finish(hang);
    ASSERT_FALSE(outcome.timedout) << outcome.out;
    ASSERT_EQ(0, outcome.signal) << outcome.err;
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(1, outcome.status);
    EXPECT_EQ(s.message, outcome.err);
    // An input that has ended leaves the prompt's line open: the program
    // ends it.
    const bool ended = std::string(std::get<1>(GetParam()).input).empty();
    EXPECT_TRUE(endswith(outcome.out, s.tail + (ended ? "\n" : ""))) << outcome.out;
    EXPECT_EQ(s.listed, outcome.out.find(texts::sourcelist) != std::string::npos)
        << outcome.out;
    EXPECT_EQ(std::string::npos, outcome.out.find(texts::sortedlist)) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(OutOfMemory, SaysSoAndEndsWithStatusOne,
                         testing::Combine(testing::ValuesIn(shortages), testing::ValuesIn(rests)),
                         [](const auto& info) {
                             return casename(std::string(std::get<0>(info.param).name) + ", " +
                                             std::get<1>(info.param).name);
                         });

TEST(OutOfMemory, RunsALengthThatFitsUnderTheSameLimit)
{
    const Outcome fits = runprogram("1000\n0\n-5\n\n", limited(false));
    EXPECT_TRUE(fits.exited);
    EXPECT_EQ(0, fits.status);
}

class HoldsTheMessageUntilALineComes : public testing::TestWithParam<Shortage> {};

TEST_P(HoldsTheMessageUntilALineComes, Case)
{
    // A pseudo-terminal, as in a console window: its input stays open, so
    // only a line can end the wait.
    const Shortage& s = GetParam();
    Child child(limited(true));
    child.send(s.numbers);
    // Both streams on one screen, every line end made CR LF.
    std::string message = s.message;
    message.insert(message.size() - 1, "\r");
    ASSERT_TRUE(child.waitfortail(message + "\r\n" + texts::closingprompt, hang))
        << child.out();
    // Given time to end on its own, a program that does not wait would.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(child.running()) << "ended without waiting for ENTER";
    child.send("\n");
    const Outcome outcome = child.finish(hang);
    ASSERT_FALSE(outcome.timedout) << "the line did not end the wait";
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(1, outcome.status);
}

INSTANTIATE_TEST_SUITE_P(OutOfMemory, HoldsTheMessageUntilALineComes,
                         testing::ValuesIn(shortages), shortagename);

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
    const std::string end = texts::mergecalls + "7\n";
    EXPECT_NE(std::string::npos, outcome.out.find(end)) << outcome.out;
}
