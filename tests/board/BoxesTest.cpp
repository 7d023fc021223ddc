// The star and challenge boxes through the runner: opened from the win envelope's box buttons
// and the HUD's star box, the number of props each box draws, the double after its video, and
// the props landing on the player's record when collected.
#include <gtest/gtest.h>

#include "board/PropBoxPopup.h"
#include "support/LevelRunner.h"
#include "ui/BaseScene.h"

namespace {

using nlohmann::json;
using testing_support::LevelRunner;

constexpr const char* kBox = "Popups/PropBoxPopup";
constexpr const char* kEnvelope = "Popups/OpenRedPopup4";

int Drawn(const json& box) {
    return box["colorNum"].get<int>() + box["resetNum"].get<int>() + box["boomNum"].get<int>();
}

// Opens the box from a won level's envelope (the button beside it) and answers the dialog.
json OpenFromWinEnvelope(LevelRunner& r, const char* button) {
    r.Run({{"cmd", "open"}, {"path", kEnvelope}, {"args", {{"type", "level"}}}});
    auto envelope = LevelRunner::Popup(r.State(), kEnvelope);
    EXPECT_EQ(envelope[std::string(button) == "btnStarlight" ? "starBox" : "challengeBox"], true);
    r.Run({{"cmd", "press"}, {"popup", kEnvelope}, {"button", button}});
    r.Advance(0.1);
    auto s = r.State();
    EXPECT_EQ(
        LevelRunner::Popup(s, kEnvelope)[std::string(button) == "btnStarlight" ? "starBox" : "challengeBox"],
        false)
        << "the box is taken";
    return LevelRunner::Popup(s, kBox);
}

// Collects the box (its collect button shows after 3 s) and closes the envelope under it.
void Collect(LevelRunner& r) {
    r.Advance(3);
    r.Run({{"cmd", "press"}, {"popup", kBox}, {"button", "btnNo"}});
    r.Advance(3.5);  // the envelope's own close button
    r.Run({{"cmd", "press"}, {"popup", kEnvelope}, {"button", "btnClose"}});
    r.Advance(0.5);
}

TEST(Boxes, EachBoxDrawsMorePropsTheMoreOfItsKindHaveBeenOpened) {
    LevelRunner r;
    r.Prefs({{"isNew", 1}});  // the envelope can then be closed unopened
    r.Run({{"cmd", "start"}});
    for (int expected : {1, 2, 3, 3}) {
        SCOPED_TRACE(testing::Message() << "challenge box drawing " << expected);
        r.Prefs({{"CanOpenChallengeBoxs", 1}});
        auto before = r.State()["boxes"]["props"];
        auto box = OpenFromWinEnvelope(r, "btnChallenge");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box["type"], "challenge");
        EXPECT_EQ(box["videoId"], "challenge_box_video");
        EXPECT_EQ(Drawn(box), expected);
        EXPECT_EQ(box["collectShown"], false) << "the collect button waits 3 s";
        Collect(r);
        auto s = r.State();
        EXPECT_EQ(LevelRunner::Popup(s, kBox), nullptr);
        EXPECT_EQ(s["boxes"]["challenge"]["ready"], false);
        // Every drawn prop is the player's.
        EXPECT_EQ(s["boxes"]["props"]["Color"].get<int>() - before["Color"].get<int>(),
                  box["colorNum"].get<int>());
        EXPECT_EQ(s["boxes"]["props"]["Reset"].get<int>() - before["Reset"].get<int>(),
                  box["resetNum"].get<int>());
        EXPECT_EQ(s["boxes"]["props"]["Boom"].get<int>() - before["Boom"].get<int>(),
                  box["boomNum"].get<int>());
    }
    for (int expected : {2, 3, 3}) {
        SCOPED_TRACE(testing::Message() << "star box drawing " << expected);
        r.Prefs({{"CanOpenStarBoxs", 1}, {"StarBoxs", 25}});
        auto box = OpenFromWinEnvelope(r, "btnStarlight");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box["type"], "starlight");
        EXPECT_EQ(Drawn(box), expected);
        EXPECT_EQ(r.State()["boxes"]["starlight"]["stars"], 0) << "the stars start again";
        Collect(r);
    }
    EXPECT_EQ(r.State()["boxes"]["starlight"]["opened"], 3);
}

TEST(Boxes, TheHudsStarBoxShowsItIsReadyAndOpensOnATap) {
    LevelRunner r;
    r.Prefs({{"CanOpenStarBoxs", 1}});
    r.Run({{"cmd", "start"}});
    auto star = r.State()["hud"]["starBox"];
    EXPECT_EQ(star["text"], "点击打开");
    EXPECT_EQ(star["ready"], true);
    EXPECT_EQ(star["finger"], true);
    r.Run({{"cmd", "click"}, {"path", "btnStarBox"}});
    r.Advance(0.1);
    auto s = r.State();
    EXPECT_NE(LevelRunner::Popup(s, kBox), nullptr);
    EXPECT_EQ(s["hud"]["starBox"]["finger"], false);
    EXPECT_EQ(s["hud"]["starBox"]["text"], "0/" + std::to_string(s["boxes"]["starlight"]["need"].get<int>()));
    r.Advance(3);
    r.Run({{"cmd", "press"}, {"popup", kBox}, {"button", "btnNo"}});
    // Not ready: a tap opens nothing.
    r.Run({{"cmd", "click"}, {"path", "btnStarBox"}});
    r.Advance(0.1);
    EXPECT_EQ(LevelRunner::Popup(r.State(), kBox), nullptr);
}

TEST(Boxes, TheVideoDoublesEveryKindDrawnAndTheCollectButtonTakesThemAll) {
    LevelRunner r;
    r.Run({{"cmd", "host"}, {"rewarded", "complete"}});
    r.Run({{"cmd", "start"}});
    r.Run({{"cmd", "open"}, {"path", kBox}, {"args", {{"type", "starlight"}}}});
    r.Advance(0.1);
    // One of each kind, whatever the draw gave.
    auto* box = dynamic_cast<board::PropBoxPopup*>(ui::BaseScene::Current()->FindOpenPopup(kBox));
    ASSERT_NE(box, nullptr);
    box->colorNum = box->resetNum = box->boomNum = 1;
    auto before = r.State()["boxes"]["props"];
    r.Run({{"cmd", "press"}, {"popup", kBox}, {"button", "btnVideo"}});
    r.Advance(1);
    auto s = r.State();
    auto shown = LevelRunner::Popup(s, kBox);
    for (auto* label : {"txtColor", "txtRest", "txtBoom"}) EXPECT_EQ(shown[label], "x2") << label;
    EXPECT_EQ(shown["doubled"], true);
    EXPECT_EQ(shown["collectShown"], false) << "the collect button stays hidden after the video";
    EXPECT_EQ(shown["getShown"], true);
    bool counted = false;
    for (auto& e : s["analytics"]) counted |= e["key"] == "star_box_double";
    EXPECT_TRUE(counted);
    r.Advance(3);
    EXPECT_EQ(LevelRunner::Popup(r.State(), kBox)["collectShown"], false);
    r.Run({{"cmd", "press"}, {"popup", kBox}, {"button", "btnGet"}});
    auto after = r.State()["boxes"]["props"];
    for (auto* kind : {"Boom", "Color", "Reset"})
        EXPECT_EQ(after[kind].get<int>() - before[kind].get<int>(), 2) << kind;
}

}  // namespace
