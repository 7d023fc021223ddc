// The application manager through the scenario runner: the interstitial schedule as the host
// answers it, the back key, and the awaken red envelope on coming back to the game.
#include <gtest/gtest.h>

#include <string>

#include "support/LevelRunner.h"

namespace {

using nlohmann::json;
using testing_support::LevelRunner;

int CallsOf(const json& state, const std::string& call) {
    int n = 0;
    for (auto& c : state["hostCalls"]) n += c == call ? 1 : 0;
    return n;
}

// The schedule is asked for 0.5 s after the manager wakes, one placement every 0.15 s.
void StartWithSchedule(LevelRunner& r, const json& schedule) {
    r.Run({{"cmd", "host"}, {"schedule", schedule}});
    r.Run({{"cmd", "start"}, {"wait", false}});
    r.Advance(3);
}

TEST(InterstitialSchedule, OneCharacterIntervalShowsEveryNthTime) {
    LevelRunner r;
    StartWithSchedule(r, {{"tx_half", "5"}});
    std::string answers;
    for (int i = 1; i <= 15; ++i)
        answers +=
            r.Run({{"cmd", "intad"}, {"key", "tx_half"}, {"level", i % 4}})["HaveIntAd"] == true ? 'y' : '.';
    EXPECT_EQ(answers, "....y....y....y");
}

TEST(InterstitialSchedule, ThreeCharactersGiveStartLevelAndInterval) {
    LevelRunner r;
    StartWithSchedule(r, {{"win_qt_half", "3:2"}, {"cash_hb_half", "12"}, {"box_hb_half", "a"}});
    auto at = [&](const std::string& key, int level) {
        return r.Run({{"cmd", "intad"}, {"key", key}, {"level", level}, {"ask", false}});
    };
    EXPECT_EQ(at("win_qt_half", 4)["IsIntAD"], 2);
    EXPECT_EQ(at("win_qt_half", 3)["IsIntAD"], -1) << "the start level itself is not past";
    EXPECT_EQ(at("win_qt_half", 3)["GetStartId"], 3);
    // Answers of another length or with a non-digit record nothing.
    EXPECT_EQ(at("cash_hb_half", 9)["IsIntAD"], -1);
    EXPECT_EQ(at("cash_hb_half", 9)["GetStartId"], -1);
    EXPECT_EQ(at("box_hb_half", 9)["IsIntAD"], -1);
}

TEST(InterstitialSchedule, PlacementOutsideTheScheduleNeverShowsAndAsksEachTime) {
    LevelRunner r;
    StartWithSchedule(r, {{"qd_half_int", "1"}});
    r.State();  // drop the calls so far
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.Run({{"cmd", "intad"}, {"key", "qd_half_int"}})["HaveIntAd"], false);
    r.Advance(0.1);
    EXPECT_EQ(CallsOf(r.State(), "GetExtraParams [\"qd_half_int\"]"), 3);
}

TEST(InterstitialSchedule, WithoutAnswersNothingShows) {
    LevelRunner r;
    StartWithSchedule(r, json::object());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.Run({{"cmd", "intad"}, {"key", "win_hb_half"}})["HaveIntAd"], false);
}

TEST(BackKey, PressedTwiceOpensTheExitPopupTwice) {
    LevelRunner r;
    r.Run({{"cmd", "start"}});
    r.State();
    r.Run({{"cmd", "key"}, {"key", "back"}});
    r.Run({{"cmd", "key"}, {"key", "back"}});
    auto s = r.State();
    int exits = 0;
    for (auto& p : s["popups"]) exits += p["path"] == "Popups/ExitPopup" ? 1 : 0;
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(CallsOf(s, "showIntAd [\"exit_game\"]"), 2);
}

TEST(AwakenRed, OfferedOnReturnUnlessAnAdvertWasInFront) {
    LevelRunner r;
    r.Run({{"cmd", "start"}});
    // The back key's interstitial stays in front, and the key marks an advert in front for a
    // second: coming back then offers nothing.
    r.Run({{"cmd", "host"}, {"interstitial", "none"}});
    r.Run({{"cmd", "key"}, {"key", "back"}});
    r.Run({{"cmd", "press"}, {"popup", "Popups/ExitPopup"}, {"button", "btnCancel"}});
    r.Run({{"cmd", "pause"}, {"paused", true}});
    r.Run({{"cmd", "pause"}, {"paused", false}});
    EXPECT_TRUE(LevelRunner::Popup(r.State(), "Popups/OpenRedPopup4").is_null());

    r.Advance(1.1);
    r.State();
    r.Run({{"cmd", "pause"}, {"paused", true}});
    r.Run({{"cmd", "pause"}, {"paused", false}});
    auto s = r.State();
    auto red = LevelRunner::Popup(s, "Popups/OpenRedPopup4");
    ASSERT_FALSE(red.is_null()) << s["popups"].dump();
    EXPECT_EQ(red["redType"], 6);
    EXPECT_EQ(red["adid"], "game_awaken_video");
    EXPECT_EQ(CallsOf(s, "hideMessageAd []"), 1);

    // Opened after its video: the result dialog pays; closing the dialog stays paid once.
    r.Run({{"cmd", "press"}, {"popup", "Popups/OpenRedPopup4"}, {"button", "btnOpen"}});
    r.Advance(0.2);
    s = r.State();
    auto two = LevelRunner::Popup(s, "Popups/RedTwoPopup");
    ASSERT_FALSE(two.is_null()) << s["popups"].dump();
    EXPECT_EQ(r.Run({{"cmd", "wallet"}})["redIcon"], two["reward"]);
}

}  // namespace
