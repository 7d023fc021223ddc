// The level screen's feature buttons through the runner: each reachable by its name, each
// opening its dialog (or, for a dialog this build lacks, logging the unknown path and opening
// nothing), the timed reward's video, countdown and waiting message, and the new players' row
// and hint going by the days since the first start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/SdlRenderer.h"
#include "net/GameClock2.h"
#include "support/LevelRunner.h"

namespace {

using nlohmann::json;
using testing_support::LevelRunner;

json Button(const json& state, const std::string& name) {
    for (auto& b : state["hud"]["buttons"])
        if (b["name"] == name) return b;
    return nullptr;
}

std::vector<std::string> Keys(const json& state) {
    std::vector<std::string> keys;
    for (auto& e : state["analytics"]) keys.push_back(e["key"]);
    return keys;
}

TEST(HudButtons, EachOpensItsDialogOrLogsThatTheDialogIsUnknown) {
    struct Case {
        const char* button;
        const char* path;
    };
    const Case cases[] = {
        {"btnWD", "Popups/WithdrawPopup"},     {"btnLevelWD", "Popups/LittleWDPopup"},
        {"btnFH", "Popups/BigWDPopup"},        {"btnSigin", "Popups/SiginPopup"},
        {"btnDayTask", "Popups/DayTaskPopup"}, {"btnLottery", "Popups/LottryPopup"},
        {"btnLuckyBox", "Popups/LuckyBoxUI"},  {"btnNewWD", "Popups/NewManPopup"},
        {"btnXS", "Popups/ActivityPopup"},     {"btnPigMoney", "Popups/PigMoneyPopup"},
        {"btnRecord", "Popups/RecordPopup"},
    };
    LevelRunner r;
    r.Prefs({{"isNew", 1}, {"FristDataTime", net::GameClock2::GameClock().NowTime().ToText()}});
    r.Run({{"cmd", "start"}});
    for (auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_EQ(Button(r.State(), c.button)["visible"], true);
        r.Run({{"cmd", "click"}, {"path", c.button}});
        auto s = r.State();
        bool opened = false;
        for (auto& p : s["popups"]) opened |= p["path"] == c.path;
        bool logged = false;
        for (auto& e : s["log"]) logged |= e["text"].get<std::string>().find(c.path) != std::string::npos;
        EXPECT_TRUE(opened || logged) << s["log"].dump();
        if (!opened) {
            EXPECT_TRUE(s["popups"].empty()) << "an unknown dialog opens nothing";
        }
        if (std::string(c.button) == "btnRecord") {
            // The press is counted, then the dialog counts its own showing.
            EXPECT_EQ(Keys(s), (std::vector<std::string>{"record_icon", "record_show"}));
        }
        // The back key would only add the exit dialog on top: the dialog's own close button.
        if (opened) {
            r.Run({{"cmd", "press"}, {"popup", c.path}, {"button", "btnClose"}});
            r.Advance(0.6);  // the activity shrinks into its button first
        }
    }
}

std::string LimitText(LevelRunner& r) {
    return Button(r.State(), "btnLimt")["text"];
}

// Pixels of the button's caption as drawn around `at` (the button's centre on the screen): those
// standing out from the button's face, its most common colour there.
int CaptionPixels(LevelRunner& r, const json& at) {
    auto& engine = r.world.E();
    auto shot = eng::RenderSnapshot(*engine.CurrentScene(), &engine.resources);
    if (!shot) return -1;
    const int cx = int(at["x"].get<double>()), cy = int(at["y"].get<double>());
    std::vector<uint32_t> box;
    std::map<uint32_t, int> seen;
    for (int y = cy - 12; y <= cy + 12; ++y)
        for (int x = cx - 20; x <= cx + 20; ++x) ++seen[box.emplace_back(shot->At(x, y) & 0xffffff)];
    const uint32_t face = std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) {
                              return a.second < b.second;
                          })->first;
    return int(std::count_if(box.begin(), box.end(), [face](uint32_t p) {
        int d = 0;
        for (int shift : {16, 8, 0})
            d = std::max(d, std::abs(int((p >> shift) & 0xff) - int((face >> shift) & 0xff)));
        return d > 60;
    }));
}

TEST(HudButtons, TheTimedRewardPaysAfterItsVideoAndIsReadyAgainSixtySecondsLater) {
    LevelRunner r;
    r.Run({{"cmd", "host"}, {"rewarded", "complete"}});
    r.Run({{"cmd", "start"}});
    EXPECT_EQ(LimitText(r), "可领取") << "never claimed: ready at once";
    r.Run({{"cmd", "click"}, {"path", "btnLimt"}});
    r.Advance(0.5);
    auto s = r.State();
    EXPECT_NE(LevelRunner::Popup(s, "Popups/RedTwoPopup"), nullptr)
        << "the video paid through the result dialog";
    auto keys = Keys(s);
    for (auto* key : {"limit_hb_show", "djs_hb_icon", "djs_hb_get"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    r.Run({{"cmd", "press"}, {"popup", "Popups/RedTwoPopup"}, {"button", "btnClose2"}});
    r.Advance(0.5);
    ASSERT_TRUE(r.State()["popups"].empty());

    // The countdown runs from the claim; before its end the button only says to wait.
    r.Advance(28);
    auto left = LimitText(r);
    ASSERT_EQ(left.substr(0, 3), "00:") << left;
    EXPECT_NEAR(std::stoi(left.substr(3)), 30, 1) << "counting down the seconds left";
    const json at = r.Run({{"cmd", "click"}, {"path", "btnLimt"}});
    EXPECT_GT(CaptionPixels(r, at), 60) << "the red seconds stand out from the button's face";
    s = r.State();
    EXPECT_EQ(s["messages"], json::array({"还需稍等片刻才能领取红包哦。"}));
    EXPECT_EQ(Keys(s), std::vector<std::string>{"djs_hb_icon"}) << "counted all the same";
    EXPECT_TRUE(s["popups"].empty());
    for (auto& call : s["hostCalls"])
        EXPECT_EQ(call.get<std::string>().rfind("umengOnEvent", 0), 0u) << "no video is asked for: " << call;
    r.State();
    r.Advance(32);
    s = r.State();
    EXPECT_EQ(Button(s, "btnLimt")["text"], "可领取！");
    EXPECT_GT(CaptionPixels(r, at), 60) << "and so does the ready caption";
    EXPECT_EQ(Keys(s), std::vector<std::string>{"limit_hb_achieve"});
    r.Run({{"cmd", "click"}, {"path", "btnLimt"}});
    r.Advance(0.5);
    EXPECT_NE(LevelRunner::Popup(r.State(), "Popups/RedTwoPopup"), nullptr) << "ready again";
}

TEST(HudButtons, TheNewPlayersRowAndHintGoByDaysSinceTheFirstStart) {
    struct Case {
        int isNew;
        int days;
        bool row;   // the row's first button
        bool last;  // the row's last button
        bool hint;
    };
    const Case cases[] = {
        {1, 0, true, true, true},   {1, 6, true, true, true},    {1, 7, true, true, false},
        {1, 13, true, true, false}, {1, 14, true, false, false}, {0, 0, false, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "isNew " << c.isNew << ", day " << c.days);
        LevelRunner r;
        // A little past the whole days, as a real first start is.
        auto first = net::GameClock2::GameClock().NowTime().AddDays(-c.days).AddSeconds(-60);
        // isNew stays 1 once set; a player who never had an envelope credited keeps its 0.
        json prefs = {{"FristDataTime", first.ToText()}};
        if (c.isNew) prefs["isNew"] = 1;
        r.Prefs(prefs);
        r.Run({{"cmd", "start"}});
        auto s = r.State();
        EXPECT_EQ(Button(s, "btnSigin")["visible"], c.row);
        EXPECT_EQ(Button(s, "btnNewWD")["visible"], c.last);
        EXPECT_EQ(s["hud"]["newHint"], c.hint);
        EXPECT_EQ(Button(s, "btnWD")["visible"], true) << "the withdraw button is for everybody";
        if (!c.last) {
            auto refused = core::RunSimLine(r.ctx, json{{"cmd", "click"}, {"path", "btnNewWD"}}.dump());
            EXPECT_NE(refused.value("error", "").find("not active"), std::string::npos) << refused.dump();
        }
    }
}

TEST(HudButtons, TheActivityButtonGoesOnceBothOfItsRewardsAreTaken) {
    struct Case {
        int first, second;
        bool shown;
    };
    for (auto c : {Case{0, 0, true}, Case{1, 0, true}, Case{0, 1, true}, Case{1, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.first << "/" << c.second);
        LevelRunner r;
        r.Prefs({{"IsActivity1Get", c.first}, {"IsActivity2Get", c.second}});
        r.Run({{"cmd", "start"}});
        EXPECT_EQ(Button(r.State(), "btnXS")["visible"], c.shown);
    }
}

}  // namespace
