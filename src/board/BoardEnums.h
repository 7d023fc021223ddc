// The enumerations of the level files and the game configuration, with the value names the
// files use. Level and GameConfiguration read them by name or by integer value; the board
// uses BlockType for every tile it builds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace board {

enum class BlockType : int32_t {
    Block1 = 0,
    Block2 = 1,
    Block3 = 2,
    Block4 = 3,
    Block5 = 4,
    Block6 = 5,
    RandomBlock = 6,
    Empty = 7,
    Ball = 8,
    Stone = 9,
    Collectable = 10,
};
enum class BlockerType : int32_t { None = 0, Ice = 1 };
enum class BoosterType : int32_t { HorizontalBomb = 0, VerticalBomb = 1, Dynamite = 2, ColorBomb = 3 };
enum class ColorBlockType : int32_t {
    ColorBlock1 = 0,
    ColorBlock2 = 1,
    ColorBlock3 = 2,
    ColorBlock4 = 3,
    ColorBlock5 = 4,
    ColorBlock6 = 5,
};
enum class LimitType : int32_t { Moves = 0, Time = 1 };
enum class CoinIcon : int32_t {
    VerySmall = 0,
    Small = 1,
    MediumSmall = 2,
    MediumLarge = 3,
    Large = 4,
    VeryLarge = 5
};

// Block1 .. Block6: the six tile colours.
constexpr bool IsColor(BlockType t) {
    return t >= BlockType::Block1 && t <= BlockType::Block6;
}
constexpr int ColorIndex(BlockType t) {
    return static_cast<int>(t);
}
constexpr BlockType ColorBlock(int index) {
    return static_cast<BlockType>(index);
}

struct EnumName {
    std::string_view name;
    int32_t value;
};

// The value names of an enumeration, in value order.
template <class E>
std::span<const EnumName> EnumNames();
template <>
std::span<const EnumName> EnumNames<BlockType>();
template <>
std::span<const EnumName> EnumNames<BlockerType>();
template <>
std::span<const EnumName> EnumNames<BoosterType>();
template <>
std::span<const EnumName> EnumNames<ColorBlockType>();
template <>
std::span<const EnumName> EnumNames<LimitType>();
template <>
std::span<const EnumName> EnumNames<CoinIcon>();

template <class E>
std::string_view NameOf(E value) {
    for (auto& n : EnumNames<E>())
        if (n.value == static_cast<int32_t>(value)) return n.name;
    return {};
}

template <class E>
bool IsDefined(int32_t value) {
    for (auto& n : EnumNames<E>())
        if (n.value == value) return true;
    return false;
}

// A value name, or names joined by commas (their values combined, as the file format allows);
// nothing when a name is unknown or the combination is not a value of the enumeration.
template <class E>
std::optional<E> ParseEnumName(std::string_view text) {
    int32_t combined = 0;
    bool any = false;
    while (true) {
        size_t comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
        bool found = false;
        for (auto& n : EnumNames<E>())
            if (n.name == part) {
                combined |= n.value;
                found = true;
                break;
            }
        if (!found) return std::nullopt;
        any = true;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (!any || !IsDefined<E>(combined)) return std::nullopt;
    return static_cast<E>(combined);
}

}  // namespace board
