// The whole dialogue of the built program, through pipes: the exact
// transcript, the listings read back from it and matched against the
// generator, the hit or miss line at the position the probes reach, the
// counters, and what the two times bracket.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "case_name.h"
#include "program.h"
#include "texts.h"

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
    const auto startswith = [&line](const std::string& head) {
        return line.compare(0, head.size(), head) == 0;
    };
    const std::string& unit = texts::seconds;
    const size_t colon = line.rfind(": ");
    if (!(startswith(texts::sorttime) || startswith(texts::searchtime)) ||
        colon == std::string::npos || line.size() < colon + 2 + unit.size() + 2 ||
        line.compare(line.size() - unit.size(), unit.size(), unit) != 0) {
        return line;
    }
    const std::string figure = line.substr(colon + 2, line.size() - colon - 2 - unit.size());
    const size_t point = figure.find('.');
    EXPECT_TRUE(point != std::string::npos && point > 0 && figure.size() == point + 7 &&
                figure.find_first_not_of("0123456789.") == std::string::npos &&
                figure.find('.', point + 1) == std::string::npos)
        << "not fixed with six decimals: " << line;
    if (windowstarget()) {
        EXPECT_EQ("000", figure.substr(figure.size() - 3)) << line;
    }
    return line.substr(0, colon + 2) + "<t>" + unit;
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
        // Up to ten digits still fit into a long long, so a value far out of
        // range is reported as such instead of ending the test.
        if (line.empty() || line.size() > 10 ||
            line.find_first_not_of("0123456789") != std::string::npos) {
            ADD_FAILURE() << "not a value: " << line;
            continue;
        }
        const long long v = std::stoll(line);
        EXPECT_GE(maxvalue(), v) << "out of the generator's range: " << line;
        values.push_back(static_cast<int>(v));
    }
    return values;
}

// The length values the C library's generator gives, taken modulo 1000000 as
// the program does, when seeded with the one of the seconds from first to
// last whose sequence starts with listed; empty when none does.
std::vector<int> generatedarray(const std::vector<int>& listed, int length, std::time_t first,
                                std::time_t last)
{
    for (std::time_t t = first; t <= last; ++t) {
        std::srand(static_cast<unsigned>(t));
        std::vector<int> generated(static_cast<size_t>(length));
        for (int& v : generated) {
            v = std::rand() % 1000000;
        }
        if (std::equal(listed.begin(), listed.end(), generated.begin())) {
            return generated;
        }
    }
    return {};
}

// Calls of the program's binary search for a value below (or above) all of
// n elements: each probe leaves the part left (or right) of the lower middle.
int edgecalls(int n, bool below)
{
    int calls = 1;
    while (n > 0) {
        n = below ? (n - 1) / 2 : n / 2;
        ++calls;
    }
    return calls;
}

// How the test picks the search value: from the sorted array (present,
// firstprobe), or below or above every value the generator can give.
enum class Pick { present, firstprobe, above, negative, intmax, intmin };

struct Entries {
    int length;
    int shown;
    Pick pick;
    const char* eol;  // line end the user types
    bool oneline;     // all three numbers on one line, separated by blanks
};

std::string describe(const Entries& r)
{
    const char* const picks[] = {"present", "first probe", "above", "negative", "INT_MAX",
                                 "INT_MIN"};
    return "length " + std::to_string(r.length) + ", shown " + std::to_string(r.shown) +
           ", value " + picks[static_cast<int>(r.pick)] +
           (r.eol[0] == '\r' ? ", CR LF typed" : "") + (r.oneline ? ", all on one line" : "");
}

void rundialogue(const Entries& r, std::mt19937& gen)
{
    SCOPED_TRACE(describe(r));
    const int listed = std::max(0, std::min(r.shown, r.length));
    const bool fromarray = r.pick == Pick::present || r.pick == Pick::firstprobe;
    ASSERT_FALSE(fromarray && (r.oneline || listed != r.length))
        << "a value from the array needs the whole array listed before it is typed";
    const bool below = r.pick == Pick::negative || r.pick == Pick::intmin;
    int value = -5;
    if (r.pick == Pick::above) {
        value = maxvalue() + 1;
    } else if (r.pick == Pick::intmax) {
        value = std::numeric_limits<int>::max();
    } else if (r.pick == Pick::intmin) {
        value = std::numeric_limits<int>::min();
    }

    const std::time_t started = std::time(nullptr);
    Child child;
    if (r.oneline) {
        child.send(std::to_string(r.length) + " " + std::to_string(r.shown) + " " +
                   std::to_string(value) + r.eol);
    } else {
        child.send(std::to_string(r.length) + r.eol + std::to_string(r.shown) + r.eol);
        ASSERT_TRUE(child.waitfortail(texts::searchprompt)) << child.out();
        const std::vector<std::string> head = outputlines(child.out());
        ASSERT_EQ(static_cast<size_t>(9 + 2 * listed), head.size()) << child.out();
        if (fromarray) {
            const std::vector<int> sorted = parsevalues(head, 7 + listed, listed);
            ASSERT_EQ(static_cast<size_t>(listed), sorted.size());
            value = r.pick == Pick::present ? sorted.at(gen() % sorted.size())
                                            : sorted.at((sorted.size() - 1) / 2);
        }
        child.send(std::to_string(value) + r.eol);
    }
    ASSERT_TRUE(child.waitfortail(texts::closingprompt)) << child.out();
    const std::time_t seeded = std::time(nullptr);
    child.send(r.eol);
    const Outcome outcome = child.finish();
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(0, outcome.status);
    EXPECT_EQ("", outcome.err);

    std::vector<std::string> actual = outputlines(outcome.out);
    ASSERT_LE(static_cast<size_t>(9 + 2 * listed), actual.size()) << outcome.out;
    const std::vector<int> source = parsevalues(actual, 4, listed);
    const std::vector<int> sorted = parsevalues(actual, 7 + listed, listed);
    // The whole array sorted, where the test can know it: made again from
    // the seed that gives the listed values, or listed whole. The Windows
    // runtime has a generator of its own; its range is checked above.
    std::vector<int> whole;
    if (!windowstarget() && !source.empty()) {
        whole = generatedarray(source, r.length, started, seeded);
        EXPECT_FALSE(whole.empty())
            << "not the generator's sequence seeded with the time of the run";
    }
    if (whole.empty() && listed == r.length) {
        whole = source;
    }
    std::sort(whole.begin(), whole.end());
    if (whole.size() == static_cast<size_t>(r.length)) {
        EXPECT_EQ(std::vector<int>(whole.begin(), whole.begin() + listed), sorted);
    } else {
        // The smallest values of the array are none of them above the
        // smallest of the part that was listed.
        std::vector<int> part = source;
        std::sort(part.begin(), part.end());
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
        for (size_t i = 0; i < std::min(part.size(), sorted.size()); ++i) {
            EXPECT_GE(part[i], sorted[i]) << "at " << i;
        }
    }

    std::string hit = std::to_string(value) + texts::notfound;
    int calls = 0;
    if (r.pick == Pick::firstprobe) {
        // The value at the lower middle is found by the first call, there.
        hit = texts::found((r.length - 1) / 2, value);
        calls = 1;
    } else if (fromarray) {
        const Probe p = probe(whole, value);
        if (p.position != -1) {
            hit = texts::found(p.position, value);
        }
        calls = p.calls;
    } else {
        // No value of the array can equal it, so the count follows from the
        // length alone.
        calls = edgecalls(r.length, below);
    }

    std::vector<std::string> expected = {texts::lengthprompt, texts::countprompt,
                                         texts::sourcelist, ""};
    for (int v : source) {
        expected.push_back(std::to_string(v));
    }
    expected.insert(expected.end(), {"", texts::sortedlist, ""});
    for (int v : sorted) {
        expected.push_back(std::to_string(v));
    }
    expected.insert(expected.end(),
                    {"", texts::searchprompt, hit, "",
                     texts::sorttimeline(r.length) + "<t>" + texts::seconds,
                     texts::searchtimeline(r.length) + "<t>" + texts::seconds,
                     texts::sortcalls + std::to_string(2 * r.length - 1),
                     texts::mergecalls + std::to_string(r.length - 1),
                     texts::searchcalls + std::to_string(calls), "", texts::closingprompt});
    for (std::string& line : actual) {
        line = masktime(line);
    }
    EXPECT_EQ(expected, actual);
}

// The program's figures are clock() differences: the processor time of the
// process on Linux, the wall-clock time since it started on Windows.
struct Times {
    double sort = -1;
    double search = -1;
    double wall = 0;  // of the whole run, as the test saw it
    double cpu = 0;   // CPU time of the whole run, as the system counted it
};

double childrencpu()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One run of length values, shown of them listed, searching for -5.
Times timedrun(int length, int shown)
{
    SCOPED_TRACE("length " + std::to_string(length) + ", shown " + std::to_string(shown));
    const double cpustart = childrencpu();
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = runprogram(std::to_string(length) + "\n" + std::to_string(shown) +
                                       "\n-5\n\n");
    Times times;
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.cpu = childrencpu() - cpustart;
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(0, outcome.status);
    const std::string sortline = texts::sorttimeline(length);
    const std::string searchline = texts::searchtimeline(length);
    for (const std::string& line : outputlines(outcome.out)) {
        if (line.compare(0, sortline.size(), sortline) == 0) {
            times.sort = std::stod(line.substr(sortline.size()));
        } else if (line.compare(0, searchline.size(), searchline) == 0) {
            times.search = std::stod(line.substr(searchline.size()));
        }
    }
    return times;
}

const int intmax = std::numeric_limits<int>::max();
const Entries transcripts[] = {
    {1, 1, Pick::present, "\n", false},       {2, 2, Pick::present, "\n", false},
    {5, 5, Pick::present, "\n", false},       {8, 8, Pick::firstprobe, "\n", false},
    {37, 37, Pick::above, "\n", false},       {100, 100, Pick::present, "\n", false},
    {1000, 1000, Pick::present, "\n", false}, {64, 64, Pick::negative, "\n", false},
    {5, 3, Pick::negative, "\n", false},      {9, 9, Pick::present, "\r\n", false},
    {3, 10, Pick::negative, "\n", false},     {4, 5, Pick::negative, "\n", false},
    {7, intmax, Pick::intmax, "\n", false},   {12, 12, Pick::intmin, "\r\n", false},
    // Lengths where one element more or less changes the probe count.
    {1023, 4, Pick::intmin, "\n", false},     {1024, 4, Pick::intmax, "\n", false},
    {1024, 0, Pick::above, "\n", false},
    {4, 0, Pick::negative, "\n", true},       {6, 6, Pick::above, "\r\n", true},
};

const Entries nothinglisted[] = {
    {6, 0, Pick::negative, "\n", false},           {6, 0, Pick::above, "\r\n", false},
    {6, -1, Pick::negative, "\n", false},          {6, -1, Pick::above, "\r\n", false},
    {6, -2147483647 - 1, Pick::negative, "\n", false},
    {6, -2147483647 - 1, Pick::above, "\r\n", false},
};

void PrintTo(const Entries& r, std::ostream* os)
{
    *os << describe(r);
}

std::string entriesname(const testing::TestParamInfo<Entries>& info)
{
    return casename(describe(info.param));
}

}  // namespace

// A value picked from the array is drawn by a generator of each case's own.
class WritesTheExactTranscript : public testing::TestWithParam<Entries> {};

TEST_P(WritesTheExactTranscript, Case)
{
    std::mt19937 gen(1);
    rundialogue(GetParam(), gen);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, WritesTheExactTranscript, testing::ValuesIn(transcripts),
                         entriesname);

class DisplayCountOfZeroOrBelowListsNothing : public testing::TestWithParam<Entries> {};

TEST_P(DisplayCountOfZeroOrBelowListsNothing, Case)
{
    std::mt19937 gen(2);
    rundialogue(GetParam(), gen);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, DisplayCountOfZeroOrBelowListsNothing,
                         testing::ValuesIn(nothinglisted), entriesname);

// The figures are not judged for speed: only that each is clock() ticks of
// its own call, in seconds, and what clock() counts on each system.
TEST(Dialogue, TimesTheSortAndTheSearchAlone)
{
    // Enough values for the sort to take many milliseconds by either clock.
    const int length = 400000;
    // Another load on the machine only ever adds time, so the fastest of a
    // few runs, alternating, is the one least disturbed.
    Times quiet, listed;
    for (int round = 0; round < 3; ++round) {
        for (const int shown : {0, length}) {
            const Times t = timedrun(length, shown);
            EXPECT_LT(0.0, t.sort);
            // Neither the processor time of a process of one thread nor the
            // wall-clock time since it started can exceed the time the run
            // took.
            EXPECT_GE(t.wall, t.sort);
            EXPECT_LE(0.0, t.search);
            Times& fastest = shown == 0 ? quiet : listed;
            if (round == 0 || t.sort < fastest.sort) {
                fastest.sort = t.sort;
            }
            if (round == 0 || t.search < fastest.search) {
                fastest.search = t.search;
            }
            if (round == 0 || t.cpu < fastest.cpu) {
                fastest.cpu = t.cpu;
            }
        }
    }
    // Some twenty probes against the sort of all values: a search time of
    // more than a hundredth of the sort, give or take a tick, has more than
    // the search in its bracket or the wrong unit.
    const double tick = windowstarget() ? 0.001 : 1.0 / CLOCKS_PER_SEC;
    for (const Times& t : {quiet, listed}) {
        EXPECT_GE(t.sort / 100 + tick, t.search);
    }
    // Without listings the sort is most of what the run does, so a figure of
    // processor time far below the run's CPU time has the wrong unit. Under
    // Wine the figure is wall-clock time and the run's CPU time mostly Wine's
    // own.
    if (!windowstarget()) {
        EXPECT_LE(quiet.cpu / 10, quiet.sort)
            << "sorted in " << quiet.sort << " s processor time of a run that took "
            << quiet.cpu << " s CPU time";
    }
    // Each listed line is flushed on its own, which costs the program many
    // times the CPU time of the sort. Half the extra CPU time of the listed
    // run goes to the source listing: counted into the sort, it would add
    // all of that half, not a small part of it, as processor time and no
    // less as wall-clock time.
    const double listings = listed.cpu - quiet.cpu;
    const char* const measure = windowstarget() ? " s wall-clock time" : " s processor time";
    EXPECT_GT(quiet.sort + listings / 4, listed.sort)
        << "sorted in " << quiet.sort << measure << " unlisted, " << listed.sort << measure
        << " listed; the run took " << listings << " s CPU time more with the listings";
}

namespace {

struct Lines {
    const char* name;
    const char* valueline;
    const char* exitline;
};
const Lines closinglines[] = {
    {"value line, exit line empty", "-5\n", "\n"},
    {"value line, exit line with text", "-5\n", "some text\n"},
    {"value line, exit line empty CR LF", "-5\n", "\r\n"},
    {"value line CR LF, exit line empty", "-5\r\n", "\n"},
    {"value line with a blank, exit line empty", "-5 \n", "\n"},
    {"value line with a blank CR LF, exit line empty CR LF", "-5 \r\n", "\r\n"},
};

void PrintTo(const Lines& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace

class WaitsAtTheClosingPromptForALine : public testing::TestWithParam<Lines> {};

TEST_P(WaitsAtTheClosingPromptForALine, Case)
{
    const Lines& c = GetParam();
    Child child;
    child.send(std::string("3\n3\n") + c.valueline);
    ASSERT_TRUE(child.waitfortail(texts::closingprompt)) << child.out();
    // Given time to end on its own, a program that does not wait would.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(child.running());
    child.send(c.exitline);
    const Outcome outcome = child.finish();
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(0, outcome.status);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, WaitsAtTheClosingPromptForALine,
                         testing::ValuesIn(closinglines),
                         [](const testing::TestParamInfo<Lines>& info) {
                             return casename(info.param.name);
                         });
