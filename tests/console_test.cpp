// The program on a pseudo-terminal, as a person sees it: every prompt is on
// the screen before the program waits, typed numbers are echoed, and the
// closing prompt holds the program until a line comes.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "program.h"

TEST(Console, ShowsEachPromptBeforeWaiting)
{
    ChildOptions options;
    options.pty = true;
    Child child(options);

    // A prompt left in a buffer would never arrive, and the test would time out.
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
