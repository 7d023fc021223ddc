// The runner's generic reach into any screen: opening a popup by path with what its caller
// passes, reading every text shown, switching scenes by name, pressing the scene's own
// buttons by name, and the level screen's extras appearing in "state" only while they exist.
#include <gtest/gtest.h>

#include <string>

#include "engine/Node.h"
#include "support/LevelRunner.h"
#include "ui/BaseScene.h"
#include "ui/ScreenReport.h"

namespace {

using nlohmann::json;
using testing_support::LevelRunner;

// Sends a command that must be refused and returns the answer, so the caller can check its error
// text. An answer without "ok" counts as accepted and fails the test.
json Fail(LevelRunner& r, const json& cmd) {
    auto answer = core::RunSimLine(r.ctx, cmd.dump());
    EXPECT_FALSE(answer.value("ok", true)) << cmd.dump() << " -> " << answer.dump();
    return answer;
}

// An answer without an error reads as an empty text, so it contains no part a test looks for.
bool Contains(const json& answer, const std::string& part) {
    return answer.value("error", "").find(part) != std::string::npos;
}

// The texts shown, in the order answered.
std::vector<std::string> TextsOf(LevelRunner& r) {
    std::vector<std::string> out;
    auto answer = r.Run({{"cmd", "texts"}});
    for (auto& t : answer["texts"]) out.push_back(t["text"]);
    return out;
}

// Each row is a popup path with its arguments and either a part of the expected error or null. The
// refused rows also check that no popup was left behind.
TEST(RunnerOpen, OpensByPathWithItsCallersArgumentsOrRefusesAndOpensNothing) {
    struct Case {
        const char* what;
        json args;
        const char* path;
        const char* error;  // null: it opens
    };
    // What "type" means depends on the path: a prop's name for the prop offer, a source's name or
    // number for the envelope. "Colr" and 8 are neither, so the error must name 'type'.
    const Case cases[] = {
        {"a prop offer", {{"type", "Color"}}, "Popups/AcquirePropPopup", nullptr},
        {"an envelope by source name",
         {{"type", "storage"}, {"key", "jd_hb_video"}},
         "Popups/OpenRedPopup4",
         nullptr},
        {"an envelope by source number", {{"type", 1}}, "Popups/OpenRedPopup4", nullptr},
        {"no prop of that name", {{"type", "Colr"}}, "Popups/AcquirePropPopup", "'type'"},
        {"no source of that number", {{"type", 8}}, "Popups/OpenRedPopup4", "'type'"},
        {"a missing argument", json::object(), "Popups/LevelGoalsPopup", "'level'"},
        {"arguments to a popup that takes none", {{"x", 1}}, "Popups/ExitPopup", "takes no args"},
        {"nothing under the path", json::object(), "Popups/NoSuchPopup", "no popup is registered"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new runner for each row, so a popup opened by one cannot show up in the next.
        LevelRunner r;
        r.Run({{"cmd", "scene"}, {"name", "GameScene"}});
        json cmd = {{"cmd", "open"}, {"path", c.path}, {"args", c.args}};
        // Asks for the state anew at each call, so it shows the popups after the command and not
        // before it.
        auto popups = [&] { return r.State()["popups"]; };
        if (c.error) {
            EXPECT_TRUE(Contains(Fail(r, cmd), c.error));
            EXPECT_TRUE(popups().empty()) << "a refused open opens nothing";
        } else {
            EXPECT_EQ(r.Run(cmd)["path"], c.path);
            auto open = popups();
            ASSERT_EQ(open.size(), 1u);
            EXPECT_EQ(open[0]["path"], c.path);
        }
    }
}

TEST(RunnerOpen, TheOpeningStepRunsAsTheCallersWould) {
    LevelRunner r;
    r.Run({{"cmd", "scene"}, {"name", "GameScene"}});
    r.Run({{"cmd", "open"},
           {"path", "Popups/OpenRedPopup4"},
           {"args", {{"type", "storage"}, {"key", "jd_hb_video"}, {"reward", 300}}}});
    auto red = LevelRunner::Popup(r.State(), "Popups/OpenRedPopup4");
    // The source name "storage" is reported as number 5; the key arrives as adid and the reward as
    // videoReward.
    EXPECT_EQ(red["redType"], 5);
    EXPECT_EQ(red["adid"], "jd_hb_video");
    EXPECT_EQ(red["videoReward"], 300);

    // The envelope is still open below this one, so the texts of both may be listed. The check
    // therefore looks for the prop's name anywhere among them.
    r.Run({{"cmd", "open"}, {"path", "Popups/AcquirePropPopup"}, {"args", {{"type", "Reset"}}}});
    auto texts = TextsOf(r);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "重置"), texts.end()) << "the offer names its prop";
}

TEST(RunnerTexts, BottomLayerFirstWithTagsKeptAndNothingHidden) {
    LevelRunner r;
    r.Run({{"cmd", "scene"}, {"name", "GameScene"}});
    const std::string rich = "点击领取<color=red>现金</color>红包！";
    r.Run({{"cmd", "open"}, {"path", "Popups/AlertPopup"}, {"args", {{"title", "About"}, {"text", rich}}}});
    auto answer = r.Run({{"cmd", "texts"}})["texts"];
    int hud = -1, alert = -1;
    for (int i = 0; i < int(answer.size()); ++i) {
        std::string path = answer[i]["path"];
        // Keeps the first HUD text found. Its place in the list is compared with the popup's
        // below, since the list's order is the layers' order.
        if (path.find("GameUi/") != std::string::npos && hud < 0) hud = i;
        if (answer[i]["text"] == rich) alert = i;
        // Labels without text must be left out of the answer.
        EXPECT_NE(answer[i]["text"], "") << path;
    }
    ASSERT_GE(hud, 0) << "the HUD's texts are listed";
    ASSERT_GE(alert, 0) << "the popup's text, tags kept";
    EXPECT_LT(hud, alert) << "the HUD lies below the popup";
    EXPECT_NE(answer[alert]["path"].get<std::string>().find("AlertPopup/"), std::string::npos);

    // A label switched off is not on screen.
    auto* scene = ui::BaseScene::Current();
    // "GameUi/" is 7 characters. Cutting it off the reported path leaves the part below the
    // canvas, which is where this search starts.
    auto* label = scene->canvas->FindAs<eng::Label>(answer[hud]["path"].get<std::string>().substr(7));
    ASSERT_NE(label, nullptr);
    const std::string hidden = label->text;
    // Only the label's own flag changes, with no frame run before the texts are asked for again.
    label->visible = false;
    auto after = r.Run({{"cmd", "texts"}})["texts"];
    for (auto& t : after) EXPECT_NE(t["path"], answer[hud]["path"]);
    // Exactly one entry fewer: hiding this label took no other text with it.
    EXPECT_EQ(after.size(), answer.size() - 1) << hidden;
}

TEST(RunnerScene, SwitchesByNameAndRefusesAnUnknownName) {
    LevelRunner r;
    r.Run({{"cmd", "scene"}, {"name", "GameScene"}});
    // Left open on purpose, so the switch has a popup to clear away.
    r.Run({{"cmd", "open"}, {"path", "Popups/ExitPopup"}});
    EXPECT_EQ(r.Run({{"cmd", "scene"}, {"name", "LoadingScene"}})["scene"], "LoadingScene");
    EXPECT_EQ(ui::BaseScene::Current()->name, "LoadingScene");
    EXPECT_TRUE(r.State()["popups"].empty()) << "the old scene's popups went with it";
    auto texts = TextsOf(r);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "红包方块"), texts.end())
        << "the loading screen names the game";

    // The refusal is tried from LoadingScene, so a switch made in spite of the error would show in
    // the name below.
    auto refused = Fail(r, {{"cmd", "scene"}, {"name", "NoSuchScene"}});
    EXPECT_TRUE(Contains(refused, "GameScene")) << "the error lists the scenes there are: " << refused.dump();
    EXPECT_EQ(ui::BaseScene::Current()->name, "LoadingScene") << "nothing switched";
}

TEST(RunnerClick, ReachesANestedHudButtonByItsName) {
    LevelRunner r;
    r.Run({{"cmd", "scene"}, {"name", "GameScene"}});
    r.State();  // drops the start's analytics
    // The bare name is enough, though the button lies deeper in the HUD; no parent path is given.
    r.Run({{"cmd", "click"}, {"path", "btnHaveRed"}});
    auto s = r.State();
    // No stored envelope: the press only counts.
    std::vector<std::string> keys;
    for (auto& e : s["analytics"]) keys.push_back(e["key"]);
    // Reading the state empties the analytics list, so only what the click sent is left to
    // compare.
    EXPECT_EQ(keys, std::vector<std::string>{"jd_hb_iconu"});
    EXPECT_TRUE(s["popups"].empty());
    EXPECT_TRUE(Contains(Fail(r, {{"cmd", "click"}, {"path", "btnNoSuch"}}), "nothing at"));
}

// Stand-ins for the level screen's extras, built the way the real ones report themselves.
struct Guide : eng::Node, ui::ReportsGuide {
    Guide() : eng::Node("UIGuidePanel") {}
    // The hole runs from x -50 to 50 and from y 100 to 140 in canvas units, where y goes up. The
    // position checks below rest on these numbers.
    Report GuideReport() const override { return {1, "赚取的金钱在这里提现哦！", {-50, 100, 100, 40}}; }
};
// Overrides nothing, so the test sees what the state reports for a pickup that adds no details of
// its own.
struct Pickup : eng::Node, ui::ReportsPickup {
    explicit Pickup(std::string name) : eng::Node(std::move(name)) {}
};
TEST(RunnerState, TheScreensExtrasAppearOnlyWhileTheyExist) {
    LevelRunner r;
    r.Run({{"cmd", "scene"}, {"name", "GameScene"}});
    auto s = r.State();
    EXPECT_FALSE(s.contains("guide"));
    // The level screen's own marquee and pickups (tested with their features).
    EXPECT_TRUE(s.contains("marquee"));
    EXPECT_EQ(s["pickups"].size(), 2u) << s["pickups"].dump();

    auto* scene = ui::BaseScene::Current();
    auto guide = scene->canvas->Create<Guide>();
    // One pickup goes on the canvas and the other under the world root, so the state must look
    // through both trees.
    auto bubble = scene->canvas->Create<Pickup>("TestBubble");
    bubble->position = {0, 0};
    auto box = scene->worldRoot->Create<Pickup>("TestBox");
    // Switched off before it is ever reported, and it must still be listed, as not visible.
    box->SetActive(false);
    s = r.State();
    EXPECT_EQ(s["guide"]["step"], 1);
    EXPECT_EQ(s["guide"]["caption"], "赚取的金钱在这里提现哦！");
    auto centre = scene->canvas->CanvasToScreen({0, 0});
    float pixels = scene->canvas->ScaleFactor();
    // The left edge is 50 canvas units left of the centre, turned into pixels by the scale: at a
    // scale of 0.5 that is 25 pixels.
    EXPECT_NEAR(s["guide"]["spotlight"]["x"].get<double>(), centre.x - 50 * pixels, 0.5);
    // The top edge is 100 + 40 = 140 units above the centre. Screen y runs down, so the distance
    // is subtracted.
    EXPECT_NEAR(s["guide"]["spotlight"]["y"].get<double>(), centre.y - 140 * pixels, 0.5)
        << "top edge, y down";
    EXPECT_NEAR(s["guide"]["spotlight"]["w"].get<double>(), 100 * pixels, 0.5);
    EXPECT_NEAR(s["guide"]["spotlight"]["h"].get<double>(), 40 * pixels, 0.5);
    EXPECT_EQ(s["pickups"]["TestBubble"]["visible"], true);
    EXPECT_NEAR(s["pickups"]["TestBubble"]["x"].get<double>(), centre.x, 0.5);
    EXPECT_EQ(s["pickups"]["TestBox"]["visible"], false) << "a hidden pickup still reports";

    // The next state must already lack the guide, with no frame run in between.
    guide->Destroy();
    EXPECT_FALSE(r.State().contains("guide")) << "gone with its panel";
}

}  // namespace
