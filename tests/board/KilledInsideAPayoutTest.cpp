// The level screen's payouts when the game is killed in the middle of them, on a save file: the
// flying box's coins and the day's count of boxes (a daily task reads it) land together, and a
// star box opened but never collected opens again at the next start instead of being lost. The
// kill is real: a child process plays on the file and dies (at its n-th commit, or with the box's
// dialog up); the parent reads what the file holds, or starts the game again on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "platform/Database.h"
#include "platform/PrefsStore.h"
#include "platform/RecordStore.h"
#include "support/EconomyWorld.h"
#include "support/KillAtCommit.h"
#include "support/LevelRunner.h"

namespace {

using nlohmann::json;
using testing_support::CountCommits;
using testing_support::EconomyOptions;
using testing_support::InChild;
using testing_support::kKilledAtCommit;
using testing_support::LevelRunner;
using testing_support::TempDir;

constexpr const char* kBox = "Popups/PropBoxPopup";

// Plays `pay` on a game over `data` after its level start (dying at its killAt-th commit);
// answers the commits it made.
int Play(const TempDir& data, const std::function<void(LevelRunner&)>& pay, int killAt = 0) {
    LevelRunner r(EconomyOptions(nullptr, &data));
    r.Run({{"cmd", "host"}, {"rewarded", "complete"}, {"interstitial", "close"}});
    r.Run({{"cmd", "start"}});
    return CountCommits(
        r.world.Db().Handle(), [&] { pay(r); }, killAt);
}

void ClaimFlyBox(LevelRunner& r) {
    r.Run({{"cmd", "click"}, {"path", "Pickups/FlyBox/btnClick"}});
    r.Advance(0.5);
    r.Run({{"cmd", "press"}, {"popup", "Popups/OpenRedPopup4"}, {"button", "btnOpen"}});
    r.Advance(1);
}

struct Paid {
    int boxes = 0, coins = 0;
};
Paid Read(const TempDir& data) {
    platform::Database db((data.Path() / "redtile.db").string());
    auto red = platform::RecordStore(db).Load("redDataKey");
    return {platform::PrefsStore(db).GetInt("TodayDanglingBox"), red ? (*red)["redIcon"].get<int>() : 0};
}

}  // namespace

TEST(KilledInsideAPayout, TheFlyingBoxsCoinsAndTheDaysCountOfBoxesLandTogether) {
    int commits = 0;
    {
        TempDir data;
        commits = Play(data, ClaimFlyBox);
        auto paid = Read(data);
        ASSERT_EQ(paid.boxes, 1) << "played whole, the box is counted";
        ASSERT_GT(paid.coins, 0) << "and paid";
    }
    ASSERT_GT(commits, 0);
    for (int kill = 1; kill <= commits; ++kill) {
        SCOPED_TRACE("killed at commit " + std::to_string(kill) + " of " + std::to_string(commits));
        TempDir data;
        ASSERT_EQ(InChild([&] { Play(data, ClaimFlyBox, kill); }), kKilledAtCommit)
            << "the game must die at that commit";
        auto paid = Read(data);
        EXPECT_EQ(paid.boxes == 1, paid.coins > 0) << "counted " << paid.boxes << ", coins " << paid.coins;
    }
}

TEST(KilledInsideAPayout, AStarBoxOpenedButNotCollectedOpensAgainAtTheNextStartAndPaysOnce) {
    TempDir data;
    json props;
    // The game dies with the box's dialog up, its props drawn and shown but not collected.
    ASSERT_EQ(InChild([&] {
                  LevelRunner r(EconomyOptions(nullptr, &data));
                  r.Prefs({{"CanOpenStarBoxs", 1}});
                  r.Run({{"cmd", "start"}});
                  r.Run({{"cmd", "click"}, {"path", "btnStarBox"}});
                  r.Advance(0.1);
                  if (LevelRunner::Popup(r.State(), kBox) == nullptr) _exit(4);
                  _exit(5);
              }),
              5)
        << "the box's dialog must have been up";
    {
        LevelRunner r(EconomyOptions(nullptr, &data));
        r.Run({{"cmd", "start"}});
        r.Advance(0.1);
        auto s = r.State();
        auto box = LevelRunner::Popup(s, kBox);
        ASSERT_NE(box, nullptr) << "the box the player opened is there again";
        EXPECT_EQ(box["type"], "starlight");
        EXPECT_EQ(s["boxes"]["starlight"]["opened"], 1) << "still the one box";
        EXPECT_EQ(s["boxes"]["starlight"]["ready"], false);
        props = s["boxes"]["props"];
        r.Advance(3);
        r.Run({{"cmd", "press"}, {"popup", kBox}, {"button", "btnNo"}});
        auto after = r.State()["boxes"]["props"];
        int got = 0;
        for (auto* kind : {"Boom", "Color", "Reset"}) got += after[kind].get<int>() - props[kind].get<int>();
        EXPECT_EQ(got, box["colorNum"].get<int>() + box["resetNum"].get<int>() + box["boomNum"].get<int>());
        EXPECT_GT(got, 0);
    }
    LevelRunner r(EconomyOptions(nullptr, &data));
    r.Run({{"cmd", "start"}});
    r.Advance(0.1);
    EXPECT_EQ(LevelRunner::Popup(r.State(), kBox), nullptr) << "once collected, it is gone";
}
