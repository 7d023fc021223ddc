// The markup of the game's texts: what each piece of text looks like after parsing.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/RichText.h"

namespace eng::rich {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in Run's own namespace;
// elsewhere a failed comparison would not use it to print the runs.
void PrintTo(const Run& r, std::ostream* os) {
    *os << "{\"" << r.text << "\", ";
    // No colour is a state of its own, printed in words so that it can't be mistaken for a tag
    // that set a colour.
    if (r.color)
        *os << "rgba(" << r.color->r << "," << r.color->g << "," << r.color->b << "," << r.color->a << ")";
    else
        *os << "label colour";
    *os << ", size " << r.size << "}";
}
}  // namespace eng::rich

namespace {

using eng::Color;
using eng::rich::Run;

// Differs from the sizes in the tags below (30, 36, 48), so a size tag that had no effect would
// fail its case.
constexpr float kBase = 40;
const Color kRed = Color::Hex(0xff0000);

struct Case {
    const char* name;
    const char* text;
    // In text order. An empty colour means no colour tag is in force there; no runs at all is what
    // empty text gives.
    std::vector<Run> expected;
};

// A rejected opening tag leaves its closing tag as text too, all in one run:
// "<color=pink>x</color>" comes back whole. In "#ff000080" the last two digits are the alpha, 0x80
// = 128, hence 128 / 255.
const Case kCases[] = {
    {"plain", "剩余8个方块", {{"剩余8个方块", {}, kBase}}},
    {"empty", "", {}},
    {"named colour",
     "点击领取<color=red>现金</color>红包！",
     {{"点击领取", {}, kBase}, {"现金", kRed, kBase}, {"红包！", {}, kBase}}},
    {"hex colour",
     "当前等级：<color=#ffde6b>3</color>",
     {{"当前等级：", {}, kBase}, {"3", Color::Hex(0xffde6b), kBase}}},
    {"hex with alpha", "<color=#ff000080>a</color>", {{"a", Color::Hex(0xff0000, 128 / 255.f), kBase}}},
    {"size", "88.8<size=48>元</size>", {{"88.8", {}, kBase}, {"元", {}, 48}}},
    {"colour inside size, closed in reverse",
     "<size=36><color=#f24040>5元</color></size> 提现进度",
     {{"5元", Color::Hex(0xf24040), 36}, {" 提现进度", {}, kBase}}},
    {"size inside colour",
     "明日<color=red><size=30>2元</size></color>",
     {{"明日", {}, kBase}, {"2元", kRed, 30}}},
    {"nested colours: the inner one ends first",
     "<color=red>a<color=blue>b</color>c</color>d",
     {{"a", kRed, kBase}, {"b", Color::Hex(0x0000ff), kBase}, {"c", kRed, kBase}, {"d", {}, kBase}}},
    {"names ignore case and quotes",
     "<color=\"Yellow\">y</color><color='orange'>o</color>",
     {{"y", Color::Hex(0xffff00), kBase}, {"o", Color::Hex(0xffa500), kBase}}},
    {"unclosed tag styles the rest", "<color=green>go", {{"go", Color::Hex(0x008000), kBase}}},
    {"unknown tag shown as written", "<b>粗</b>", {{"<b>粗</b>", {}, kBase}}},
    {"unknown colour shown as written", "<color=pink>x</color>", {{"<color=pink>x</color>", {}, kBase}}},
    {"bad size shown as written", "<size=big>x</size>", {{"<size=big>x</size>", {}, kBase}}},
    {"closing with nothing open shown as written", "a</color>b", {{"a</color>b", {}, kBase}}},
    {"lone angle brackets stay", "1 < 2 > 0", {{"1 < 2 > 0", {}, kBase}}},
    {"a tag after a stray '<'", "a<<color=red>b</color>", {{"a<", {}, kBase}, {"b", kRed, kBase}}},
    {"unterminated tag stays", "x<color=red", {{"x<color=red", {}, kBase}}},
    {"empty runs dropped", "<color=red></color>x", {{"x", {}, kBase}}},
};

TEST(RichText, ParsesTheMarkupOfTheGameTexts) {
    for (const auto& c : kCases) {
        // Adds the case's name to a failure, as all cases share the one assertion below.
        SCOPED_TRACE(c.name);
        // Whole lists are compared, so a missing, extra or needlessly split run fails too. EXPECT
        // lets the remaining cases run after a failure.
        EXPECT_EQ(eng::rich::Parse(c.text, kBase), c.expected) << c.text;
    }
}

}  // namespace
