// numbers.md quotes the program's code: each of its fenced C++ blocks
// (```cpp) must be a run of consecutive lines of src/sort_and_search.cpp,
// as they stand there, so that a change to the source cannot leave a stale
// copy in the archives.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The file's lines, without a byte order mark or CRs.
std::vector<std::string> readlines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (lines.empty() && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line.erase(0, 3);
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

struct Block {
    size_t start;  // the line of numbers.md after the opening fence, from 1
    std::vector<std::string> lines;
};

std::vector<Block> cppblocks(const std::vector<std::string>& page)
{
    std::vector<Block> blocks;
    bool incode = false, cpp = false;
    for (size_t i = 0; i < page.size(); ++i) {
        const std::string& line = page[i];
        const size_t fence = line.find_first_not_of(' ');
        if (fence != std::string::npos && line.compare(fence, 3, "```") == 0) {
            if (!incode) {
                const std::string tag = line.substr(fence + 3);
                cpp = tag == "cpp" || tag == "c++" || tag == "C++";
                if (cpp) {
                    blocks.push_back({i + 2, {}});
                }
            }
            incode = !incode;
        } else if (incode && cpp) {
            blocks.back().lines.push_back(line);
        }
    }
    return blocks;
}

}  // namespace

TEST(NumbersPage, CodeBlocksAreRunsOfTheSource)
{
    const std::vector<std::string> source = readlines(SORT_AND_SEARCH_SOURCE);
    const std::vector<Block> blocks = cppblocks(readlines(SORT_AND_SEARCH_NUMBERS));
    // The page shows merge's loop; a block that lost its tag would go unchecked.
    ASSERT_FALSE(blocks.empty()) << "numbers.md shows no ```cpp block of the source";
    for (const Block& block : blocks) {
        // The longest stretch of the block that some run of the source holds,
        // from the block's first line: where it ends is where the copy strays.
        size_t best = 0, bestat = 0;
        for (size_t at = 0; at < source.size(); ++at) {
            size_t n = 0;
            while (n < block.lines.size() && at + n < source.size() &&
                   source[at + n] == block.lines[n]) {
                ++n;
            }
            if (n > best) {
                best = n;
                bestat = at;
            }
        }
        EXPECT_FALSE(block.lines.empty()) << "an empty C++ block at numbers.md line " << block.start;
        if (best < block.lines.size()) {
            ADD_FAILURE() << "numbers.md line " << block.start + best << " is\n  "
                          << block.lines[best] << "\nwhere "
                          << (best ? "sort_and_search.cpp line " + std::to_string(bestat + best + 1) +
                                         " is\n  " +
                                         (bestat + best < source.size() ? source[bestat + best]
                                                                        : "(its end)")
                                   : std::string("no line of sort_and_search.cpp is the same"));
        }
    }
}
