// The lucky box: the free one-draws (three a day, 0.05 yuan each into the pot), the ten-draw after
// its video (five coin cards and five yuan cards, claimed once), the split of its amounts, and the
// countdown to the end of the player's first 14 days.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "features/LuckyBoxUI.h"
#include "support/DailyRunner.h"

namespace {

using features::LuckyBoxUI;
using nlohmann::json;
using testing_support::DailyRunner;
using testing_support::WorkbookDir;

constexpr const char* kBox = "Popups/LuckyBoxUI";

// Coins are divided by five and the remainder goes one coin at a time to the last parts: 103 gives
// 20 each with 3 over, so the last three get 21. The yuan shares run from largest to smallest and
// add up to 1.
TEST(LuckyBox, TheTenDrawsAmountsSplitIntoFiveParts) {
    struct Case {
        int gold;
        std::vector<int> parts;
    };
    for (auto& c : {Case{4, {0, 1, 1, 1, 1}}, Case{103, {20, 20, 21, 21, 21}}, Case{0, {0, 0, 0, 0, 0}}})
        EXPECT_EQ(LuckyBoxUI::SplitGold(c.gold), c.parts) << c.gold;
    auto rmb = LuckyBoxUI::SplitRmb(1);
    const float shares[] = {0.4f, 0.25f, 0.15f, 0.15f, 0.05f};
    ASSERT_EQ(rmb.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(rmb[i], shares[i]);
}

// Three draws of 0.05 make 0.15. The pot is compared with a small tolerance because the sum is
// built in floating point, while its label must read exactly 0.15.
TEST(LuckyBox, ThreeOneDrawsFillThePotBy015AndTheFourthIsRefused) {
    DailyRunner r;
    r.Open(kBox);
    for (int i = 0; i < 3; ++i) {
        r.Run({{"cmd", "draw"}, {"kind", "one"}});
        auto box = r.Dialog(kBox);
        EXPECT_EQ(box["commonAdd"], "0.05<size=88>元</size>");
        // A second press of the card puts it away and pays nothing more.
        r.Click("Popups/LuckyBoxUI/common/btnOnGetOne");
    }
    auto s = r.State();
    EXPECT_NEAR(s["daily"]["pot"].get<double>(), 0.15, 1e-5);
    EXPECT_EQ(s["daily"]["oneDrawsLeft"], 0);
    auto box = DailyRunner::Popup(s, kBox);
    EXPECT_EQ(box["pot"], "0.15元");
    EXPECT_EQ(box["one"], "今日剩余<color=#ffe351>0</color>次");
    EXPECT_EQ(box["common"], false);

    r.Run({{"cmd", "draw"}, {"kind", "one"}});
    s = r.State();
    EXPECT_TRUE(DailyRunner::Shown(s, "今日次数已用完，请明天再来"));
    EXPECT_NEAR(s["daily"]["pot"].get<double>(), 0.15, 1e-5);
    // The refused draw must not bring up a card either.
    EXPECT_EQ(DailyRunner::Popup(s, kBox)["common"], false);
}

// A new player has made no ten-draws, fewer than the 3 and 6 in the sheet's rows. The first row's
// 0.4 yuan applies, not the second row's 0.2.
TEST(LuckyBox, ATenDrawBelowEveryRowPaysTheFirstRowsYuanAndItsCoinsOnce) {
    WorkbookDir book;
    book.Sheet("LuckyBoxConfig",
               json::array({{{"id", 1}, {"time", 3}, {"rmb", 0.4}}, {{"id", 2}, {"time", 6}, {"rmb", 0.2}}}));
    DailyRunner r(&book);
    r.Open(kBox);
    const int before = r.Coins();
    r.Run({{"cmd", "draw"}, {"kind", "ten"}});
    r.Advance(1);  // the video; the cards start turning
    auto box = r.Dialog(kBox);
    ASSERT_EQ(box["advanced"], true);
    EXPECT_FLOAT_EQ(box["addRmb"].get<float>(), 0.4f);
    // Claiming is not offered while the cards are still turning; the complete button finishes them
    // at once and brings up the claim.
    EXPECT_EQ(box["claimShown"], false);
    r.Click("Popups/LuckyBoxUI/advanced/btnComplete");
    box = r.Dialog(kBox);
    // Coin cards and yuan cards alternate, a coin card first; the yuan go from the smallest share.
    const int gold = box["addGold"];
    auto parts = LuckyBoxUI::SplitGold(gold);
    // The row's 0.4 yuan times the shares in reverse order: 0.05 gives 0.02, 0.15 gives 0.06
    // twice, 0.25 gives 0.1 and 0.4 gives 0.16.
    const char* yuan[] = {"0.02元", "0.06元", "0.06元", "0.1元", "0.16元"};
    for (int i = 0; i < LuckyBoxUI::kCards; ++i) {
        // Halving the card number gives the place within its own kind: card 2 is coin part 1, and
        // card 3 is yuan part 1.
        std::string expected =
            i % 2 ? std::string(yuan[i / 2]) : std::string("X").append(std::to_string(parts[i / 2]));
        EXPECT_EQ(box["cards"][i], expected) << i;
    }
    EXPECT_EQ(box["claimShown"], true);
    EXPECT_EQ(r.State()["daily"]["tenDrawsLeft"], 5) << "the day's draw is taken only by the claim";

    r.Click("Popups/LuckyBoxUI/advanced/btnGet");
    auto s = r.State();
    EXPECT_EQ(r.Coins(), before + gold);
    EXPECT_NEAR(s["daily"]["pot"].get<double>(), 0.4, 1e-5);
    EXPECT_EQ(s["daily"]["tenDrawsLeft"], 4);
    EXPECT_EQ(s["daily"]["tenDraws"], 1);
    EXPECT_EQ(DailyRunner::Popup(s, kBox)["advanced"], false);
    // The claim button went away with the cards, so a second press is refused and the coins stay
    // as they were.
    r.Refused({{"cmd", "click"}, {"path", "Popups/LuckyBoxUI/advanced/btnGet"}});
    EXPECT_EQ(r.Coins(), before + gold);
    auto task = r.Run({{"cmd", "prefs"}, {"get", {"TodayAdvancedBox"}}})["values"]["TodayAdvancedBox"];
    EXPECT_EQ(task, 1);
}

// The first draw's video is closed early, so no cards appear. The second one completes, but the
// box is closed before the claim, so neither coins nor pot change.
TEST(LuckyBox, ATenDrawPaysNothingWithoutItsVideoAndLosesItsAmountsWhenLeftUnclaimed) {
    DailyRunner r;
    r.Run({{"cmd", "host"}, {"rewarded", "close"}});
    r.Open(kBox);
    const int before = r.Coins();
    r.Run({{"cmd", "draw"}, {"kind", "ten"}});
    r.Advance(1);
    EXPECT_EQ(r.Dialog(kBox)["advanced"], false);
    EXPECT_EQ(r.Run({{"cmd", "prefs"}, {"get", {"TodayAdvancedBox"}}})["values"]["TodayAdvancedBox"], 0);

    r.Run({{"cmd", "host"}, {"rewarded", "complete"}});
    r.Run({{"cmd", "draw"}, {"kind", "ten"}});
    r.Advance(1);
    EXPECT_EQ(r.Dialog(kBox)["advanced"], true);
    r.Click("Popups/LuckyBoxUI/btnClose");
    auto s = r.State();
    EXPECT_EQ(r.Coins(), before);
    EXPECT_EQ(s["daily"]["pot"], 0.0);
    EXPECT_EQ(s["daily"]["tenDrawsLeft"], 5);
    // The task's counter rises with the completed video, not with the claim: it is 1 here although
    // all five ten-draws are still left.
    EXPECT_EQ(r.Run({{"cmd", "prefs"}, {"get", {"TodayAdvancedBox"}}})["values"]["TodayAdvancedBox"], 1);
}

// The start date is stored before the box opens, and the label is read at opening and one second
// later. A running countdown loses one second, with minutes and seconds padded to two digits. The
// other two starts plus 14 days fall on 12/15 and 12/23, both past, so their label must not
// change.
TEST(LuckyBox, TheCountdownRunsMinutesAndSecondsAndAnEndedOneStopsAtOnce) {
    struct Case {
        const char* firstStart;
        std::vector<std::string> labels;  // at opening, then one second later
    };
    const Case cases[] = {
        // 14 days after 2026/12/10 22:01:05 is 13 hours 1 minute 5 seconds after 12/24 09:00.
        {"2026/12/10 22:01:05",
         {"抽奖时间剩余<color=#ffe351>0天13小时01分05秒</color>",
          "抽奖时间剩余<color=#ffe351>0天13小时01分04秒</color>"}},
        {"2026/12/01 09:00:00", {"抽奖活动已结束", "抽奖活动已结束"}},
        {"2026/12/09 08:30:10", {"抽奖活动已结束", "抽奖活动已结束"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.firstStart);
        DailyRunner r;
        r.Prefs({{"FristDataTime", c.firstStart}});
        r.Open(kBox);
        EXPECT_EQ(r.Dialog(kBox)["time"], c.labels[0]);
        r.Advance(1);
        EXPECT_EQ(r.Dialog(kBox)["time"], c.labels[1]);
    }
}

}  // namespace
