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
#include <utility>
#include <vector>

#include "program.h"

TEST(Console, ShowsEachPromptBeforeWaiting)
{
    ChildOptions options;
    options.pty = true;
    Child child(options);

    ASSERT_TRUE(child.waitfortail("Laenge des arrays: ")) << child.out();
    child.send("5\n");
    ASSERT_TRUE(child.waitfortail("Wieviele Elemente sollen angezeigt werden? ")) << child.out();
    child.send("3\n");
    ASSERT_TRUE(child.waitfortail("gesuchtes Datenelement: ")) << child.out();
    child.send("-5\n");
    ASSERT_TRUE(child.waitfortail("press ENTER to leave ")) << child.out();

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(child.running()) << "ended without waiting for ENTER";
    child.send("\n");
    const Outcome outcome = child.finish();
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(0, outcome.status);

    // The terminal echoes the typed lines and ends every line with CR LF.
    const std::string& screen = outcome.out;
    const std::string start =
        "Laenge des arrays: 5\r\n\r\n"
        "Wieviele Elemente sollen angezeigt werden? 3\r\n\r\n"
        "Quelliste:\r\n\r\n";
    EXPECT_EQ(start, screen.substr(0, start.size()));
    EXPECT_NE(std::string::npos, screen.find("\r\n\r\nSortierte Liste:\r\n\r\n"));
    const std::string end = "gesuchtes Datenelement: -5\r\n\r\n-5 nicht gefunden\r\n\r\n";
    EXPECT_NE(std::string::npos, screen.find(end)) << screen;
    EXPECT_NE(std::string::npos,
              screen.find("# Aufrufe sort: 9\r\n# Aufrufe merge: 4\r\n"
                          "# Aufrufe binarysearch: 3\r\n\r\npress ENTER to leave \r\n"))
        << screen;
}

TEST(Console, EndOfInputTypedAtAPromptStartsTheMessageOnItsOwnLine)
{
    // Ctrl-D at the start of a line ends the input without a line end, and
    // the terminal does not echo it.
    const std::vector<std::pair<std::string, std::string>> prompts = {
        {"", "Laenge des arrays: "},
        {"4\n", "Wieviele Elemente sollen angezeigt werden? "},
        {"4\n2\n", "gesuchtes Datenelement: "},
    };
    for (const auto& [typed, prompt] : prompts) {
        SCOPED_TRACE("at " + prompt);
        ChildOptions options;
        options.pty = true;
        Child child(options);
        child.send(typed);
        ASSERT_TRUE(child.waitfortail(prompt)) << child.out();
        const std::string before = child.out();
        child.send("\x04");
        const Outcome outcome = child.finish();
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(1, outcome.status);
        EXPECT_EQ(before +
                      "\r\nsort_and_search: Eingabe beendet, erwartet wurde eine ganze Zahl.\r\n",
                  outcome.out);
    }
}

TEST(Console, RefusedEntryThatCtrlDEndsGetsItsMessageOnALineOfItsOwn)
{
    // At the prompt the entry is typed, then Ctrl-D twice: the first hands it
    // to the program without a line end, so the cursor stays behind it, and
    // the second ends the input.
    struct Case {
        const char* before;  // the lines typed before that prompt
        const char* prompt;
        const char* entry;
        const char* refusal;
    };
    const char* const badlength = "Bitte eine ganze Zahl von 1 bis 1073741824 eingeben.";
    const Case cases[] = {
        {"", "Laenge des arrays: ", "abc", badlength},
        {"", "Laenge des arrays: ", "12abc", badlength},
        {"4\n0\n", "gesuchtes Datenelement: ", "-", "Bitte eine ganze Zahl eingeben."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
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
        EXPECT_EQ(before + c.entry + "\r\nsort_and_search: " + c.refusal + "\r\n" + c.prompt +
                      "\r\nsort_and_search: Eingabe beendet, erwartet wurde eine ganze Zahl.\r\n",
                  outcome.out);
    }
}
