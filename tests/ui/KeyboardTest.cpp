// Keyboard and controller play through the runner: the board cursor taps exactly what a
// finger on that cell taps, the focus ring walks the scene's buttons or only the topmost
// popup's, Enter presses what it is on, and both marks hide while the pointer is used.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "support/LevelRunner.h"

namespace {

using nlohmann::json;
using testing_support::LevelRunner;
using testing_support::Rows;

json Key(LevelRunner& r, const char* key) {
    return r.Run({{"cmd", "key"}, {"key", key}});
}

// A board with groups of several sizes, so a tap on the wrong cell shows in rows and score.
json Mixed() {
    return Rows({"1122334455", "1122334455", "6611223344", "6611223344", "5566112233", "5566112233",
                 "4455661122", "4455661122", "3344556611", "3344556611"});
}

TEST(Keyboard, EnterOnTheCursorTapsWhatAFingerOnThatCellTaps) {
    struct Case {
        int x, y;
        std::vector<const char*> keys;  // from the centre, where the first arrow shows it
    };
    const Case cases[] = {
        {0, 9, {"left", "left", "left", "left", "left", "down", "down", "down", "down"}},
        {9, 0, {"right", "right", "right", "right", "up", "up", "up", "up", "up"}},
        // Past the edge it stays on the edge; the controller's d-pad and A do the same.
        {0, 5, {"pad-left", "pad-left", "pad-left", "pad-left", "pad-left", "pad-left", "pad-left"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // One World at a time: the game's services follow the current one.
        json m;
        {
            LevelRunner mouse;
            mouse.Run({{"cmd", "board"}, {"rows", Mixed()}});
            mouse.Run({{"cmd", "tap"}, {"x", c.x}, {"y", c.y}});
            mouse.Advance(3);
            m = mouse.State();
        }
        LevelRunner keys;
        keys.Run({{"cmd", "board"}, {"rows", Mixed()}});
        auto first = Key(keys, "down");
        EXPECT_EQ(first["cursor"], (json{{"x", 5}, {"y", 5}, {"visible", true}})) << "first key shows it";
        for (auto* k : c.keys) Key(keys, k);
        auto placed = keys.State()["cursor"];
        EXPECT_EQ(placed["x"], c.x);
        EXPECT_EQ(placed["y"], c.y);
        EXPECT_TRUE(Key(keys, c.x == 0 && c.y == 5 ? "a" : "enter")["tapped"]);
        keys.Advance(3);
        auto k = keys.State();
        EXPECT_EQ(k["rows"], m["rows"]);
        EXPECT_EQ(k["score"], m["score"]);
        EXPECT_NE(k["rows"], Mixed()) << "the tap removed a group";
    }
}

TEST(Keyboard, TabWalksTheScenesButtonsAndOnlyTheTopmostPopupsWhileOneIsOpen) {
    LevelRunner r;
    r.Run({{"cmd", "board"}, {"rows", Mixed()}});
    // Round the scene's own buttons: it comes back to where it started, Shift-Tab walks back.
    auto start = Key(r, "tab")["focus"];
    ASSERT_TRUE(start.is_object());
    EXPECT_TRUE(start["visible"]);
    std::vector<std::string> walked{start["path"]};
    for (int i = 0; i < 40; ++i) {
        auto f = Key(r, "tab")["focus"];
        if (f == start) break;
        walked.push_back(f["path"]);
    }
    EXPECT_GT(walked.size(), 3u) << "the HUD has more than a few buttons";
    EXPECT_NE(std::find(walked.begin(), walked.end(), "btnSetting"), walked.end());
    EXPECT_EQ(Key(r, "shift-tab")["focus"]["path"], walked.back()) << "Shift-Tab goes back, wrapping";

    // Escape (the back key) opens the exit question; Tab stays inside it.
    Key(r, "escape");
    r.Advance(0.5);
    ASSERT_EQ(r.State()["popups"].size(), 1u);
    EXPECT_TRUE(r.State()["focus"].is_null()) << "the HUD's focus does not reach into a popup";
    std::vector<std::string> inPopup;
    for (int i = 0; i < 4; ++i) inPopup.push_back(Key(r, "tab")["focus"]["path"]);
    for (auto& p : inPopup) EXPECT_EQ(p.rfind("Popups/ExitPopup/", 0), 0u) << p;
    EXPECT_EQ(inPopup[0], inPopup[2]) << "two buttons, round and round: " << inPopup[0] << " " << inPopup[1];
    // Enter presses the focused button through the pointer's path: cancel closes the question.
    while (Key(r, "tab")["focus"]["path"] != "Popups/ExitPopup/btnCancel") {
    }
    EXPECT_TRUE(Key(r, "enter")["tapped"]);
    r.Advance(0.5);
    EXPECT_TRUE(r.State()["popups"].empty());
    EXPECT_TRUE(r.State()["focus"].is_null()) << "the closed popup's button keeps no focus";
}

TEST(Keyboard, TheCursorAndTheRingHideWhileThePointerIsUsedAndReturnWithTheNextKey) {
    LevelRunner r;
    r.Run({{"cmd", "board"}, {"rows", Mixed()}});
    EXPECT_FALSE(r.State()["cursor"]["visible"]) << "no key yet";
    Key(r, "right");
    EXPECT_TRUE(r.State()["cursor"]["visible"]);
    r.Run({{"cmd", "tap"}, {"x", 0}, {"y", 0}});
    EXPECT_FALSE(r.State()["cursor"]["visible"]);
    EXPECT_TRUE(Key(r, "right")["cursor"]["visible"]);
    Key(r, "tab");
    auto s = r.State();
    EXPECT_TRUE(s["focus"]["visible"]);
    EXPECT_FALSE(s["cursor"]["visible"]) << "Enter would press the button, so the cursor steps aside";
    r.Run({{"cmd", "click"}, {"path", "btnSetting"}});
    EXPECT_FALSE(r.State()["focus"].value("visible", false));
    // The sound switch is a slider: Enter flips it as a press on it does.
    for (int i = 0; i < 10 && Key(r, "tab")["focus"]["name"] != "sliderSound"; ++i) {
    }
    ASSERT_EQ(r.State()["focus"]["name"], "sliderSound");
    auto sound = [&] { return r.Get("sound_enabled"); };
    auto before = sound();
    EXPECT_TRUE(Key(r, "enter")["tapped"]);
    EXPECT_NE(sound(), before);
    // Shift-Tab from nowhere starts at the last button: the settings' close button.
    EXPECT_EQ(Key(r, "shift-tab")["focus"]["path"], "Popups/SettingPopup/btnClose");
    Key(r, "space");
    r.Advance(0.5);
    ASSERT_TRUE(r.State()["popups"].empty());
    // An arrow leaves the HUD for the board.
    Key(r, "tab");
    auto back = Key(r, "left");
    EXPECT_TRUE(back["focus"].is_null());
    EXPECT_TRUE(back["cursor"]["visible"]);
}

TEST(Keyboard, TheSwapModesCursorGoesDownFromItsFigureIntoItsPalette) {
    LevelRunner r;
    r.Run({{"cmd", "scene"}, {"name", "MJScene2"}});
    r.Advance(4);
    auto c = Key(r, "down")["cursor"];
    ASSERT_TRUE(c.is_object()) << "the swap boards take the cursor";
    EXPECT_EQ(c["board"], "figure");
    for (int i = 0; i < 5; ++i) c = Key(r, "down")["cursor"];
    EXPECT_EQ(c, (json{{"board", "palette"}, {"x", 5}, {"y", 0}, {"visible", true}}));
    EXPECT_EQ(Key(r, "up")["cursor"]["board"], "figure");
}

TEST(Keyboard, UnknownKeysAreRefusedAndTheBackFormStays) {
    LevelRunner r;
    r.Run({{"cmd", "scene"}, {"name", "GameScene"}});
    auto bad = core::RunSimLine(r.ctx, R"({"cmd":"key","key":"f13"})");
    EXPECT_FALSE(bad["ok"]);
    EXPECT_NE(bad["error"].get<std::string>().find("shift-tab"), std::string::npos) << bad.dump();
    Key(r, "back");
    r.Advance(0.5);
    EXPECT_EQ(r.State()["popups"][0]["path"], "Popups/ExitPopup");
}

TEST(KeyboardInput, AQueuedTapPressesInTheNextFrameReleasesInTheOneAfterAndWaitsForARelease) {
    eng::Input in;
    in.QueueTap({10, 20});
    EXPECT_TRUE(in.AnyThisFrame()) << "the frame loop must run the next frame";
    in.EndFrame();
    EXPECT_TRUE(in.GetMouseButtonDown());
    EXPECT_EQ(in.MousePosition(), (eng::Vec2{10, 20}));
    in.EndFrame();
    EXPECT_TRUE(in.GetMouseButtonUp());
    EXPECT_FALSE(in.GetMouseButtonDown());
    in.EndFrame();
    EXPECT_FALSE(in.GetMouseButtonUp());

    // A finger's press and release in one frame: its release comes first, the tap after it.
    in.PointerDown({1, 1});
    in.PointerUp({1, 1});
    in.KeyPress(eng::Key::Confirm);
    in.QueueTap({5, 5});
    EXPECT_TRUE(in.KeyboardActive());
    in.EndFrame();
    EXPECT_TRUE(in.GetMouseButtonUp());
    EXPECT_FALSE(in.GetMouseButtonDown());
    in.EndFrame();
    EXPECT_TRUE(in.GetMouseButtonDown());
    EXPECT_EQ(in.MousePosition(), (eng::Vec2{5, 5}));
}

}  // namespace
