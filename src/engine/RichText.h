// The rich-text subset of the game's texts: <color=#rrggbb>, <color=#rrggbbaa>, <color=red>
// (a few named colours) and <size=N>, nested and closed by </color> and </size>. Parsing is
// pure so the label drawing and the tests share it; anything that is not one of these tags
// (an unknown tag, a bad value, a closing tag with nothing open) stays in the text as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace eng::rich {

// A stretch of text in one style. A run without its own colour takes the label's colour, so
// fading or recolouring a label needs no new parse.
struct Run {
    std::string text;
    std::optional<Color> color;  // from a <color> tag; its alpha is multiplied by the label's
    float size = 0;              // in the label's units: the label's font size or a <size> tag

    bool operator==(const Run&) const = default;
};

// Splits `text` into runs; `baseSize` is the label's font size. Adjacent runs of one style
// are merged and empty runs dropped.
std::vector<Run> Parse(std::string_view text, float baseSize);

// "red", "green", "blue", "yellow", "white", "black", "orange", ... (case-insensitive), or
// "#rrggbb" / "#rrggbbaa".
std::optional<Color> ParseColor(std::string_view value);

}  // namespace eng::rich
