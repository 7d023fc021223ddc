// The time-limited activity through the runner, over server days: applied for late on one day,
// still waiting that day, collectable on the next after its video, then the second stage, and
// the HUD's activity button gone once both are taken.
#include <gtest/gtest.h>

#include "net/GameClock2.h"
#include "support/LevelRunner.h"
#include "util/DateTime.h"

namespace {

using nlohmann::json;
using testing_support::LevelRunner;

constexpr const char* kActivity = "Popups/ActivityPopup";

// Sets the server clock (it does not follow the game time in tests).
void ServerTime(const char* text) {
    auto when = util::DateTime::Parse(text);
    // A text that does not parse ends only this helper: the calling test goes on with the clock
    // unchanged, and the failure names the text.
    ASSERT_TRUE(when) << text;
    net::GameClock2::GameClock().SetNow(when->ToUnixMsLocal());
}

// Opens the dialog, checks its step against the activity's state, closes it again and returns the
// dialog as it was while open. Since it leaves nothing open, a test that wants to press a button
// has to open the dialog itself.
json Shown(LevelRunner& r) {
    r.Run({{"cmd", "open"}, {"path", kActivity}});
    auto popup = LevelRunner::Popup(r.State(), kActivity);
    EXPECT_EQ(popup["step"], r.State()["activity"]["step"]) << "the dialog and the state agree";
    r.Run({{"cmd", "press"}, {"popup", kActivity}, {"button", "btnClose"}});
    r.Advance(0.6);  // shrinks into the HUD's button, then closes
    EXPECT_EQ(LevelRunner::Popup(r.State(), kActivity), nullptr);
    return popup;
}

float Rmb(LevelRunner& r) {
    return r.Run({{"cmd", "wallet"}})["rmb"].get<float>();
}

// Walks both stages with one runner, moving only the server clock between the steps. The wallet is
// compared with its amount before the first collection, so other money in it does not matter.
TEST(Activity, AppliedLateOnOneServerDayIsCollectedOnTheNext) {
    LevelRunner r;
    r.Run({{"cmd", "host"}, {"rewarded", "complete"}});
    ServerTime("2026/12/24 23:59:00");
    r.Run({{"cmd", "start"}});

    auto first = Shown(r);
    EXPECT_EQ(first["stage"], 1);
    EXPECT_EQ(first["button"], "btnApply");
    EXPECT_EQ(first["hongbao"], "1元");
    EXPECT_EQ(first["hint"], "明日登陆即可直接领取<color=red><size=30>1元</size></color>");

    r.Run({{"cmd", "open"}, {"path", kActivity}});
    r.Run({{"cmd", "press"}, {"popup", kActivity}, {"button", "btnApply"}});
    auto applied = LevelRunner::Popup(r.State(), kActivity);
    EXPECT_EQ(applied["button"], "btnApplyed");
    EXPECT_NE(applied["hint"], "") << "tells to come back tomorrow";
    r.Run({{"cmd", "press"}, {"popup", kActivity}, {"button", "btnClose"}});
    r.Advance(0.6);
    ServerTime("2026/12/24 23:59:59");
    EXPECT_EQ(Shown(r)["button"], "btnApplyed");

    // Two seconds after the last look, but past midnight: what counts is the change of calendar
    // day, not 24 hours gone by.
    ServerTime("2026/12/25 00:00:01");
    const float before = Rmb(r);
    r.Run({{"cmd", "open"}, {"path", kActivity}});
    auto collectable = LevelRunner::Popup(r.State(), kActivity);
    EXPECT_EQ(collectable["button"], "btnGet");
    EXPECT_EQ(collectable["hint"], "") << "the hint goes once it can be collected";
    r.Run({{"cmd", "press"}, {"popup", kActivity}, {"button", "btnGet"}});
    r.Advance(0.1);
    auto s = r.State();
    EXPECT_EQ(LevelRunner::Popup(s, kActivity)["stage"], 2) << "on to the second stage";
    EXPECT_EQ(LevelRunner::Popup(s, kActivity)["button"], "btnApply");
    EXPECT_EQ(LevelRunner::Popup(s, kActivity)["hongbao"], "2元");
    EXPECT_FLOAT_EQ(Rmb(r) - before, 1.f);
    // The flag is stored as well as the money paid, so the first stage counts as taken.
    EXPECT_EQ(r.Get("IsActivity1Get"), 1);

    // The second stage the same way, a day after its application.
    r.Run({{"cmd", "press"}, {"popup", kActivity}, {"button", "btnApply"}});
    // The dialog stayed open after the first collection, so the second stage was applied for
    // without opening it again, at 00:00:01 on the 25th; the 26th is therefore its first
    // collectable day.
    r.Run({{"cmd", "press"}, {"popup", kActivity}, {"button", "btnClose"}});
    r.Advance(0.6);
    ServerTime("2026/12/26 09:00:00");
    r.Run({{"cmd", "open"}, {"path", kActivity}});
    r.Run({{"cmd", "press"}, {"popup", kActivity}, {"button", "btnGet"}});
    r.Advance(0.1);
    s = r.State();
    EXPECT_EQ(LevelRunner::Popup(s, kActivity)["button"], "btnHaveGet");
    EXPECT_EQ(s["activity"]["step"], "done");
    // Both stages together, measured from before the first: 1 + 2 = 3 yuan.
    EXPECT_FLOAT_EQ(Rmb(r) - before, 3.f);
    for (auto& b : s["hud"]["buttons"])
        if (b["name"] == "btnXS") {
            EXPECT_EQ(b["visible"], false) << "nothing more to take";
        }
}

TEST(Activity, AVideoNotWatchedToTheEndPaysNothing) {
    LevelRunner r;
    r.Run({{"cmd", "host"}, {"rewarded", "close"}});
    r.Run({{"cmd", "start"}});
    // Writes yesterday as the first stage's application date instead of applying and waiting. It
    // is counted back from the clock's own time because this test sets none, so it holds whatever
    // time the clock has.
    r.Prefs({{"ActivityDataTime1", net::GameClock2::GameClock().NowTime().AddDays(-1).ToText()}});
    const float before = Rmb(r);
    r.Run({{"cmd", "open"}, {"path", kActivity}});
    r.Run({{"cmd", "press"}, {"popup", kActivity}, {"button", "btnGet"}});
    r.Advance(0.1);
    // The stage stays collectable after the broken-off video, with neither the money nor the flag
    // changed.
    EXPECT_EQ(LevelRunner::Popup(r.State(), kActivity)["button"], "btnGet");
    EXPECT_FLOAT_EQ(Rmb(r), before);
    EXPECT_EQ(r.Get("IsActivity1Get"), 0);
}

}  // namespace

TEST(Activity, AClockGoneBackToAnEarlierDayDoesNotMakeItCollectable) {
    LevelRunner r;
    ServerTime("2026/12/24 10:00:00");
    r.Run({{"cmd", "start"}});
    r.Run({{"cmd", "open"}, {"path", kActivity}});
    r.Run({{"cmd", "press"}, {"popup", kActivity}, {"button", "btnApply"}});
    r.Run({{"cmd", "press"}, {"popup", kActivity}, {"button", "btnClose"}});
    r.Advance(0.6);
    // One day before the application: a date that merely differs from the applied one must not be
    // enough, it has to be later.
    ServerTime("2026/12/23 10:00:00");
    EXPECT_EQ(Shown(r)["button"], "btnApplyed") << "it waits for the day after its application";
    // The step back did not lose the application of the 24th, so the 25th makes it collectable as
    // usual.
    ServerTime("2026/12/25 10:00:00");
    EXPECT_EQ(Shown(r)["button"], "btnGet");
}
