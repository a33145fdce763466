// The whole dialogue of the built program, through pipes: the exact
// transcript, the listings read back from it, the hit or miss line at the
// position the probes reach, and the counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "program.h"

namespace {

// Where the probes of the program's binary search stop, and after how many
// calls: halving at the lower middle, equality tested first.
struct Probe {
    int position;
    int calls;
};

Probe probe(const std::vector<int>& a, int value)
{
    int lo = 0, hi = static_cast<int>(a.size()) - 1, calls = 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (a[mid] == value) {
            return {mid, calls};
        }
        if (a[mid] > value) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
        ++calls;
    }
    return {-1, calls};
}

// Replaces the figure of a timing line by <t> after checking its form: fixed,
// six decimals, and whole milliseconds where clock() ticks in milliseconds.
std::string masktime(const std::string& line)
{
    const std::string head = "Zeitaufwand ";
    const size_t colon = line.rfind(": ");
    if (line.compare(0, head.size(), head) != 0 || colon == std::string::npos ||
        line.size() < colon + 4 || line.compare(line.size() - 2, 2, " s") != 0) {
        return line;
    }
    const std::string figure = line.substr(colon + 2, line.size() - colon - 4);
    const size_t point = figure.find('.');
    EXPECT_TRUE(point != std::string::npos && point > 0 && figure.size() == point + 7 &&
                figure.find_first_not_of("0123456789.") == std::string::npos &&
                figure.find('.', point + 1) == std::string::npos)
        << "not fixed with six decimals: " << line;
    if (windowstarget()) {
        EXPECT_EQ("000", figure.substr(figure.size() - 3)) << line;
    }
    return line.substr(0, colon + 2) + "<t> s";
}

int maxvalue()
{
    return windowstarget() ? 32767 : 999999;
}

std::vector<int> parsevalues(const std::vector<std::string>& lines, size_t first, int count)
{
    std::vector<int> values;
    for (int i = 0; i < count && first + i < lines.size(); ++i) {
        const std::string& line = lines[first + i];
        EXPECT_TRUE(!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            << "not a value: " << line;
        const int v = std::stoi("0" + line);
        EXPECT_LE(0, v);
        EXPECT_GE(maxvalue(), v);
        values.push_back(v);
    }
    return values;
}

// How the test picks the search value from the sorted array.
enum class Pick { present, firstprobe, above, negative };

struct Entries {
    int length;
    int shown;
    Pick pick;
    const char* eol;  // line end the user types
};

std::string describe(const Entries& r)
{
    return "length " + std::to_string(r.length) + ", shown " + std::to_string(r.shown) +
           (r.eol[0] == '\r' ? ", CR LF typed" : "");
}

void rundialogue(const Entries& r, std::mt19937& gen)
{
    SCOPED_TRACE(describe(r));
    Child child;
    child.send(std::to_string(r.length) + r.eol + std::to_string(r.shown) + r.eol);
    ASSERT_TRUE(child.waitfortail("gesuchtes Datenelement: ")) << child.out();

    const int listed = std::max(0, std::min(r.shown, r.length));
    const std::vector<std::string> head = outputlines(child.out());
    ASSERT_EQ(static_cast<size_t>(9 + 2 * listed), head.size()) << child.out();
    const std::vector<int> source = parsevalues(head, 4, listed);
    const std::vector<int> sorted = parsevalues(head, 7 + listed, listed);

    std::vector<int> reference = source;
    std::sort(reference.begin(), reference.end());
    if (listed == r.length) {
        EXPECT_EQ(reference, sorted);  // the whole array, sorted
    } else {
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    }

    int value = -5;
    if (r.pick == Pick::present) {
        value = sorted.at(gen() % sorted.size());
    } else if (r.pick == Pick::firstprobe) {
        value = sorted.at((sorted.size() - 1) / 2);
    } else if (r.pick == Pick::above) {
        value = maxvalue() + 1;
    }
    child.send(std::to_string(value) + r.eol);
    ASSERT_TRUE(child.waitfortail("press ENTER to leave ")) << child.out();
    child.send(r.eol);
    const Outcome outcome = child.finish();
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(0, outcome.status);
    EXPECT_EQ("", outcome.err);

    std::string hit = std::to_string(value) + " nicht gefunden";
    std::string searches;
    if (listed == r.length) {
        const Probe p = probe(sorted, value);
        if (p.position != -1) {
            hit = "a[" + std::to_string(p.position) + "] = " + std::to_string(value);
        }
        searches = std::to_string(p.calls);
    } else {
        ASSERT_TRUE(r.pick == Pick::above || r.pick == Pick::negative)
            << "a hit needs the whole array listed";
    }

    const std::string n = std::to_string(r.length);
    std::vector<std::string> expected = {"Laenge des arrays: ",
                                         "Wieviele Elemente sollen angezeigt werden? ",
                                         "Quelliste:", ""};
    for (int v : source) {
        expected.push_back(std::to_string(v));
    }
    expected.insert(expected.end(), {"", "Sortierte Liste:", ""});
    for (int v : sorted) {
        expected.push_back(std::to_string(v));
    }
    expected.insert(expected.end(),
                    {"", "gesuchtes Datenelement: ", hit, "",
                     "Zeitaufwand zum Sortieren von " + n + " Elementen: <t> s",
                     "Zeitaufwand zur Suche in " + n + " Elementen: <t> s",
                     "# Aufrufe sort: " + std::to_string(2 * r.length - 1),
                     "# Aufrufe merge: " + std::to_string(r.length - 1)});

    std::vector<std::string> actual = outputlines(outcome.out);
    for (std::string& line : actual) {
        line = masktime(line);
    }
    ASSERT_LE(expected.size() + 3, actual.size()) << outcome.out;
    // The probe count can be checked exactly only when the array was listed
    // whole; otherwise it must lie within 1 and floor(log2 n) + 2.
    std::string& searchline = actual[expected.size()];
    const std::string prefix = "# Aufrufe binarysearch: ";
    ASSERT_EQ(prefix, searchline.substr(0, prefix.size()));
    const int calls = std::stoi(searchline.substr(prefix.size()));
    int bound = 2;
    for (int m = r.length; m > 1; m /= 2) {
        ++bound;
    }
    EXPECT_LE(1, calls);
    EXPECT_GE(bound, calls);
    if (r.pick == Pick::above) {
        EXPECT_EQ(bound, calls);  // a value above all reaches the deepest level
    } else if (r.pick == Pick::firstprobe) {
        EXPECT_EQ(1, calls);
    }
    if (searches.empty()) {
        searches = std::to_string(calls);
    }
    expected.insert(expected.end(), {prefix + searches, "", "press ENTER to leave "});
    EXPECT_EQ(expected, actual);
}

}  // namespace

TEST(Dialogue, WritesTheExactTranscript)
{
    std::mt19937 gen(1);
    const Entries runs[] = {
        {1, 1, Pick::present, "\n"},    {2, 2, Pick::present, "\n"},
        {5, 5, Pick::present, "\n"},    {8, 8, Pick::firstprobe, "\n"},
        {37, 37, Pick::above, "\n"},    {100, 100, Pick::present, "\n"},
        {1000, 1000, Pick::present, "\n"}, {64, 64, Pick::negative, "\n"},
        {5, 3, Pick::negative, "\n"},   {9, 9, Pick::present, "\r\n"},
    };
    for (const Entries& r : runs) {
        rundialogue(r, gen);
    }
}

TEST(Dialogue, DisplayCountOfZeroOrBelowListsNothing)
{
    std::mt19937 gen(2);
    for (int shown : {0, -1, -2147483647 - 1}) {
        rundialogue({6, shown, Pick::negative, "\n"}, gen);
        rundialogue({6, shown, Pick::above, "\r\n"}, gen);
    }
}

TEST(Dialogue, ReadsAllNumbersFromOneLine)
{
    const Outcome outcome = runprogram("4 0 -5\n\n");
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(0, outcome.status);
    EXPECT_EQ("", outcome.err);
    const std::vector<std::string> lines = outputlines(outcome.out);
    ASSERT_LE(10u, lines.size());
    EXPECT_EQ("-5 nicht gefunden", lines[9]);
    EXPECT_EQ("# Aufrufe sort: 7", lines[13]);
    EXPECT_EQ("# Aufrufe merge: 3", lines[14]);
}

TEST(Dialogue, WaitsAtTheClosingPromptForALine)
{
    for (const char* exitline : {"\n", "some text\n", "\r\n"}) {
        SCOPED_TRACE(std::string("exit line ") + (exitline[0] == 's' ? "with text" : "empty"));
        Child child;
        child.send("3\n3\n-5\n");
        ASSERT_TRUE(child.waitfortail("press ENTER to leave ")) << child.out();
        // Given time to end on its own, a program that does not wait would.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(child.running());
        child.send(exitline);
        const Outcome outcome = child.finish();
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(0, outcome.status);
    }
}
