// A readable name for each case of a table of TEST_P cases, so that one case
// can be run alone (ctest -R, --gtest_filter): its description with every
// character that a test name cannot hold made an underscore.
#pragma once

#include <cctype>
#include <string>

inline std::string casename(const std::string& description)
{
    std::string name;
    for (char c : description) {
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
