// How money is shown and converted. Red-envelope coins are integers (10000 coins make 1 yuan)
// and show as yuan by integer-dividing by 100 and then dividing by 100, with two decimals;
// yuan amounts are 32-bit floats shown with two decimals. The texts around the number ("{0}元",
// "约{0}元") belong to the screens. Owned by the utilities; used by the economy and every HUD.
#pragma once

#include <cstdint>
#include <string>

namespace util {

constexpr int32_t kCoinsPerYuan = 10000;

// 12345 coins → "1.23", 1888 → "0.18", 10000 → "1.00", -1888 → "-0.18". The first division
// drops the last two digits (truncating toward zero), so the text never rounds up to an
// amount the player does not hold.
std::string CoinsToYuanText(int64_t coins);

// A yuan amount with two decimals ("f2"): 0.3f → "0.30", 1.5f → "1.50".
std::string YuanText(float yuan);

// yuan × 10000 in 32-bit float arithmetic, truncated toward zero (0.3 → 3000); amounts beyond
// the range of a 32-bit integer are clamped to it.
int32_t YuanToCoins(float yuan);

}  // namespace util
