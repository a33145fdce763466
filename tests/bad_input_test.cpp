// What a person may type that is not what the dialogue asks for, and input
// or output that ends early: a short message, the question again or a clean
// end, never a crash.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "case_name.h"
#include "program.h"
#include "texts.h"

namespace {


int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

const std::string& lengthprompt = texts::lengthprompt;
const std::string& countprompt = texts::countprompt;
const std::string& searchprompt = texts::searchprompt;
// The end of a complete run with four values, searching for -5.
const std::string report = "-5" + texts::notfound + "\n\n" + texts::sorttimeline(4);
const std::string counters = texts::sortcalls + "7\n" + texts::mergecalls + "3\n" +
                             texts::searchcalls + "3\n\n" + texts::closingprompt;

// The messages on standard error, one line each.
const std::string badlength = texts::message(texts::lengthrefusal());
const std::string badnumber = texts::message(texts::refusal());
const std::string inputended = texts::message(texts::inputended);
const std::string outputfailed = texts::message(texts::writefailed);
const std::string readfailed = texts::message(texts::readfailed);

struct Case {
    const char* name;
    std::string input;
    int status;
    std::string err;      // the whole of standard error
    std::string prompt;   // the prompt written again, or at which the run ends; or none
    int asked;            // how often that prompt is written
    bool complete;        // the report of four values, searching for -5, is written
};

void expectoutcome(const Case& c, const Outcome& outcome)
{
    ASSERT_FALSE(outcome.timedout);
    ASSERT_EQ(0, outcome.signal);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(c.status, outcome.status);
    EXPECT_EQ(c.err, plain(outcome.err));
    const std::string out = plain(outcome.out);
    if (!c.prompt.empty()) {
        EXPECT_EQ(c.asked, count(out, c.prompt)) << out;
    }
    if (c.complete) {
        EXPECT_NE(std::string::npos, out.find(report)) << out;
        const std::string end = counters;
        ASSERT_LE(end.size(), out.size()) << out;
        EXPECT_EQ(end, out.substr(out.size() - end.size()));
    } else if (!c.prompt.empty()) {
        // Ended at that prompt, with the line end that follows a read: no
        // further question or report after it.
        const std::string prompt = c.prompt + "\n";
        ASSERT_LE(prompt.size(), out.size()) << out;
        EXPECT_EQ(prompt, out.substr(out.size() - prompt.size()));
    }
}

const std::string& L = badlength;
const std::string& N = badnumber;
const Case cases[] = {
    // Not a whole number, or out of range: the same question again.
    {"letters as length", "abc\n4\n0\n-5\n\n", 0, L, lengthprompt, 2, true},
    {"digits then letters", "12abc\n4\n0\n-5\n\n", 0, L, lengthprompt, 2, true},
    {"decimal fraction", "3.5\n4\n0\n-5\n\n", 0, L, lengthprompt, 2, true},
    {"beyond int", "99999999999\n4\n0\n-5\n\n", 0, L, lengthprompt, 2, true},
    {"hex", "0x10\n4\n0\n-5\n\n", 0, L, lengthprompt, 2, true},
    {"length 0", "0\n4\n0\n-5\n\n", 0, L, lengthprompt, 2, true},
    {"negative length", "-7\n4\n0\n-5\n\n", 0, L, lengthprompt, 2, true},
    {"length 2^30 + 1", "1073741825\n4\n0\n-5\n\n", 0, L, lengthprompt, 2, true},
    {"one message a line", "abc def 12x\n4\n0\n-5\n\n", 0, L, lengthprompt, 2, true},
    {"three bad lines", "abc\n0\n1x\n4 0 -5\n\n", 0, L + L + L, lengthprompt, 4, true},
    // Where every int is allowed, the message names no bounds.
    {"letters as count", "4\nabc\n0\n-5\n\n", 0, N, countprompt, 2, true},
    {"count with suffix", "4\n2x\n0\n-5\n\n", 0, N, countprompt, 2, true},
    {"count beyond int", "4\n99999999999\n0\n-5\n\n", 0, N, countprompt, 2, true},
    {"letters as value", "4\n0\nabc\n-5\n\n", 0, N, searchprompt, 2, true},
    {"exponent as value", "4\n0\n1e3\n-5\n\n", 0, N, searchprompt, 2, true},
    {"value below int", "4\n0\n-99999999999\n-5\n\n", 0, N, searchprompt, 2, true},
    // Any white space ends a number, as for formatted extraction.
    {"CR LF line ends", "4\r\n0\r\n-5\r\n\r\n", 0, "", searchprompt, 1, true},
    {"tab, vertical tab, form feed", "4\t0\v-5\f\n\n", 0, "", searchprompt, 1, true},
    // The input ends before a number could be read: a message, status 1.
    {"nothing at all", "", 1, inputended, lengthprompt, 1, false},
    {"only blanks", "  \n\t\n", 1, inputended, lengthprompt, 1, false},
    {"ends after junk", "abc", 1, L + inputended, lengthprompt, 2, false},
    {"ends at the count", "4\n", 1, inputended, countprompt, 1, false},
    {"last number without line end", "4", 1, inputended, countprompt, 1, false},
    {"ends at the value", "4\n0\n", 1, inputended, searchprompt, 1, false},
    {"ends after a bad value", "4\n0\nx\n", 1, N + inputended, searchprompt, 2, false},
    // An entry cut off by the end is answered like one that a line end
    // follows, and then the end is reported.
    {"ends within a length beyond int", "99999999999", 1, L + inputended, lengthprompt, 2, false},
    {"ends after a lone minus", "4\n0\n-", 1, N + inputended, searchprompt, 2, false},
    // The input that ends at the closing prompt: OpenLine.
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace

class AsksAgainOrEndsCleanly : public testing::TestWithParam<Case> {};

TEST_P(AsksAgainOrEndsCleanly, Case)
{
    expectoutcome(GetParam(), runprogram(GetParam().input));
}

INSTANTIATE_TEST_SUITE_P(BadInput, AsksAgainOrEndsCleanly, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return casename(info.param.name);
                         });

// At a terminal a refused entry that the end of the input cut off leaves the
// cursor behind it; standard output then ends that line before the message,
// which a line end typed after the entry makes needless.
namespace {

struct CutOff {
    const char* name;
    const char* input;
    std::string out;
};
const CutOff cutoffs[] = {
    {"without line end", "abc", lengthprompt + "\n" + lengthprompt + "\n"},
    {"with line end", "abc\n", lengthprompt + lengthprompt + "\n"},
};

void PrintTo(const CutOff& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace

class EndsTheLineOfAnEntryThatTheEndCutOff : public testing::TestWithParam<CutOff> {};

TEST_P(EndsTheLineOfAnEntryThatTheEndCutOff, Case)
{
    const CutOff& c = GetParam();
    const Outcome outcome = runprogram(c.input);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(1, outcome.status);
    EXPECT_EQ(c.out, plain(outcome.out));
}

INSTANTIATE_TEST_SUITE_P(BadInput, EndsTheLineOfAnEntryThatTheEndCutOff,
                         testing::ValuesIn(cutoffs),
                         [](const testing::TestParamInfo<CutOff>& info) {
                             return casename(info.param.name);
                         });

// A read that fails is not the end of the input: here standard input is a
// directory, which can be opened but not read.
TEST(BadInput, SaysSoWhenTheInputCannotBeRead)
{
    ChildOptions options;
    options.setup = [] { return redirect(0, "/", O_RDONLY); };
    const Outcome outcome = runprogram("", options);
    ASSERT_FALSE(outcome.timedout);
    ASSERT_EQ(0, outcome.signal);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(1, outcome.status);
    EXPECT_EQ(readfailed, plain(outcome.err));
    EXPECT_EQ(lengthprompt + "\n", plain(outcome.out));
}

// A read that fails after the program has read some of its input. Standard
// input is a local socket whose other end is closed with unread data waiting
// in it: the program reads what was sent, and its next read fails with
// ECONNRESET.
namespace {

struct Late {
    const char* name;
    const char* sent;  // what arrives before the read fails
    // How standard output ends: the prompt at which the read failed and
    // the line end that keeps the message off the prompt's line.
    std::string tail;
};
const Late lates[] = {
    // After a complete report the answer to the closing prompt cannot be
    // read: unlike the end of the input there, this is no success.
    {"at the closing prompt", "4\n0\n-5\n", counters + "\n"},
    // Digits that the failure follows are a whole number: the next
    // question is asked, and its read reports the failure.
    {"right after the digits of the length", "8", countprompt + "\n"},
};

void PrintTo(const Late& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace

class SaysSoWhenReadingFailsLater : public testing::TestWithParam<Late> {};

TEST_P(SaysSoWhenReadingFailsLater, Case)
{
    if (windowstarget()) {
        GTEST_SKIP() << "the reset socket is this system's";
    }
    const Late& c = GetParam();
    const Outcome outcome = runwithresetinput(c.sent);
    ASSERT_FALSE(outcome.timedout);
    ASSERT_EQ(0, outcome.signal);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(1, outcome.status);
    EXPECT_EQ(readfailed, plain(outcome.err));
    const std::string out = plain(outcome.out);
    ASSERT_LE(c.tail.size(), out.size()) << out;
    EXPECT_EQ(c.tail, out.substr(out.size() - c.tail.size())) << out;
}

INSTANTIATE_TEST_SUITE_P(BadInput, SaysSoWhenReadingFailsLater, testing::ValuesIn(lates),
                         [](const testing::TestParamInfo<Late>& info) {
                             return casename(info.param.name);
                         });

// Output to a full device or to a closed descriptor: the first prompt cannot
// be written, so the program says so at once, before it waits for a number,
// and whatever the input holds.
namespace {

struct Unwritable {
    const char* name;
    bool full;  // standard output is /dev/full, else closed
    const char* input;
};
const Unwritable unwritables[] = {
    {"full, whole input", true, "4\n0\n-5\n\n"},
    {"full, length only", true, "4\n"},
    {"full, no input", true, ""},
    {"closed, whole input", false, "4\n0\n-5\n\n"},
    {"closed, length only", false, "4\n"},
    {"closed, no input", false, ""},
};

void PrintTo(const Unwritable& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace

class ReportsOutputThatCannotBeWrittenAtOnce : public testing::TestWithParam<Unwritable> {};

TEST_P(ReportsOutputThatCannotBeWrittenAtOnce, Case)
{
    const Unwritable& c = GetParam();
    ChildOptions options;
    if (c.full) {
        options.setup = [] { return redirect(1, "/dev/full", O_WRONLY); };
    } else {
        options.setup = [] {
            close(1);
            return std::string();
        };
    }
    Child child(options);
    child.send(c.input);
    // The input stays open: a program that went on to read would wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (child.running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(child.running()) << "waits for input it cannot ask for";
    const Outcome outcome = child.finish();
    ASSERT_FALSE(outcome.timedout);
    ASSERT_EQ(0, outcome.signal);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(1, outcome.status);
    EXPECT_EQ(outputfailed, plain(outcome.err));
}

INSTANTIATE_TEST_SUITE_P(BadInput, ReportsOutputThatCannotBeWrittenAtOnce,
                         testing::ValuesIn(unwritables),
                         [](const testing::TestParamInfo<Unwritable>& info) {
                             return casename(std::string("standard output ") + info.param.name);
                         });

// Like other console tools in a pipeline, the program ends by the signal the
// system sends when its output has nowhere to go: a pipe whose reader has
// gone, or a file at its size limit. Where that signal is ignored, the failed
// write is reported like any other.
namespace {

// With nothing listed, a whole run writes the same number of bytes every
// time: a limit just short of it cuts the closing prompt.
const char* const quiet = "4\n0\n-5\n\n";
const char* const listing = "4\n4\n-5\n\n";
// A file size limit that stands for three bytes short of a whole quiet run.
const unsigned long long shortofwhole = ~0ull;

struct RunOut {
    const char* name;
    const char* input;
    bool brokenpipe;
    unsigned long long filesizelimit;
    bool ignoresignal;  // SIGXFSZ ignored, so that the write fails instead
    int signal;         // 0: ends with status 1 and the message instead
};
const RunOut runouts[] = {
    {"pipe without reader", listing, true, 0, false, SIGPIPE},
    // 100 bytes run out within the first lines.
    {"file size limit", listing, false, 100, false, SIGXFSZ},
    {"file size limit, signal ignored", listing, false, 100, true, 0},
    {"closing prompt cut short, signal ignored", quiet, false, shortofwhole, true, 0},
};

void PrintTo(const RunOut& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace

class EndsBySignalOrMessageWhenOutputRunsOut : public testing::TestWithParam<RunOut> {};

TEST_P(EndsBySignalOrMessageWhenOutputRunsOut, Case)
{
    if (windowstarget()) {
        GTEST_SKIP() << "the signals are this system's, not the Windows runtime's";
    }
    char path[] = "/tmp/sort_and_search_fsize_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_LE(0, fd);
    close(fd);
    RunOut c = GetParam();
    if (c.filesizelimit == shortofwhole) {
        const Outcome whole = runprogram(quiet);
        ASSERT_EQ(0, whole.status);
        c.filesizelimit = whole.out.size() - 3;
    }
    ChildOptions options;
    options.setup = [&c, &path]() -> std::string {
        if (c.brokenpipe) {
            int gone[2];
            if (pipe(gone) != 0 || dup2(gone[1], 1) != 1) {
                return std::string("pipe: ") + std::strerror(errno);
            }
            close(gone[0]);
            close(gone[1]);
        }
        if (c.filesizelimit != 0) {
            std::string why = redirect(1, path, O_WRONLY | O_CREAT | O_TRUNC);
            if (why.empty()) {
                why = setlimit(RLIMIT_FSIZE, c.filesizelimit);
            }
            if (!why.empty()) {
                return why;
            }
        }
        if (c.ignoresignal) {
            signal(SIGXFSZ, SIG_IGN);
        }
        return {};
    };
    const Outcome outcome = runprogram(c.input, options);
    ASSERT_FALSE(outcome.timedout);
    EXPECT_EQ(c.signal, outcome.signal);
    EXPECT_EQ(c.signal == 0, outcome.exited);
    if (c.signal == 0) {
        EXPECT_EQ(1, outcome.status);
        EXPECT_EQ(outputfailed, outcome.err);
    }
    unlink(path);
}

INSTANTIATE_TEST_SUITE_P(BadInput, EndsBySignalOrMessageWhenOutputRunsOut,
                         testing::ValuesIn(runouts),
                         [](const testing::TestParamInfo<RunOut>& info) {
                             return casename(info.param.name);
                         });

// The input ends early only before or after an entry, never inside one, so
// that no run allocates more than the largest length among the entries
// (123456). Entries that are the start of a number, a word or a character,
// and a CR without its LF, still let it end inside one.
TEST(BadInput, SurvivesARandomMixOfEntries)
{
    const std::vector<std::string> tokens = {
        "abc", "12abc", "12a", "3.5", "3.", "-", "+", "0x1F", "0x", "99999999999",
        "-99999999999", "1e3", "1e", "0", "-3", "1073741825", "2147483647", "-2147483648", "+7",
        "", "\xc3\xa4", "\xc3", "1", "2", "5", "17", "40", "-5", "123456"};
    const std::vector<std::string> blanks = {" ", "\n", "\r\n", "\r", "\t", "\n\n"};
    std::mt19937 gen(4711);
    for (int run = 0; run < 300; ++run) {
        std::string input;
        std::vector<size_t> ends;  // before and after each entry
        const int n = static_cast<int>(gen() % 8);
        for (int i = 0; i < n; ++i) {
            ends.push_back(input.size());
            input += tokens[gen() % tokens.size()];
            ends.push_back(input.size());
            input += blanks[gen() % blanks.size()];
        }
        if (!input.empty() && gen() % 3 == 0) {
            input.resize(ends[gen() % ends.size()]);  // the input ends early
        }
        SCOPED_TRACE("input: " + input);
        const Outcome outcome = runprogram(input);
        ASSERT_FALSE(outcome.timedout);
        ASSERT_EQ(0, outcome.signal);
        ASSERT_TRUE(outcome.exited);
        ASSERT_TRUE(outcome.status == 0 || outcome.status == 1)
            << "status " << outcome.status << ", standard error: " << outcome.err;
        // Success means the whole report was written.
        EXPECT_EQ(outcome.status == 0,
                  plain(outcome.out).find("\n\n" + texts::closingprompt) != std::string::npos);
    }
}
