#include "util/Money.h"

#include <cmath>
#include <limits>

#include "util/Format.h"

namespace util {

std::string CoinsToYuanText(int64_t coins) {
    // Integer arithmetic gives the same text as (coins / 100) / 100f with "f2" for every
    // balance a float can hold exactly, and stays exact beyond that.
    int64_t hundredths = coins / 100;
    bool negative = hundredths < 0;
    uint64_t magnitude =
        negative ? uint64_t(0) - static_cast<uint64_t>(hundredths) : static_cast<uint64_t>(hundredths);
    return Format("{0}{1}.{2:D2}", negative ? "-" : "", magnitude / 100,
                  static_cast<unsigned>(magnitude % 100));
}

std::string YuanText(float yuan) {
    return ToString(yuan, "f2");
}

int32_t YuanToCoins(float yuan) {
    float coins = yuan * static_cast<float>(kCoinsPerYuan);
    if (std::isnan(coins)) return 0;
    if (coins >= 2147483648.f) return std::numeric_limits<int32_t>::max();
    if (coins <= -2147483648.f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(coins);
}

}  // namespace util
