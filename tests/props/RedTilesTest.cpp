#include <gtest/gtest.h>

#include <vector>

#include "board/Block.h"
#include "board/ColorTile.h"
#include "board/FlyRed.h"
#include "board/GamePools.h"
#include "economy/BigOpenPopup.h"
#include "engine/Log.h"
#include "platform/PrefsStore.h"
#include "player/MyGameInfo.h"
#include "support/PropsBoard.h"

namespace {

struct Marks {
    std::vector<int> bubble, cash;
};

}  // namespace

class RedTiles : public testing_support::PropsBoard {
  protected:
    Marks Read() const {
        Marks m;
        for (size_t i = 0; i < scene->tileEntities.size(); ++i) {
            auto* c = dynamic_cast<board::ColorTile*>(scene->tileEntities[i]);
            if (!c) continue;
            if (c->isRed) m.bubble.push_back(static_cast<int>(i));
            if (c->isRed2) m.cash.push_back(static_cast<int>(i));
        }
        return m;
    }
    void ClearMarks() {
        for (auto* t : scene->tileEntities)
            if (auto* c = dynamic_cast<board::ColorTile*>(t)) c->SetDefule();
    }
    int ColorAt(int cell) const { return static_cast<int>(scene->tileEntities[cell]->AsBlock()->type); }
};

TEST_F(RedTiles, IntervalFiveFromLevelThreeMarksOnlyMultiplesOfFive) {
    Build(Stripes());
    scene->gameConfig.startCreate = 3;
    scene->gameConfig.createInvterval = 5;
    scene->gameConfig.initNum = 2;
    std::vector<int> marked;
    for (int level = 1; level <= 16; ++level) {
        ClearMarks();
        world.Prefs().SetInt("next_level", level);
        scene->CheckReplaceRed();
        auto m = Read();
        if (m.bubble.empty() && m.cash.empty()) continue;
        marked.push_back(level);
        // Two pairs: at most two of each, fewer only when an adjusted cell repeats a mark.
        EXPECT_GE(m.bubble.size(), 1u);
        EXPECT_LE(m.bubble.size(), 2u);
        EXPECT_GE(m.cash.size(), 1u);
        EXPECT_LE(m.cash.size(), 2u);
    }
    EXPECT_EQ(marked, (std::vector<int>{5, 10, 15}));
}

TEST_F(RedTiles, ShippedConfigurationPutsACashMarkOnLevelTwo) {
    Build(Stripes());
    for (int level : {2, 3, 4}) {
        ClearMarks();
        world.Prefs().SetInt("next_level", level);
        scene->CheckReplaceRed();
        auto m = Read();
        EXPECT_EQ(!m.cash.empty(), level != 3) << level;
    }
}

TEST_F(RedTiles, MarksSitOnTheirColoursAndABoardWithoutThemGetsNone) {
    Build(Stripes());
    scene->gameConfig.startCreate = 1;
    scene->gameConfig.createInvterval = -1;
    scene->gameConfig.initNum = 1;
    for (int run = 0; run < 20; ++run) {
        ClearMarks();
        scene->CheckReplaceRed();
        auto m = Read();
        ASSERT_EQ(m.bubble.size(), 1u);
        ASSERT_EQ(m.cash.size(), 1u);
        EXPECT_TRUE(ColorAt(m.bubble[0]) == 0 || ColorAt(m.bubble[0]) == 2);
        // A cash cell that repeated the bubble cell moved one lower and may be any colour.
        if (m.cash[0] != m.bubble[0] - 1) {
            EXPECT_TRUE(ColorAt(m.cash[0]) == 1 || ColorAt(m.cash[0]) == 3);
        }
    }

    // Only the first and third colours: the cash mark has nowhere to go, and nothing hangs.
    Build(std::vector<std::string>(10, "1133113311"));
    scene->gameConfig.startCreate = 1;
    scene->gameConfig.createInvterval = -1;
    scene->gameConfig.initNum = 2;
    eng::log::ClearCaptured();
    scene->CheckReplaceRed();
    auto m = Read();
    EXPECT_TRUE(m.cash.empty());
    EXPECT_FALSE(m.bubble.empty());
    bool warned = false;
    for (auto& e : eng::log::TakeCaptured()) warned |= e.level == eng::LogLevel::Warning;
    EXPECT_TRUE(warned);
}

TEST_F(RedTiles, BubbleEnvelopeUnderAnOpenDialogIsLostWhileCashOpensAnyway) {
    // Column 0 is one group; its tiles vanish bottom first from the tapped one.
    Run({{"cmd", "board"},
         {"rows", Stripes()},
         {"colors", {25, 25, 25, 25}},
         {"bubble", {90, 50}},
         {"cash", {20}}});
    scene = dynamic_cast<board::GameScene*>(world.E().CurrentScene());
    ASSERT_NE(scene, nullptr);
    auto& info = player::MyGameInfo::instance();
    const int cashBefore = info.AllCashRed();
    Tap(0, 9);
    world.Advance(2);
    // The first bubble opened its dialog; the second came while it was open and was lost;
    // the cash envelope opened over it.
    EXPECT_EQ(scene->OpenPopupPaths(),
              (std::vector<std::string>{"Popups/OpenRedPopup4", "Popups/BigOpenPopup"}));
    EXPECT_EQ(Read().bubble.size(), 0u);
    EXPECT_EQ(Read().cash.size(), 0u);
    EXPECT_EQ(info.AllCashRed(), cashBefore);  // counted only when the player opens it

    auto* offer = scene->TopPopup<economy::BigOpenPopup>();
    ASSERT_NE(offer, nullptr);
    offer->OnOpenClick();
    world.Advance(0.5);
    EXPECT_EQ(info.AllCashRed(), cashBefore + 1);
    EXPECT_EQ(scene->OpenPopupPaths().back(), "Popups/BigRewardPopup");
}

TEST_F(RedTiles, CoinFlightTakesFiveIconsToTheCoinBalanceAndBringsThemBack) {
    Build(Stripes());
    auto& pool = scene->gamePools->RedPool;
    const size_t idleBefore = pool.ActiveCount();
    scene->RedAnim2();
    world.Advance(0.45);  // five icons, 0.1 s apart
    EXPECT_EQ(pool.ActiveCount() - idleBefore, 5u);
    const eng::Vec2 target = board::FlyRed::SharedTargets().redPos;
    EXPECT_GT(target.y, 300) << "the coin balance sits at the top of the screen";
    world.Advance(1.03);  // the first icon is about to land
    float nearest = 1e9f;
    for (auto& child : scene->TextCanvas().Children())
        if (auto* icon = dynamic_cast<board::FlyRed*>(child.get());
            icon && icon->ActiveSelf() && !icon->Landed())
            nearest = std::min(nearest, (icon->position - target).Length());
    EXPECT_LT(nearest, 30.f);
    world.Advance(0.47);  // the last one: 0.5 s growing, then 1 s of flight
    EXPECT_EQ(pool.ActiveCount(), idleBefore);
}

TEST_F(RedTiles, ATileWithBothMarksOpensBothEnvelopes) {
    Run({{"cmd", "board"},
         {"rows", Stripes()},
         {"colors", {25, 25, 25, 25}},
         {"bubble", {90}},
         {"cash", {90}}});
    scene = dynamic_cast<board::GameScene*>(world.E().CurrentScene());
    ASSERT_NE(scene, nullptr);
    Tap(0, 9);
    world.Advance(2);
    EXPECT_EQ(scene->OpenPopupPaths(),
              (std::vector<std::string>{"Popups/OpenRedPopup4", "Popups/BigOpenPopup"}));
}
