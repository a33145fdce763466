// A readable name for each case of a table of TEST_P cases, so that one case
// can be run alone (ctest -R, --gtest_filter): its description with each run
// of characters that a test name cannot hold made one underscore, and the
// sign of a negative number spelt "minus".
#pragma once

#include <cctype>
#include <string>

inline std::string casename(const std::string& description)
{
    std::string name;
    for (size_t i = 0; i < description.size(); ++i) {
        const char c = description[i];
        if (c == '-' && i + 1 < description.size() &&
            std::isdigit(static_cast<unsigned char>(description[i + 1])) != 0) {
            name += name.empty() || name.back() == '_' ? "minus_" : "_minus_";
            continue;
        }
        const bool keep = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (keep) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name;
}
