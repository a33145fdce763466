// At a terminal, an input that ends, or a read that fails, where no line end
// was typed leaves the cursor behind what stands on the line: a prompt, or
// the text typed after it. Before it writes anything more, the program ends
// that line on standard output, as the user's own line end would have. Where
// the user typed one, the program adds none, so a dialogue answered line by
// line is written as it always was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program.h"
#include "texts.h"

namespace {

const std::string& lengthprompt = texts::lengthprompt;
const std::string& closingprompt = texts::closingprompt;
// The end of a report of four values, searching for -5, up to the closing
// prompt.
const std::string counters = texts::sortcalls + "7\n" + texts::mergecalls + "3\n" +
                             texts::searchcalls + "3\n\n";
const std::string badlength = texts::message(texts::lengthrefusal());
const std::string readfailed = texts::message(texts::readfailed);


std::string tail(const std::string& text, std::string::size_type size)
{
    return text.substr(text.size() - std::min(size, text.size()));
}

}  // namespace

// Standard input is a local socket whose other end is closed with unread
// data waiting in it: the program reads what was sent, and its next read
// fails with ECONNRESET.
TEST(OpenLine, ReadErrorAfterARefusedEntryEndsItsLineBeforeTheMessage)
{
    if (windowstarget()) {
        GTEST_SKIP() << "the reset socket is this system's";
    }
    struct Case {
        const char* sent;  // what arrives before the read fails
        std::string out;   // the whole of standard output
    };
    const Case cases[] = {
        // The read that fails cuts the entry's line: a line end before the
        // refusal, as when the input ends there.
        {"abc", lengthprompt + "\n" + lengthprompt + "\n"},
        {"12abc", lengthprompt + "\n" + lengthprompt + "\n"},
        // A line end was typed: none is added before the refusal.
        {"abc\n", lengthprompt + lengthprompt + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        const Outcome outcome = runwithresetinput(c.sent);
        ASSERT_FALSE(outcome.timedout);
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(1, outcome.status);
        EXPECT_EQ(badlength + readfailed, outcome.err);
        EXPECT_EQ(c.out, outcome.out);
    }
}

TEST(OpenLine, EndOfInputAtTheClosingPromptEndsItsLine)
{
    struct Case {
        const char* name;
        const char* input;
        bool lineend;  // standard output ends with a line end after the prompt
    };
    const Case cases[] = {
        // Answered with a line: the prompt is the last thing written.
        {"ENTER", "4\n0\n-5\n\n", false},
        {"a line of text", "4\n0\n-5\nbye\n", false},
        // The input ends: the end of the report all the same, status 0.
        {"ends after the search value's line", "4\n0\n-5\n", true},
        {"ends right after the search value", "4\n0\n-5", true},
        {"ends within the answer", "4\n0\n-5\nbye", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runprogram(c.input);
        ASSERT_FALSE(outcome.timedout);
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(0, outcome.status);
        EXPECT_EQ("", outcome.err);
        const std::string end = counters + closingprompt + (c.lineend ? "\n" : "");
        const std::string out = plain(outcome.out);
        EXPECT_EQ(end, tail(out, end.size())) << out;
    }
}

TEST(OpenLine, CtrlDAtTheClosingPromptEndsItsLine)
{
    if (windowstarget()) {
        GTEST_SKIP() << "the pseudo-terminal is this system's";
    }
    // Ctrl-D at the start of a line ends the input; after text it hands the
    // text over, and a second one ends the input. The terminal echoes
    // neither, and ends every line with CR LF.
    for (const std::string typed : {"\x04", "bye\x04\x04"}) {
        SCOPED_TRACE(typed.size() == 1 ? "Ctrl-D" : "text, Ctrl-D, Ctrl-D");
        ChildOptions options;
        options.pty = true;
        Child child(options);
        child.send("4\n0\n-5\n");
        ASSERT_TRUE(child.waitfortail(closingprompt)) << child.out();
        const std::string before = child.out();
        child.send(typed);
        const Outcome outcome = child.finish();
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(0, outcome.status);
        const std::string echoed = typed.substr(0, typed.find('\x04'));
        EXPECT_EQ(before + echoed + "\r\n", outcome.out);
    }
}
