/*
 * Lays the help texts out as one column whose height follows from the number of sections and
 * lines. The constructor adds up the height first, sizes the frame from it, then walks down from
 * the top placing headings and lines. Start wires the button that closes the popup.
 */
#include "ui/HelpPopup.h"

#include "engine/Resources.h"
#include "ui/PopupKit.h"

namespace ui {

REDTILE_PREFAB("Popups/HelpPopup", HelpPopup);

const std::vector<HelpSection>& HelpSections() {
    static const std::vector<HelpSection> sections{
        {"怎么玩",
         {"点击两个或更多相连的同色方块就能消除，一次消得越多，得分越高。",
          "没有能消的方块时本关结束：剩下的方块越少，奖励分越多。",
          "总分达到目标分数就过关，分数会带到下一关；没过关可以看视频复活。",
          "道具：炸弹炸掉一片方块，换色给方块换颜色，重置把方块重新打乱。"}},
        {"红包",
         {"过关、气泡、飞来的宝箱里都有红包，点开就能领金币。", "10000金币就是1元，攒得越多，离提现越近。"}},
        {"提现", {"金币满0.3元就能提现，每档每天有提现次数，第二天恢复。", "现金红包攒满200元即可提现。"}},
    };
    return sections;
}

namespace {
constexpr float kWidth = 940;
constexpr float kTextWidth = 800;
// A line of 36-unit text takes two rows at most in the text width.
constexpr float kLineHeight = 104;
constexpr float kHeadingHeight = 76;
}  // namespace

HelpPopup::HelpPopup() {
    const auto& sections = HelpSections();
    float body = 0;
    // The sum must use the same steps as the loop below: three headings and eight lines give 228 +
    // 832 = 1060, so a height of 1420.
    for (const auto& s : sections) body += kHeadingHeight + kLineHeight * float(s.lines.size());
    const float height = body + 360;
    AddDialogFrame(*this, {kWidth, height}, "玩法说明");

    const auto red = eng::Color::Hex(0xd8382c);
    float y = height / 2 - 170;
    int n = 0;
    for (const auto& s : sections) {
        auto h = AddLabel(*this, "txtHeading" + std::to_string(n), s.heading, {0, y - kHeadingHeight / 2}, 42,
                          {kTextWidth + 40, kHeadingHeight}, red);
        h->align = eng::TextAlign::Left;
        h->bold = true;
        y -= kHeadingHeight;
        int i = 0;
        for (const auto& line : s.lines) {
            auto l = AddLabel(*this, "txtLine" + std::to_string(n) + "_" + std::to_string(i++), line,
                              {20, y - kLineHeight / 2}, 36, {kTextWidth, kLineHeight});
            l->align = eng::TextAlign::Left;
            y -= kLineHeight;
        }
        ++n;
    }
    // The column ends 190 above the bottom edge, so the button's centre sits 80 below it however
    // long the texts are.
    AddButton(*this, "btnOk", "知道了", {0, -height / 2 + 110});
}

void HelpPopup::Start() {
    FindAs<eng::Button>("btnOk")->onClick.Add([this] { Close(); });
    Popup::Start();
}

}  // namespace ui
