// Board layouts written as rows of colour digits, shared by the tests of every scene that
// builds a board from rows.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// '2' and '3' alternating: no two touching tiles share a colour, so nothing can be removed.
inline std::vector<std::string> Checker() {
    std::vector<std::string> rows(10, std::string(10, '2'));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) rows[y][x] = (x + y) % 2 ? '3' : '2';
    return rows;
}

}  // namespace testing_support
