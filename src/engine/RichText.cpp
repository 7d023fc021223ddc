#include "engine/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <utility>

namespace eng::rich {
namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgb;
};

// The names the texts' markup is written with, with the values the original tool chain gives
// them (so "green" is the darker web green, "lime" the bright one).
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<float> ParseSize(std::string_view v) {
    v = Unquote(v);
    if (v.empty()) return std::nullopt;
    float value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc() || end != v.data() + v.size() || !(value > 0) || value > 1000) return std::nullopt;
    return value;
}

// Style stacks: a closing tag ends the innermost open tag of its own kind.
struct Styles {
    std::vector<Color> colors;
    std::vector<float> sizes;
};

void Append(std::vector<Run>& runs, std::string_view text, const Styles& st, float baseSize) {
    if (text.empty()) return;
    std::optional<Color> color;
    if (!st.colors.empty()) color = st.colors.back();
    float size = st.sizes.empty() ? baseSize : st.sizes.back();
    if (!runs.empty() && runs.back().color == color && runs.back().size == size) {
        runs.back().text.append(text);
        return;
    }
    runs.push_back({std::string(text), color, size});
}

// Applies the tag `tag` (the text between '<' and '>') when it is one we know; false leaves it
// to be shown as written.
bool ApplyTag(std::string_view tag, Styles& st) {
    if (tag == "/color") {
        if (st.colors.empty()) return false;
        st.colors.pop_back();
        return true;
    }
    if (tag == "/size") {
        if (st.sizes.empty()) return false;
        st.sizes.pop_back();
        return true;
    }
    auto eq = tag.find('=');
    if (eq == std::string_view::npos) return false;
    std::string_view name = tag.substr(0, eq), value = tag.substr(eq + 1);
    if (name == "color") {
        auto c = ParseColor(Unquote(value));
        if (!c) return false;
        st.colors.push_back(*c);
        return true;
    }
    if (name == "size") {
        auto s = ParseSize(value);
        if (!s) return false;
        st.sizes.push_back(*s);
        return true;
    }
    return false;
}

}  // namespace

std::optional<Color> ParseColor(std::string_view v) {
    if (!v.empty() && v.front() == '#') {
        std::string_view hex = v.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        uint32_t value = 0;
        auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        if (ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
        if (hex.size() == 6) return Color::Hex(value);
        return Color::Hex(value >> 8, (value & 0xff) / 255.f);
    }
    for (auto& n : kNamedColors)
        if (EqualsIgnoreCase(n.name, v)) return Color::Hex(n.rgb);
    return std::nullopt;
}

std::vector<Run> Parse(std::string_view text, float baseSize) {
    std::vector<Run> runs;
    Styles st;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('<', i);
        if (open == std::string_view::npos) break;
        size_t close = text.find('>', open + 1);
        if (close == std::string_view::npos) break;
        // "<a <color=red>" : the tag is the last '<' before the '>'.
        size_t inner = text.rfind('<', close);
        Append(runs, text.substr(i, inner - i), st, baseSize);
        std::string_view tag = text.substr(inner + 1, close - inner - 1);
        // The text before a tag is in the old style, so the tag applies only after appending.
        if (!ApplyTag(tag, st)) Append(runs, text.substr(inner, close - inner + 1), st, baseSize);
        i = close + 1;
    }
    Append(runs, text.substr(std::min(i, text.size())), st, baseSize);
    return runs;
}

}  // namespace eng::rich
