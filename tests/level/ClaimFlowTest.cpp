// The claim flows as sequences: a flow interrupted while it waits (its dialog closed, its scene
// left) neither crashes nor pays when the video's answer comes late; the withdraw buttons open
// the coin withdrawal dialog; autoplay answers after the last payout.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "player/MyGameInfo.h"
#include "support/LevelRunner.h"
#include "ui/BaseScene.h"

namespace {

using nlohmann::json;
using testing_support::ClearTwoHalves;
using testing_support::LevelRunner;

int Coins(LevelRunner& r) {
    return r.Run({{"cmd", "wallet"}})["redIcon"];
}

int CallsOf(const json& state, const std::string& call) {
    int n = 0;
    for (auto& c : state["hostCalls"]) n += c == call ? 1 : 0;
    return n;
}

}  // namespace

TEST(ClaimFlow, InterruptedWhileTheVideoPlaysItNeitherCrashesNorPays) {
    struct Case {
        const char* what;
        std::function<void(LevelRunner&)> interrupt;
        int levelAfter;  // 0: the classic scene is gone
    } cases[] = {
        {"the envelope is closed by another flow",
         [](LevelRunner&) { ui::BaseScene::Current()->CloseCurrentPopup(); }, 2},
        {"the scene is left",
         [](LevelRunner& r) {
             r.world.Engine().SetScene(std::make_shared<ui::BaseScene>("Elsewhere"));
             r.world.Engine().ApplyPendingChanges();
         },
         0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelRunner r;
        r.Run({{"cmd", "host"}, {"rewarded", "none"}});  // the host answers only when told
        r.Prefs({{"isNew", 1}});                         // an envelope that asks for its video
        r.Run({{"cmd", "start"}});
        ClearTwoHalves(r);
        r.Advance(1.0 + 1.5 + 0.5);
        r.Run({{"cmd", "press"}, {"popup", "Popups/OpenRedPopup4"}, {"button", "btnOpen"}});
        auto s = r.State();
        ASSERT_EQ(CallsOf(s, "showRwAd [\"win_hb_video\"]"), 1);
        ASSERT_FALSE(LevelRunner::Popup(s, "Popups/OpenRedPopup4").is_null()) << "waiting for the video";

        c.interrupt(r);
        r.Run({{"cmd", "host"}, {"answer", {{"method", "AdCompleteCallback"}, {"text", "35"}}}});
        r.Advance(2.0);
        s = r.State();
        EXPECT_TRUE(LevelRunner::Popup(s, "Popups/RedTwoPopup").is_null()) << s["popups"].dump();
        EXPECT_EQ(Coins(r), 0);
        EXPECT_EQ(r.Get("isNew"), 1);
        if (c.levelAfter) {
            EXPECT_EQ(s["level"], c.levelAfter) << "the flow went on as for a closed envelope";
        }
    }
}

TEST(ClaimFlow, TheWithdrawButtonsOpenTheCoinWithdrawalDialog) {
    LevelRunner r;
    r.Run({{"cmd", "start"}});
    // Without a server the start-of-run step never runs, and so never clears the start's
    // "advert in front" flag, which would keep the awaken envelope away.
    player::MyGameInfo::instance().isVedioing = false;
    r.Run({{"cmd", "pause"}, {"paused", true}});
    r.Run({{"cmd", "pause"}, {"paused", false}});  // a new player back in the game: the awaken envelope
    auto s = r.State();
    ASSERT_EQ(LevelRunner::Popup(s, "Popups/OpenRedPopup4")["redType"], 6) << s["popups"].dump();

    // An envelope of another source than a level is put away for the withdrawal.
    r.Run({{"cmd", "press"}, {"popup", "Popups/OpenRedPopup4"}, {"button", "btnWD"}});
    s = r.State();
    EXPECT_TRUE(LevelRunner::Popup(s, "Popups/OpenRedPopup4").is_null()) << s["popups"].dump();
    EXPECT_FALSE(LevelRunner::Popup(s, "Popups/LittleWDPopup").is_null()) << s["popups"].dump();
    r.Run({{"cmd", "click"}, {"path", "Popups/LittleWDPopup/btnClose"}});

    // The result dialog's withdraw button leaves it (it has paid) for the withdrawal dialog.
    r.Run({{"cmd", "open"}, {"path", "Popups/RedTwoPopup"}});
    const int paid = Coins(r);
    EXPECT_GT(paid, 0);
    r.Run({{"cmd", "press"}, {"popup", "Popups/RedTwoPopup"}, {"button", "btnWD"}});
    s = r.State();
    EXPECT_TRUE(LevelRunner::Popup(s, "Popups/RedTwoPopup").is_null()) << s["popups"].dump();
    EXPECT_EQ(LevelRunner::Popup(s, "Popups/LittleWDPopup")["coins"], std::to_string(paid));
    EXPECT_EQ(Coins(r), paid);
}

TEST(ClaimFlow, AutoplayAnswersOnlyAfterTheLastLevelsPayout) {
    LevelRunner r;
    auto a = r.Run({{"cmd", "autoplay"}, {"levels", 1}});
    ASSERT_EQ(a["levels"], 1);
    ASSERT_EQ(a["wins"], 1) << "the authored first level is won by the greedy player";
    EXPECT_EQ(a["coinsEarned"], 1888) << "the first envelope was opened and credited";
    EXPECT_EQ(r.Get("isNew"), 1);
    auto s = r.State();
    EXPECT_TRUE(LevelRunner::Popup(s, "Popups/OpenRedPopup4").is_null()) << s["popups"].dump();
    EXPECT_TRUE(LevelRunner::Popup(s, "Popups/RedTwoPopup").is_null()) << s["popups"].dump();
}
