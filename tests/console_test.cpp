// The program on a pseudo-terminal, as a person sees it: the typed numbers
// echoed, every line ended with CR LF by the terminal, the closing prompt
// holding the program until a line comes, and an end of input typed at a
// prompt. That a prompt is flushed before the program reads is for the pipe
// tests to find: while the C++ streams write through the C library, as they
// do unless told otherwise, a read from a terminal makes it flush its
// line-buffered standard output anyway, so here an unflushed prompt would
// still show.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "case_name.h"
#include "program.h"
#include "texts.h"

TEST(Console, ShowsEachPromptBeforeWaiting)
{
    ChildOptions options;
    options.pty = true;
    Child child(options);

    ASSERT_TRUE(child.waitfortail(texts::lengthprompt)) << child.out();
    child.send("5\n");
    ASSERT_TRUE(child.waitfortail(texts::countprompt)) << child.out();
    child.send("3\n");
    ASSERT_TRUE(child.waitfortail(texts::searchprompt)) << child.out();
    child.send("-5\n");
    ASSERT_TRUE(child.waitfortail(texts::closingprompt)) << child.out();

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(child.running()) << "ended without waiting for ENTER";
    child.send("\n");
    const Outcome outcome = child.finish();
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(0, outcome.status);

    // The terminal echoes the typed lines and ends every line with CR LF.
    const std::string& screen = outcome.out;
    const std::string start = texts::lengthprompt + "5\r\n\r\n" + texts::countprompt +
                              "3\r\n\r\n" + texts::sourcelist + "\r\n\r\n";
    EXPECT_EQ(start, screen.substr(0, start.size()));
    EXPECT_NE(std::string::npos, screen.find("\r\n\r\n" + texts::sortedlist + "\r\n\r\n"));
    const std::string end =
        texts::searchprompt + "-5\r\n\r\n-5" + texts::notfound + "\r\n\r\n";
    EXPECT_NE(std::string::npos, screen.find(end)) << screen;
    EXPECT_NE(std::string::npos,
              screen.find(texts::sortcalls + "9\r\n" + texts::mergecalls + "4\r\n" +
                          texts::searchcalls + "3\r\n\r\n" + texts::closingprompt + "\r\n"))
        << screen;
}

namespace {

// A message on the terminal, from the start of its line: standard error
// shares the screen, whose line ends are CR LF.
std::string onscreen(const std::string& text)
{
    return texts::prefix + text + "\r\n";
}

struct AtPrompt {
    const char* name;
    const char* typed;  // the lines typed before that prompt
    std::string prompt;
};
const AtPrompt atprompts[] = {
    {"at the length", "", texts::lengthprompt},
    {"at the display count", "4\n", texts::countprompt},
    {"at the search value", "4\n2\n", texts::searchprompt},
};

void PrintTo(const AtPrompt& c, std::ostream* os)
{
    *os << c.name;
}

struct Refused {
    const char* name;
    const char* before;  // the lines typed before that prompt
    std::string prompt;
    const char* entry;
    std::string refusal;
};
const Refused refusals[] = {
    {"letters as length", "", texts::lengthprompt, "abc", texts::lengthrefusal()},
    {"digits then letters as length", "", texts::lengthprompt, "12abc", texts::lengthrefusal()},
    {"lone minus as value", "4\n0\n", texts::searchprompt, "-", texts::refusal()},
};

void PrintTo(const Refused& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace

class EndOfInputTypedAtAPromptStartsTheMessageOnItsOwnLine
    : public testing::TestWithParam<AtPrompt> {};

TEST_P(EndOfInputTypedAtAPromptStartsTheMessageOnItsOwnLine, Case)
{
    // Ctrl-D at the start of a line ends the input without a line end, and
    // the terminal does not echo it.
    const AtPrompt& c = GetParam();
    ChildOptions options;
    options.pty = true;
    Child child(options);
    child.send(c.typed);
    ASSERT_TRUE(child.waitfortail(c.prompt)) << child.out();
    const std::string before = child.out();
    child.send("\x04");
    const Outcome outcome = child.finish();
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(1, outcome.status);
    EXPECT_EQ(before + "\r\n" + onscreen(texts::inputended), outcome.out);
}

INSTANTIATE_TEST_SUITE_P(Console, EndOfInputTypedAtAPromptStartsTheMessageOnItsOwnLine,
                         testing::ValuesIn(atprompts),
                         [](const testing::TestParamInfo<AtPrompt>& info) {
                             return casename(info.param.name);
                         });

class RefusedEntryThatCtrlDEndsGetsItsMessageOnALineOfItsOwn
    : public testing::TestWithParam<Refused> {};

TEST_P(RefusedEntryThatCtrlDEndsGetsItsMessageOnALineOfItsOwn, Case)
{
    // At the prompt the entry is typed, then Ctrl-D twice: the first hands it
    // to the program without a line end, so the cursor stays behind it, and
    // the second ends the input.
    const Refused& c = GetParam();
    ChildOptions options;
    options.pty = true;
    Child child(options);
    child.send(c.before);
    ASSERT_TRUE(child.waitfortail(c.prompt)) << child.out();
    const std::string before = child.out();
    child.send(std::string(c.entry) + "\x04\x04");
    const Outcome outcome = child.finish();
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(1, outcome.status);
    EXPECT_EQ(before + c.entry + "\r\n" + onscreen(c.refusal) + c.prompt + "\r\n" +
                  onscreen(texts::inputended),
              outcome.out);
}

INSTANTIATE_TEST_SUITE_P(Console, RefusedEntryThatCtrlDEndsGetsItsMessageOnALineOfItsOwn,
                         testing::ValuesIn(refusals),
                         [](const testing::TestParamInfo<Refused>& info) {
                             return casename(info.param.name);
                         });
