// The lottery wheel and the phone-fragment week: the weighted draw, the day's limit of spins
// (checked before the video, counted when the wheel stops), a spin that pays through the result
// dialog once the 5-second turn ends on the drawn segment, and the fragment sign-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "features/Lottery.h"
#include "features/LottryPopup.h"
#include "support/DailyRunner.h"

namespace {

using features::Lottery;
using nlohmann::json;
using testing_support::DailyRunner;

constexpr const char* kWheel = "Popups/LottryPopup";

// Matches the placement name anywhere inside a host call, and looks only at the calls contained in
// the given state.
bool AskedForVideo(const json& state, const std::string& placement) {
    auto& calls = state["hostCalls"];
    return std::any_of(calls.begin(), calls.end(), [&](const json& c) {
        return c.get<std::string>().find(placement) != std::string::npos;
    });
}

// The draw stops at the first row whose running total reaches it. For weights 0, 0, 5 the totals
// are 0, 0, 5: a draw of 0 stops at row 1, and draws 1 to 4 pass on to row 3. Row 2 has the same
// total as row 1 and is never reached. An empty table gives 0.
TEST(Lottery, TheDrawWalksTheRunningTotalSoAWeightZeroFirstRowCanWin) {
    testing_support::TestWorld world;  // the game's random numbers
    const Lottery::Weights weights = {{1, 0}, {2, 0}, {3, 5}};
    EXPECT_EQ(Lottery::Pick(weights, 0), 1);
    for (int a = 1; a <= 4; ++a) EXPECT_EQ(Lottery::Pick(weights, a), 3) << a;
    EXPECT_EQ(Lottery::Pick({}, 0), 0);
    EXPECT_EQ(Lottery::GetRewardID_Int({}), 0);
    EXPECT_EQ(Lottery::Pick({{4, 2}, {5, 3}}, 2), 4) << "a total equal to the draw wins";
    // A broken table: weights that sum to 0 or below still stop the wheel on a sector.
    EXPECT_EQ(Lottery::GetRewardID_Int({{1, 0}, {2, 0}}), 1);
    EXPECT_EQ(Lottery::Pick({{1, -5}, {2, 3}}, 0), 1) << "a negative weight counts as 0";
    // With -5 taken as 0 the totals are 0 and 3, so a draw of 3 lands on the second row.
    EXPECT_EQ(Lottery::Pick({{1, -5}, {2, 3}}, 3), 2);
    EXPECT_EQ(Lottery::GetRewardID_Int({{1, -5}, {2, -3}}), 1);
    // Repeated because the draw is random. Two weights of INT_MAX add up to more than an int
    // holds, and a result of 0 would mean that no row was found.
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(Lottery::GetRewardID_Int({{1, INT_MAX}, {2, INT_MAX}}), 0)
            << "a sum past int draws in range";
}

TEST(Lottery, TheLastSpinOfTheDayTurnsFiveSecondsPaysOnceAndTheNextIsRefused) {
    DailyRunner r;
    // The day allows 20 spins, so 19 used leaves one.
    r.Prefs({{"DayLotteryTime", 19}});
    r.Open(kWheel);
    EXPECT_EQ(r.Dialog(kWheel)["left"], "今日剩余次数：1");
    const int before = r.Coins();
    r.Run({{"cmd", "spin"}});
    r.Advance(2.5);  // the video, then half the turn
    auto mid = r.Dialog(kWheel);
    ASSERT_EQ(mid["spinning"], true);
    // The sector is already drawn while the wheel turns, so the final angle can be worked out from
    // it in mid-turn.
    const float stop = features::LottryPopup::StopAngle(mid["drawn"]);
    EXPECT_GT(mid["rotation"].get<float>(), stop * 0.6f)
        << "eases out: most of the turn is done by half time";
    EXPECT_LT(mid["rotation"].get<float>(), stop);
    r.Refused({{"cmd", "click"}, {"path", "Popups/LottryPopup/btnClose"}});
    r.Refused({{"cmd", "spin"}});
    EXPECT_EQ(r.Coins(), before) << "nothing is paid before the wheel stops";

    // Brings the time to 5.5 seconds in all, enough for the video and the full five-second turn.
    r.Advance(3);
    auto s = r.State();
    auto wheel = DailyRunner::Popup(s, kWheel);
    EXPECT_EQ(wheel["spinning"], false);
    // Compared exactly: the turn must finish on the stop angle itself, not near it.
    EXPECT_EQ(wheel["rotation"], stop);
    EXPECT_EQ(wheel["left"], "今日剩余次数：0");
    auto result = DailyRunner::Popup(s, "Popups/RedTwoPopup");
    ASSERT_FALSE(result.is_null());
    EXPECT_EQ(r.Coins(), before + result["reward"].get<int>());
    EXPECT_EQ(s["daily"]["spinsLeft"], 0);
    // The spins made today are counted apart from the daily limit: this is 1, although the limit
    // started from 19.
    EXPECT_EQ(s["daily"]["spinsToday"], 1);

    r.Click("Popups/RedTwoPopup/btnClose2");
    // Read and dropped, so that what was reported before the next spin stays out of the check that
    // no video was asked for.
    r.State();
    r.Run({{"cmd", "spin"}});
    r.Advance(1);
    s = r.State();
    EXPECT_TRUE(DailyRunner::Shown(s, "次数不足，请明日再来。"));
    EXPECT_FALSE(AskedForVideo(s, "lottery_video")) << "the limit is checked before the video";
    EXPECT_EQ(DailyRunner::Popup(s, kWheel)["spinning"], false);
}

TEST(Lottery, AVideoThatDoesNotCompleteStartsNoSpinAndUsesNone) {
    for (const char* video : {"close", "fail"}) {
        SCOPED_TRACE(video);
        DailyRunner r;
        r.Run({{"cmd", "host"}, {"rewarded", video}});
        r.Open(kWheel);
        r.Run({{"cmd", "spin"}});
        // Longer than the five-second turn, so a spin started by mistake would have stopped, paid
        // and been counted by now.
        r.Advance(7);
        auto s = r.State();
        EXPECT_EQ(DailyRunner::Popup(s, kWheel)["spinning"], false);
        EXPECT_EQ(DailyRunner::Popup(s, "Popups/RedTwoPopup"), nullptr);
        EXPECT_EQ(s["daily"]["spinsLeft"], 20);
        EXPECT_EQ(s["daily"]["spinsToday"], 0);
    }
}

// Starts at six sign-ins and 45 fragments, the last one signed yesterday. The seventh adds 20,
// making 65, and later presses must leave both numbers alone.
TEST(PhoneFragments, TheSeventhSignInGrantsTwentyForSixtyFiveAndTheWeekThenEnds) {
    DailyRunner r;
    r.Prefs({{"PhoneSiginTime", 6}, {"HaveDebris", 45}, {"PhoneDataTime", "2026/12/23 21:00:00"}});
    r.Open(kWheel);
    r.Click("Popups/LottryPopup/phone/btnSigin");
    r.Advance(1);
    auto s = r.State();
    EXPECT_EQ(s["daily"]["fragments"], 65);
    EXPECT_EQ(s["daily"]["fragmentSignins"], 7);
    EXPECT_TRUE(DailyRunner::Shown(s, "获得iphone12碎片x20"));

    // Both refusals apply now, signed today and week finished; the message about today comes
    // first.
    r.Click("Popups/LottryPopup/phone/btnSigin");
    EXPECT_TRUE(DailyRunner::Shown(r.State(), "今日已签到，请明日再来。"));

    // The next day there is no eighth fragment day: nothing to watch a video for.
    r.Prefs({{"PhoneDataTime", "2026/12/23 21:00:00"}});
    r.Click("Popups/LottryPopup/phone/btnSigin");
    r.Advance(1);
    s = r.State();
    EXPECT_TRUE(DailyRunner::Shown(s, "碎片已全部领取。"));
    EXPECT_FALSE(AskedForVideo(s, "zp_qd_video"));
    EXPECT_EQ(s["daily"]["fragments"], 65);
    EXPECT_EQ(s["daily"]["fragmentSignins"], 7);

    // With 65 fragments both buttons answer with their own message, and the one state read
    // afterwards must contain both.
    r.Click("Popups/LottryPopup/phone/btnTake");
    r.Click("Popups/LottryPopup/phone/btnPhone");
    s = r.State();
    EXPECT_TRUE(DailyRunner::Shown(s, "尚未集齐手机碎片。") && DailyRunner::Shown(s, "手机碎片不足。"));
}

}  // namespace
