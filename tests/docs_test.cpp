// Which doc quotes which of the program's texts (texts.h), held against the
// list in quoted_texts.txt. When a text of the program changes, texts.h
// changes with it, and every doc that quoted the old text is named here until
// its quote is brought up to date. Usage:
//   docs_test [gtest flags]
//   docs_test --write-quoted-texts   rewrites quoted_texts.txt from the docs
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "texts.h"

namespace {

namespace fs = std::filesystem;

const fs::path source = SORT_AND_SEARCH_SOURCE_DIR;
const fs::path listfile = source / "tests" / "quoted_texts.txt";
const char* const rewrite =
    "build/test/tests/docs_test --write-quoted-texts (from the top directory)";

// Every run of white space as one blank, so that a quote wrapped across
// lines or indented still reads as the program's text.
std::string squeeze(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (!blank) {
            out += c;
        } else if (out.empty() || out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
}

// A text's blanks at either end are left out of the search: a prompt quoted
// at the end of a line, or a label in quotation marks, is still quoted.
std::string searchform(const std::string& text)
{
    std::string form = squeeze(text);
    while (!form.empty() && form.back() == ' ') {
        form.pop_back();
    }
    return form.substr(form.empty() || form[0] != ' ' ? 0 : 1);
}

bool matches(const std::string& name, const std::string& suffix)
{
    return name.size() > suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// README.md, doc/*.md, doc/*.md.in and packaging/*.in, by their paths from
// the top directory, in order.
std::vector<std::string> docs()
{
    std::vector<std::string> found;
    if (fs::is_regular_file(source / "README.md")) {
        found.push_back("README.md");
    }
    const std::pair<const char*, std::vector<std::string>> dirs[] = {
        {"doc", {".md", ".md.in"}}, {"packaging", {".in"}}};
    for (const auto& [dir, suffixes] : dirs) {
        for (const fs::directory_entry& entry : fs::directory_iterator(source / dir)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() &&
                std::any_of(suffixes.begin(), suffixes.end(),
                            [&](const std::string& s) { return matches(name, s); })) {
                found.push_back(std::string(dir) + "/" + name);
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string readall(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

using Quotes = std::map<std::string, std::set<std::string>>;

// For each doc that quotes any, the names of the texts it quotes.
Quotes quotesnow()
{
    Quotes quotes;
    for (const std::string& doc : docs()) {
        const std::string text = squeeze(readall(source / doc));
        for (const auto& [name, programtext] : texts::quotable()) {
            if (text.find(searchform(programtext)) != std::string::npos) {
                quotes[doc].insert(name);
            }
        }
    }
    return quotes;
}

// The list: one line per doc, its path, a colon, the names of the texts.
Quotes quoteslisted()
{
    Quotes quotes;
    std::ifstream file(listfile);
    std::string line;
    while (std::getline(file, line)) {
        const size_t colon = line.find(':');
        if (line.empty() || line[0] == '#' || colon == std::string::npos) {
            continue;
        }
        std::set<std::string>& names = quotes[line.substr(0, colon)];
        std::istringstream words(line.substr(colon + 1));
        for (std::string name; words >> name;) {
            names.insert(name);
        }
    }
    return quotes;
}

void writelist(const Quotes& quotes)
{
    std::ofstream file(listfile);
    file << "# Which doc quotes which of the program's texts (tests/texts.h), by name.\n"
            "# Written by " << rewrite << "\n";
    for (const auto& [doc, names] : quotes) {
        file << doc << ":";
        for (const std::string& name : names) {
            file << " " << name;
        }
        file << "\n";
    }
}

std::string quoted(const std::string& name)
{
    for (const auto& [n, text] : texts::quotable()) {
        if (n == name) {
            return name + " (\"" + text + "\")";
        }
    }
    return name + " (no longer a text of texts.h)";
}

}  // namespace

TEST(Docs, QuoteTheProgramsTextsAsItWritesThem)
{
    ASSERT_TRUE(fs::is_regular_file(listfile)) << listfile << " is missing: run " << rewrite;
    const Quotes now = quotesnow();
    const Quotes listed = quoteslisted();
    std::set<std::string> all;
    for (const Quotes* q : {&now, &listed}) {
        for (const auto& entry : *q) {
            all.insert(entry.first);
        }
    }
    for (const std::string& doc : all) {
        const auto n = now.find(doc);
        const auto l = listed.find(doc);
        const std::set<std::string> none;
        const std::set<std::string>& has = n == now.end() ? none : n->second;
        const std::set<std::string>& had = l == listed.end() ? none : l->second;
        if (!fs::is_regular_file(source / doc)) {
            ADD_FAILURE() << doc << " is in " << listfile.filename().string() << " but is gone: run "
                          << rewrite;
            continue;
        }
        for (const std::string& name : had) {
            if (has.count(name) == 0) {
                ADD_FAILURE() << doc << " quoted " << quoted(name)
                              << " and no longer holds it as the program writes it: bring the "
                                 "quote in "
                              << doc << " up to the program's text in tests/texts.h; if " << doc
                              << " rightly quotes it no more, run " << rewrite;
            }
        }
        for (const std::string& name : has) {
            if (had.count(name) == 0) {
                ADD_FAILURE() << doc << " quotes " << quoted(name) << ", which "
                              << listfile.filename().string() << " does not say: run " << rewrite;
            }
        }
    }
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write-quoted-texts") == 0) {
            writelist(quotesnow());
            std::cout << "wrote " << listfile.string() << "\n";
            return 0;
        }
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
