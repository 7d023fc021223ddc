// The lottery wheel's weighted draw: each entry wins in proportion to its weight, walked in the
// order the table lists them.
#pragma once

#include <utility>
#include <vector>

namespace features {

struct Lottery {
    // (ID, weight) in table order.
    using Weights = std::vector<std::pair<int, int>>;

    // Draws a from 0 to sum − 1 on the game's random numbers and answers Pick(weights, a).
    static int GetRewardID_Int(const Weights& weights);
    // The ID of the first entry whose running total of weights reaches a (≥ a): a draw of 0 is
    // always the first entry, even one of weight 0. 0 for no entries. A negative weight (a
    // broken table) counts as 0, so every draw still lands on an entry.
    static int Pick(const Weights& weights, int a);
};

}  // namespace features
