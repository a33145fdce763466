// The guides of the archives held to the program. Their one sample run,
// packaging/sample_run.txt, must be one that the program prints for its
// inputs, and every text that a configured guide quotes as the program's,
// between » and «, must be part of a line that the program writes. Only the
// marked parts are read: prose is never parsed. The program's lines are
// collected from runs of it, so that no text of the program stands here.
#include <fcntl.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "program.h"

namespace {

// The file's text without a byte order mark and with LF line ends.
std::string readtext(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    if (s.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        s.erase(0, 3);
    }
    std::string plain;
    for (char c : s) {
        if (c != '\r') {
            plain += c;
        }
    }
    return plain;
}

// The lines of text, a CR before a line end dropped; the text after the last
// line end is the last element.
std::vector<std::string> splitlines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            if (!lines.back().empty() && lines.back().back() == '\r') {
                lines.back().pop_back();
            }
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::string joinlines(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += (i ? "\n" : "") + lines[i];
    }
    return text;
}

bool isnumber(const std::string& s)
{
    return std::regex_match(s, std::regex("-?[0-9]+"));
}

// What differs from run to run: the values listed and found, the times and
// the index. The counts stay: they follow from the inputs.
std::string mask(const std::string& line)
{
    if (isnumber(line)) {
        return "<value>";
    }
    std::string s = std::regex_replace(line, std::regex("[0-9]+\\.[0-9]+"), "<time>");
    s = std::regex_replace(s, std::regex("\\[[0-9]+\\] = -?[0-9]+$"), "[<index>] = <value>");
    return std::regex_replace(s, std::regex("^-?[0-9]+ "), "<value> ");
}

// The blocks of lines that are numbers alone, as the listings stand.
std::vector<std::vector<std::string>> listings(const std::vector<std::string>& lines)
{
    std::vector<std::vector<std::string>> blocks;
    bool inblock = false;
    for (const std::string& line : lines) {
        if (isnumber(line)) {
            if (!inblock) {
                blocks.emplace_back();
            }
            blocks.back().push_back(line);
        }
        inblock = isnumber(line);
    }
    return blocks;
}

// A line of the sample run where the user pressed ENTER: the prompt as the
// program wrote it, and what was typed after it (a number, or nothing).
struct Typed {
    size_t line;
    std::string prompt;
    std::string answer;
};

std::vector<Typed> typedlines(const std::vector<std::string>& lines)
{
    static const std::string enter = "[Enter]";
    std::vector<Typed> typed;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.size() < enter.size() || l.compare(l.size() - enter.size(), enter.size(), enter)) {
            continue;
        }
        const std::string before = l.substr(0, l.size() - enter.size());
        std::smatch m;
        if (std::regex_match(before, m, std::regex("(.* )(-?[0-9]+) "))) {
            typed.push_back({i, m[1], m[2]});
        } else {
            typed.push_back({i, before, ""});
        }
    }
    return typed;
}

struct Streams {
    std::vector<std::string> out;
    std::vector<std::string> err;
};

Streams finished(Child& child)
{
    const Outcome outcome = child.finish();
    EXPECT_TRUE(outcome.exited && !outcome.timedout) << outcome.out << outcome.err;
    return {splitlines(outcome.out), splitlines(outcome.err)};
}

// A whole run with the sample run's inputs: the first answers as typed
// there; then, where the sample found a value of its sorted listing, the
// value at the same place of this run's listing, else the value it typed.
Streams runlikesample(const std::vector<std::string>& sample)
{
    const std::vector<Typed> typed = typedlines(sample);
    EXPECT_LE(3u, typed.size()) << "the sample run answers fewer than three prompts";
    Child child;
    if (typed.size() < 3) {
        return finished(child);
    }
    child.send(typed[0].answer + "\n" + typed[1].answer + "\n");
    EXPECT_TRUE(child.waitfortail(typed[2].prompt)) << child.out();
    std::string value = typed[2].answer;
    const std::vector<std::string> before(sample.begin(), sample.begin() + typed[2].line);
    const auto shown = listings(before);
    const auto now = listings(splitlines(child.out()));
    if (shown.size() == 2 && now.size() == 2 && shown[1].size() == now[1].size()) {
        for (size_t i = 0; i < shown[1].size(); ++i) {
            if (shown[1][i] == value) {
                value = now[1][i];
                break;
            }
        }
    }
    child.send(value + "\n\n");
    return finished(child);
}

Streams runwith(const std::string& input, const ChildOptions& options = {})
{
    Child child(options);
    child.send(input);
    return finished(child);
}

std::vector<std::string> samplerun()
{
    std::vector<std::string> lines = splitlines(readtext(SORT_AND_SEARCH_SAMPLE_RUN));
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// Every line that the program writes, on either stream, collected from runs:
// the sample's dialogue, a miss, refused answers at each prompt, the input
// ended at each prompt. The native program adds what only this system can
// provoke: input that cannot be read, output that cannot be written, memory
// that cannot be had.
std::set<std::string> writtenlines()
{
    std::vector<Streams> runs = {runlikesample(samplerun()), runwith("8\n3\n-1\n\n"),
                             runwith("abc\n0\n2000000000\n8\nx\n3\n1.5\n-1\n\n"), runwith(""),
                             runwith("8\n"), runwith("8\n3\n"), runwith("8\n3\n-1\n"),
                             runwith("4\n9\n0\n\n")};
    std::vector<std::string> command = {SORT_AND_SEARCH_PROGRAM};
    std::swap(command, programcommand());
    ChildOptions unreadable;
    unreadable.setup = [] { return redirect(0, "/", O_RDONLY | O_DIRECTORY); };
    ChildOptions unwritable;
    unwritable.setup = [] { return redirect(1, "/dev/full", O_WRONLY); };
    ChildOptions limited;
    limited.setup = [] { return setlimit(RLIMIT_AS, 96ull << 20); };
    runs.push_back(runwith("", unreadable));
    runs.push_back(runwith("8\n", unwritable));
    runs.push_back(runwith("1073741824\n\n", limited));
    runs.push_back(runwith("16777216\n0\n\n", limited));
    std::swap(command, programcommand());
    std::set<std::string> lines;
    for (const Streams& run : runs) {
        lines.insert(run.out.begin(), run.out.end());
        lines.insert(run.err.begin(), run.err.end());
    }
    return lines;
}

// Whether span is part of line; an ellipsis … in the span stands for any
// text.
bool partof(const std::string& span, const std::string& line)
{
    static const std::string ellipsis = "\xE2\x80\xA6";
    size_t at = 0, from = 0;
    for (;;) {
        const size_t end = span.find(ellipsis, from);
        const std::string piece = span.substr(from, end - from);
        const size_t found = line.find(piece, at);
        if (found == std::string::npos) {
            return false;
        }
        at = found + piece.size();
        if (end == std::string::npos) {
            return true;
        }
        from = end + ellipsis.size();
    }
}

}  // namespace

// The sample run shown in every guide: but for the values, times and index,
// what the program prints for its inputs, with each typed answer and ENTER
// where the terminal shows them.
TEST(Guides, SampleRunIsOneTheProgramPrints)
{
    const std::vector<std::string> sample = samplerun();
    ASSERT_FALSE(sample.empty());
    const Streams run = runlikesample(sample);
    // Through a pipe the answers are not echoed: a typed line becomes its
    // prompt, which the program's own line end ends.
    std::vector<std::string> piped;
    size_t next = 0;
    const std::vector<Typed> typed = typedlines(sample);
    for (size_t i = 0; i < sample.size(); ++i) {
        if (next < typed.size() && typed[next].line == i) {
            piped.push_back(typed[next++].prompt + (i + 1 < sample.size() ? sample[++i] : ""));
        } else {
            piped.push_back(sample[i]);
        }
    }
    std::vector<std::string> expected, actual;
    for (const std::string& line : piped) {
        expected.push_back(mask(line));
    }
    for (const std::string& line : run.out) {
        actual.push_back(mask(line));
    }
    EXPECT_EQ(joinlines(expected), joinlines(actual))
        << "packaging/sample_run.txt is not what the program prints for its inputs";
}

// The guides for the student show that run, as @SAMPLE_RUN@ inserts it:
// each line indented by four blanks, the empty ones left empty.
// The sample run, each line but an empty one after indent; empty lines get
// blank, so a comment's empty lines keep their mark.
std::string showsample(const std::string& indent, const std::string& blank)
{
    std::string block;
    for (const std::string& line : samplerun()) {
        block += (line.empty() ? blank : indent + line) + "\n";
    }
    return block;
}

// The configured guides, the repository's README and the source's opening
// comment all show the one sample run.
TEST(Guides, ShowTheSampleRun)
{
    const std::string block = showsample("    ", "");
    for (const char* guide : {"README.txt", "LIESMICH.txt"}) {
        const std::string text = readtext(std::string(SORT_AND_SEARCH_GUIDES) + "/" + guide);
        EXPECT_NE(std::string::npos, text.find("\n" + block)) << guide << " does not show\n" << block;
    }
    const std::string fenced = "```\n" + showsample("", "") + "```\n";
    EXPECT_NE(std::string::npos, readtext(SORT_AND_SEARCH_README).find(fenced))
        << "README.md does not show\n" << fenced;
    const std::string comment = showsample("//   ", "//");
    EXPECT_NE(std::string::npos, readtext(SORT_AND_SEARCH_SOURCE).find("//\n" + comment + "\n"))
        << "the source's opening comment does not show\n" << comment;
}

// Every »…« span of the configured guides is part of a line the program wrote.
TEST(Guides, QuoteOnlyWhatTheProgramWrites)
{
    const std::set<std::string> written = writtenlines();
    static const std::string open = "\xC2\xBB", close = "\xC2\xAB";
    for (const char* guide : {"README.txt", "LIESMICH.txt", "LEHRKRAFT.txt"}) {
        SCOPED_TRACE(guide);
        // A span broken over lines is read as one line.
        const std::string text = std::regex_replace(
            readtext(std::string(SORT_AND_SEARCH_GUIDES) + "/" + guide), std::regex("\n *"), " ");
        // The marks alternate, » first: each span opened is closed before
        // the next one opens.
        std::vector<std::pair<size_t, bool>> marks;
        for (size_t at = 0; (at = text.find(open, at)) != std::string::npos; at += open.size()) {
            marks.push_back({at, true});
        }
        for (size_t at = 0; (at = text.find(close, at)) != std::string::npos; at += close.size()) {
            marks.push_back({at, false});
        }
        std::sort(marks.begin(), marks.end());
        for (size_t i = 0; i < marks.size(); i += 2) {
            const size_t at = marks[i].first;
            ASSERT_TRUE(marks[i].second && i + 1 < marks.size() && !marks[i + 1].second)
                << "» and « do not pair up at: " << text.substr(at, 60);
            const std::string span =
                text.substr(at + open.size(), marks[i + 1].first - at - open.size());
            bool found = false;
            for (const std::string& line : written) {
                found = found || partof(span, line);
            }
            EXPECT_TRUE(found) << guide << " quotes »" << span
                               << "«, which is part of no line the program writes";
        }
    }
}
