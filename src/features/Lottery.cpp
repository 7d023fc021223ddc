/*
 * Draws below the sum of the weights and lets Pick walk the running total to an ID.
 */
#include "features/Lottery.h"

#include <algorithm>
#include <climits>

#include "core/World.h"
#include "engine/Engine.h"

namespace features {

int Lottery::GetRewardID_Int(const Weights& weights) {
    if (weights.empty()) return 0;
    int64_t sum = 0;
    for (auto& [id, weight] : weights) sum += std::max(weight, 0);
    // Weights 10 and 30 draw from 0 to 39; larger sums are capped to fit Range's int.
    const int a = sum > 0 ? core::Eng().random.Range(0, int(std::min<int64_t>(sum, INT_MAX))) : 0;
    return Pick(weights, a);
}

int Lottery::Pick(const Weights& weights, int a) {
    int64_t total = 0;
    for (auto& [id, weight] : weights) {
        total += std::max(weight, 0);
        if (total >= a) return id;
    }
    return 0;
}

}  // namespace features
