// The revive's points: set in the tuning record apart from star3 (a level's step from level
// 21 on), small enough that a revive helps without winning a level by itself, shown on the
// failure dialog and added by the revive.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/GameConfiguration.h"
#include "engine/Resources.h"
#include "support/LevelRunner.h"
#include "support/TestWorld.h"

namespace {

using testing_support::LevelRunner;

TEST(ReviveTuning, TheShippedReviveIsLessThanALevelOfTheFirstBand) {
    testing_support::TestWorld w;
    auto c = board::GameConfiguration::Load("game_configuration");
    ASSERT_TRUE(c);
    EXPECT_GT(c->reviveScore, 0) << "set in the record, not taken from star3";
    EXPECT_LT(c->ReviveBonus(), c->star1) << "a revive alone must not cover a whole level's target";
    EXPECT_GT(c->ReviveBonus(), 0);
}

TEST(ReviveTuning, ARecordWithoutItRevivesByStar3) {
    testing_support::TestWorld w;
    auto text = w.Engine().resources.LoadText("game_configuration");
    ASSERT_TRUE(text);
    auto j = nlohmann::json::parse(*text);
    j.erase("reviveScore");
    auto old = board::GameConfiguration::Parse(j.dump(), "old record");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->ReviveBonus(), old->star3);
    j["reviveScore"] = 1234;
    EXPECT_EQ(board::GameConfiguration::Parse(j.dump(), "new record")->ReviveBonus(), 1234);
}

TEST(ReviveTuning, TheFailureDialogOffersTheRevivesPointsAndTheReviveAddsThem) {
    LevelRunner r;
    const int bonus = board::GameConfiguration::Load("game_configuration")->ReviveBonus();
    // Level 3 from a total of 300; the only group is the top row: lost with the revive offered.
    r.Prefs({{"GameScore", 300}, {"next_level", 3}});
    r.Run({{"cmd", "start"}});
    auto rows = testing_support::Checkerboard();
    rows[0] = "1111111111";
    r.Run({{"cmd", "board"}, {"rows", rows}});
    r.Run({{"cmd", "tap"}, {"x", 0}, {"y", 0}});
    r.Advance(5);
    auto s = r.State();
    auto failed = LevelRunner::Popup(s, "Popups/FailedPopup");
    ASSERT_FALSE(failed.is_null()) << s["popups"].dump();
    ASSERT_TRUE(failed["reviveShown"]);
    EXPECT_EQ(failed["extra"], "额外+" + std::to_string(bonus) + "分");
    const int score = s["score"];
    r.Run({{"cmd", "press"}, {"popup", "Popups/FailedPopup"}, {"button", "btnRevive"}});
    r.Advance(0.1);
    EXPECT_EQ(r.State()["score"].get<int>(), score + bonus);
}

}  // namespace
