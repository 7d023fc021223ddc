/*
 * Exercises the scene's popup handling: which popups and dark panels are on the stacks, who
 * receives a press, and what happens when a popup closes out of order, twice, or after its scene
 * has gone. Popups are opened by registered path, then closed by a press on canvas coordinates or
 * by a direct call, and the tests compare currentPopups and currentPanels, which must stay in
 * step. Later tests cover the rising scene messages, typed opening, coroutines that await a close,
 * and the settings dialog with its stored switches and its help and about texts.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "platform/PrefsStore.h"
#include "support/HostWorld.h"
#include "support/SceneWorld.h"
#include "ui/BaseScene.h"
#include "ui/HelpPopup.h"
#include "ui/Popup.h"

using testing_support::HostWorld;

namespace {
// A minimal popup with one close button. The press is connected in Start() and not in the
// constructor, so a configure callback sees the popup before the button works.
class TestPopupA : public ui::Popup {
  public:
    TestPopupA() {
        size = {400, 400};
        auto b = Create<eng::Button>("btnClose", eng::Vec2{200, 100});
        // The button covers y from -150 to -50, so the tests' press at (0, -100) lands on its
        // centre.
        b->position = {0, -100};
    }
    void Start() override {
        FindAs<eng::Button>("btnClose")->onClick.Add([this] { Close(); });
        Popup::Start();
    }
};
// One class under two paths, so that two open popups can be told apart by path while behaving the
// same.
REDTILE_PREFAB("Popups/TestPopupA", TestPopupA);
REDTILE_PREFAB("Popups/TestPopupB", TestPopupA);

using Fixture = testing_support::SceneWorld;
}  // namespace

TEST(Popups, ClosingTheTopRemovesOnlyItsPanelAndHidesTheBanner) {
    Fixture f;
    // The last argument chooses the darkening: true gives this popup's panel an alpha of 0.8,
    // false leaves the next one's at 0. Both get a panel.
    f.scene->OpenPopup("Popups/TestPopupA", {}, true);
    f.scene->OpenPopup("Popups/TestPopupB", {}, false);
    f.w.Advance(0.1);
    ASSERT_EQ(f.scene->currentPopups.size(), 2u);
    ASSERT_EQ(f.scene->currentPanels.size(), 2u);
    EXPECT_EQ(f.scene->OpenPopupPaths(),
              (std::vector<std::string>{"Popups/TestPopupA", "Popups/TestPopupB"}));
    // Panels are in opening order, so index 0 belongs to the popup opened first. Both are copied
    // out because closing changes the vector.
    auto bottomPanel = f.scene->currentPanels[0];
    auto topPanel = f.scene->currentPanels[1];
    EXPECT_FLOAT_EQ(bottomPanel->color.a, 0.8f);
    EXPECT_FLOAT_EQ(topPanel->color.a, 0.f);
    // Drops the calls made while opening, so the count below covers closing alone.
    f.w.Host().ClearCalls();

    // Taken before the press, since the entry leaves the stack with it and the popup is closed a
    // second time below.
    auto top = f.scene->currentPopups[1];
    f.Press({0, -100});  // the top popup's close button
    EXPECT_EQ(f.scene->OpenPopupPaths(), (std::vector<std::string>{"Popups/TestPopupA"}));
    top->Close();  // closing it again must not take the one below off the stack
    EXPECT_EQ(f.scene->OpenPopupPaths(), (std::vector<std::string>{"Popups/TestPopupA"}));
    EXPECT_TRUE(topPanel->IsDestroyed());
    EXPECT_FALSE(bottomPanel->IsDestroyed());
    // The repeated Close() on the same popup adds no second call.
    EXPECT_EQ(f.w.Host().CallsOf("hideBanner").size(), 1u) << "every close hides the banner";

    f.scene->CloseCurrentPopup();
    f.scene->CloseCurrentPopup();  // empty stack: nothing happens
    EXPECT_TRUE(f.scene->currentPopups.empty());
    EXPECT_TRUE(f.scene->currentPanels.empty());
}

TEST(Popups, AClosingPopupUnderAnotherTakesOnlyItsOwnEntryAndPanel) {
    Fixture f;
    auto below = f.scene->OpenPopup("Popups/TestPopupA", {}, true);
    f.scene->OpenPopup("Popups/TestPopupB", {}, true);
    f.w.Advance(0.1);
    ASSERT_EQ(f.scene->currentPanels.size(), 2u);
    auto belowPanel = f.scene->currentPanels[0];
    auto topPanel = f.scene->currentPanels[1];

    // Closes the lower popup directly, which no press could do with the other on top. The stack
    // goes from A, B to B, so the entry must be found by popup and not taken from the end.
    below->Close();
    EXPECT_EQ(f.scene->OpenPopupPaths(), (std::vector<std::string>{"Popups/TestPopupB"}));
    EXPECT_TRUE(belowPanel->IsDestroyed());
    EXPECT_FALSE(topPanel->IsDestroyed()) << "the popup still open keeps the panel that blocks the board";

    f.Press({0, -100});  // the remaining popup's close button still closes it
    EXPECT_TRUE(f.scene->currentPopups.empty());
    EXPECT_TRUE(topPanel->IsDestroyed());
}

TEST(Popups, TransparentPanelStillBlocksWhatLiesBelow) {
    Fixture f;
    int below = 0;
    auto under = f.scene->canvas->Create<eng::Button>("under", eng::Vec2{200, 200});
    under->position = {0, 600};
    under->onClick.Add([&] { ++below; });
    // This first press proves the button can be reached at this spot; without it an unchanged
    // count later would show nothing.
    f.Press({0, 600});
    ASSERT_EQ(below, 1);

    f.scene->OpenPopup("Popups/TestPopupA", {}, false);
    f.w.Advance(0.1);
    // The 400 by 400 popup ends 200 units from the centre, so at y 600 only its panel can catch
    // the press.
    f.Press({0, 600});
    EXPECT_EQ(below, 1) << "the clear panel caught the press";
    EXPECT_FALSE(f.scene->currentPopups.empty()) << "so the board takes no taps either";
}

TEST(Popups, SceneMessagesRiseAndAreGoneAfterTwoAndAHalfSeconds) {
    Fixture f;
    f.scene->ShowText("登陆成功");
    auto* first = f.scene->canvas->Find("ShowText");
    ASSERT_NE(first, nullptr);
    float y0 = first->position.y;
    f.w.Advance(1.0);
    f.scene->ShowText("登陆失败");
    // After one second the first message has risen 150 units. It is hidden by now but still a
    // child of the canvas.
    EXPECT_NEAR(first->position.y - y0, 150.f, 1.f);
    EXPECT_FALSE(first->visible);
    // The first message is now 1.0 + 1.55 = 2.55 seconds old, just past its 2.5, and the second
    // only 1.55.
    f.w.Advance(1.55);
    int alive = 0;
    for (auto& c : f.scene->canvas->Children())
        if (c->name == "ShowText") ++alive;
    EXPECT_EQ(alive, 1) << "the first is gone 2.5 s after it was shown, the second still shows";
    // The record of shown texts is separate from the nodes: it still has the first message after
    // its node has gone.
    EXPECT_EQ(f.scene->TakeShownTexts(), (std::vector<std::string>{"登陆成功", "登陆失败"}));
}

TEST(Popups, ClosingAfterTheSceneWasLeftOnlyDestroysThePopup) {
    Fixture f;
    std::shared_ptr<ui::Popup> kept;
    // Keeps a shared reference, so the popup outlives the scene that opened it.
    f.scene->OpenPopup("Popups/TestPopupA", [&](ui::Popup& p) {
        kept = std::static_pointer_cast<ui::Popup>(p.shared_from_this());
    });
    f.w.Advance(0.1);
    ASSERT_TRUE(kept);
    f.w.Engine().SetScene(std::make_shared<ui::BaseScene>("Next"));
    f.w.Advance(0.1);
    // Gives up the fixture's own hold on the old scene before the popup is closed.
    f.scene.reset();
    kept->Close();
    EXPECT_TRUE(kept->IsDestroyed());
}

// A kind that the prefab at "Popups/TestPopupB" does not create, used to ask for the wrong type.
class OtherPopup : public ui::Popup {};

TEST(Popups, TypedOpenAnswersThePopupOrNothing) {
    Fixture f;
    int configured = 0;
    auto a = f.scene->OpenPopup<TestPopupA>("Popups/TestPopupA", [&](TestPopupA& p) {
        EXPECT_FALSE(p.Started()) << "configured before its buttons are connected";
        ++configured;
    });
    ASSERT_TRUE(a);
    EXPECT_EQ(configured, 1);
    EXPECT_TRUE(a->Started());
    EXPECT_EQ(f.scene->TopPopup<TestPopupA>(), a.get());

    // Nothing registered there, or not the kind asked for: nothing opens, no panel is left.
    EXPECT_EQ(f.scene->OpenPopup<TestPopupA>("Popups/NoSuchPopup"), nullptr);
    EXPECT_EQ(f.scene->OpenPopup<OtherPopup>("Popups/TestPopupB", [&](OtherPopup&) { ++configured; }),
              nullptr);
    // Still 1: the callback did not run for the popup of the wrong kind.
    EXPECT_EQ(configured, 1);
    EXPECT_EQ(f.scene->OpenPopupPaths(), (std::vector<std::string>{"Popups/TestPopupA"}));
    EXPECT_EQ(f.scene->currentPanels.size(), 1u);
}

TEST(Popups, AFlowAwaitingACloseGoesOnWhenThePopupHasLeftTheStack) {
    Fixture f;
    std::vector<std::string> log;
    // The scene and the log are parameters and not captures. A coroutine keeps its parameters in
    // its own frame, while captures live in the lambda object, which may be gone when the flow
    // resumes.
    auto flow = [](ui::BaseScene& scene, std::vector<std::string>& log) -> eng::Task {
        auto first = scene.OpenPopup<TestPopupA>("Popups/TestPopupA");
        co_await first->Closed();
        log.push_back("closed with " + std::to_string(scene.currentPopups.size()) + " open");
        auto second = scene.OpenPopup<TestPopupA>("Popups/TestPopupB");
        co_await second->Closed();
        log.push_back("second closed");
    };
    // The flow runs up to its first wait inside this call, so its popup is already open when the
    // next sequence starts.
    f.scene->StartSequence(flow(*f.scene, log), "flow");
    // A popup that goes away without its close ends the wait just the same.
    std::vector<std::string> other;
    f.scene->StartSequence(
        [](ui::BaseScene& scene, std::vector<std::string>& log) -> eng::Task {
            auto p = scene.OpenPopup<TestPopupA>("Popups/TestPopupA");
            co_await p->Closed();
            log.push_back("gone");
        }(*f.scene, other),
        "destroyed");
    // The last entry is the second flow's popup, as it opened last. Its flow resumes within
    // Destroy(), with no frame needed, but its stack entry stays until the ClosePopup() below.
    f.scene->currentPopups.back()->Destroy();
    EXPECT_EQ(other, (std::vector<std::string>{"gone"}));
    f.scene->ClosePopup();  // what its close would have done to the stacks
    f.w.Advance(3.0);
    // Three seconds pass and the first flow is still waiting: only its own popup's end lets it go
    // on.
    EXPECT_TRUE(log.empty());
    f.Press({0, -100});
    // The count of 0 shows that the popup had left the stack before the flow resumed; the flow
    // then opened the second one during the same press.
    ASSERT_EQ(log, (std::vector<std::string>{"closed with 0 open"}));
    EXPECT_EQ(f.scene->OpenPopupPaths(), (std::vector<std::string>{"Popups/TestPopupB"}))
        << "the next dialog is open in the frame of the press";
    // Leaving the scene ends the flow: the second close never reaches it.
    auto second = f.scene->currentPopups.back();
    f.w.Engine().SetScene(std::make_shared<ui::BaseScene>("Next"));
    f.w.Advance(0.1);
    second->Close();
    // Only the first line is there, although the second popup was closed.
    EXPECT_EQ(log.size(), 1u);
}

TEST(SettingPopup, SwitchesAreStoredAndHelpAndAboutSpeakChinese) {
    Fixture f;
    // Sound starts off and music on, so the two presses below test the switch in both directions.
    f.w.Prefs().SetInt("sound_enabled", 0);
    f.w.Prefs().SetInt("music_enabled", 1);
    f.w.Prefs().SetString("ABFlag", "B");
    f.scene->OpenPopup("Popups/SettingPopup");
    f.w.Advance(0.1);
    auto* popup = f.scene->FindOpenPopup("Popups/SettingPopup");
    ASSERT_NE(popup, nullptr);
    auto* num = popup->FindAs<eng::Label>("txtNum");
    // Until the host answers with the user id, the label shows the flag alone.
    EXPECT_EQ(num->text, "B");
    ASSERT_EQ(f.w.Host().CallsOf("GetAndroidId").size(), 1u);
    f.w.Answer("AndroidHelper", "IntAdExtraParamsCallback", "u77");
    EXPECT_EQ(num->text, "u77B") << "the user id followed directly by the A/B flag";
    // Ids, flags and WeChat names of any length stay on one line inside the panel.
    for (const char* name : {"txtNum", "txtName"}) {
        auto* l = popup->FindAs<eng::Label>(name);
        EXPECT_TRUE(l->shrinkToFit) << name;
        // Position plus half the width is the label's right edge, which must stay 40 units inside
        // the popup's right edge.
        EXPECT_LE(l->position.x + l->size.x / 2, popup->size.x / 2 - 40) << name;
    }

    auto press = [&](const char* path) { f.Press(popup->Find(path)->WorldPosition()); };
    press("sliderSound");
    EXPECT_EQ(f.w.Prefs().GetInt("sound_enabled", -1), 1);
    EXPECT_TRUE(f.w.Engine().audio.SoundOn());
    press("sliderMusic");
    EXPECT_EQ(f.w.Prefs().GetInt("music_enabled", -1), 0);
    EXPECT_FALSE(f.w.Engine().audio.MusicOn());

    press("btnHelp");
    f.w.Advance(0.1);
    EXPECT_EQ(f.scene->OpenPopupPaths(),
              (std::vector<std::string>{"Popups/SettingPopup", "Popups/HelpPopup"}));
    EXPECT_FLOAT_EQ(f.scene->currentPanels.back()->color.a, 0.f) << "help opens without darkening";
    auto* help = f.scene->FindOpenPopup("Popups/HelpPopup");
    EXPECT_EQ(help->FindAs<eng::Label>("bg/titleBar/txtTitle")->text, "玩法说明");
    // Every line is shown, inside the dialog's frame, each below the one before.
    float frameTop = help->size.y / 2, frameBottom = -help->size.y / 2, lastY = frameTop;
    std::string all;
    int n = 0;
    for (const auto& section : ui::HelpSections()) {
        for (size_t i = 0; i < section.lines.size(); ++i) {
            // Labels are named by section and line, both from 0: "txtLine0_1" is the second line
            // of the first section.
            auto* line = help->FindAs<eng::Label>("txtLine" + std::to_string(n) + "_" + std::to_string(i));
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->text, section.lines[i]);
            // The line's top edge may not lie above the bottom of the line before it, apart from
            // half a unit for rounding. The first line is measured against the frame's top.
            EXPECT_LT(line->position.y + line->size.y / 2, lastY + 0.5f);
            EXPECT_GT(line->position.y - line->size.y / 2, frameBottom + 160) << "clear of the button";
            lastY = line->position.y - line->size.y / 2;
            all += line->text;
        }
        ++n;
    }
    EXPECT_NE(ui::HelpSections().front().lines.front().find("相连的同色方块"), std::string::npos);
    EXPECT_NE(all.find("提现"), std::string::npos);
    EXPECT_EQ(all.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << "no English placeholder";
    f.Press(help->Find("btnOk")->WorldPosition());
    f.w.Advance(0.1);
    EXPECT_EQ(f.scene->OpenPopupPaths(), (std::vector<std::string>{"Popups/SettingPopup"}));

    press("btnAbout");
    f.w.Advance(0.1);
    auto* about = f.scene->FindOpenPopup("Popups/AlertPopup");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->FindAs<eng::Label>("bg/titleBar/txtTitle")->text, "关于");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with the title.
    EXPECT_EQ(about->FindAs<eng::Label>("txtContent")->text.rfind("红包方块\n", 0), 0u)
        << "the game's title first";
}
