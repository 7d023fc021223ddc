/*
 * Holds one constant table of name and value pairs per enumeration and hands each out as a span
 * through the EnumNames specialisations. NameOf, IsDefined and ParseEnumName search these tables
 * front to back, so a value is known to them only if it has a row here.
 */
#include "board/BoardEnums.h"

namespace board {
namespace {
// Values must equal the enumerators: without the row for 9, IsDefined<BlockType>(9) would be
// false.
constexpr EnumName kBlockType[] = {{"Block1", 0}, {"Block2", 1}, {"Block3", 2},      {"Block4", 3},
                                   {"Block5", 4}, {"Block6", 5}, {"RandomBlock", 6}, {"Empty", 7},
                                   {"Ball", 8},   {"Stone", 9},  {"Collectable", 10}};
constexpr EnumName kBlockerType[] = {{"None", 0}, {"Ice", 1}};
constexpr EnumName kBoosterType[] = {
    {"HorizontalBomb", 0}, {"VerticalBomb", 1}, {"Dynamite", 2}, {"ColorBomb", 3}};
constexpr EnumName kColorBlockType[] = {{"ColorBlock1", 0}, {"ColorBlock2", 1}, {"ColorBlock3", 2},
                                        {"ColorBlock4", 3}, {"ColorBlock5", 4}, {"ColorBlock6", 5}};
constexpr EnumName kLimitType[] = {{"Moves", 0}, {"Time", 1}};
// Joined names are combined bitwise: "Small,MediumSmall" gives 1 | 2 = 3, MediumLarge.
constexpr EnumName kCoinIcon[] = {{"VerySmall", 0},   {"Small", 1}, {"MediumSmall", 2},
                                  {"MediumLarge", 3}, {"Large", 4}, {"VeryLarge", 5}};
}  // namespace

template <>
std::span<const EnumName> EnumNames<BlockType>() {
    return kBlockType;
}
template <>
std::span<const EnumName> EnumNames<BlockerType>() {
    return kBlockerType;
}
template <>
std::span<const EnumName> EnumNames<BoosterType>() {
    return kBoosterType;
}
template <>
std::span<const EnumName> EnumNames<ColorBlockType>() {
    return kColorBlockType;
}
template <>
std::span<const EnumName> EnumNames<LimitType>() {
    return kLimitType;
}
template <>
std::span<const EnumName> EnumNames<CoinIcon>() {
    return kCoinIcon;
}

}  // namespace board
