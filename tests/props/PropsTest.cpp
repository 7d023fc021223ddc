#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "board/AcquirePopup.h"
#include "board/AcquirePropPopup.h"
#include "board/Block.h"
#include "board/ColorTile.h"
#include "board/PropBar.h"
#include "board/PropPopup.h"
#include "player/MyGameInfo.h"
#include "support/PropsBoard.h"

using board::PropType;

namespace {

int ColorAt(const board::GameScene& s, int cell) {
    auto* t = s.tileEntities[cell];
    const board::Block* b = t ? t->AsBlock() : nullptr;
    return b ? static_cast<int>(b->type) : -1;
}

std::multiset<int> Colors(const board::GameScene& s) {
    std::multiset<int> out;
    for (size_t i = 0; i < s.tileEntities.size(); ++i)
        if (s.tileEntities[i]) out.insert(ColorAt(s, static_cast<int>(i)));
    return out;
}

}  // namespace

class Props : public testing_support::PropsBoard {
  protected:
    // Takes the tiles of cells [from, to) off the board, as removals would.
    void TakeCells(int from, int to) {
        for (int i = from; i < to; ++i) {
            scene->DestroyTileEntity(*scene->tileEntities[i], false, false);
            scene->tileEntities.Clear(i);
        }
    }
};

TEST_F(Props, BoomTakesTheBlockAroundTheTileAndOnlyASecondTapConfirms) {
    struct Case {
        int x, y, tiles;
    };
    const Case cases[] = {{0, 0, 4}, {9, 9, 4}, {5, 0, 6}, {0, 4, 6}, {5, 5, 9}};
    for (const auto& c : cases) {
        Build(Stripes());
        auto& info = player::MyGameInfo::instance();
        info.SetPropBooms(1);
        auto* bar = board::PropBar::Of(*scene);
        ASSERT_NE(bar, nullptr);
        bar->OnProp();  // the player opens the prop panel ...
        bar->OnBoom();  // ... and picks the bomb
        ASSERT_TRUE(scene->props().isProping);
        ASSERT_FALSE(scene->gameMoveinge) << "the board must take the target taps";
        ASSERT_NE(scene->props().propPopup.lock(), nullptr);
        // The first occupied cell is pre-selected, but not confirmed.
        EXPECT_EQ(scene->IndexOf(scene->props().listChoice.front()), 0);
        EXPECT_EQ(scene->props().choiceTile, nullptr);

        const int before = scene->gameState.score;
        Tap(c.x, c.y);  // selects, even when it is the pre-selected tile
        EXPECT_EQ(Occupied(), 100) << c.x << "," << c.y;
        EXPECT_EQ(scene->props().listChoice.size(), static_cast<size_t>(c.tiles)) << c.x << "," << c.y;
        EXPECT_EQ(info.PropBooms(), 1);

        Tap(c.x, c.y);  // confirms
        EXPECT_EQ(info.PropBooms(), 0);
        EXPECT_FALSE(scene->props().isProping);
        EXPECT_TRUE(scene->props().propPopup.expired());
        int expected = 0;  // rows 0 .. n − 1 of the score table, not capped at 100
        for (int i = 0; i < c.tiles; ++i) expected += scene->listScore[i].addScore;
        EXPECT_EQ(scene->gameState.score - before, expected) << c.x << "," << c.y;
        world.Advance(3);
        EXPECT_EQ(Occupied(), 100 - c.tiles) << c.x << "," << c.y;
        ExpectRulesFollowTiles();
    }
}

TEST_F(Props, BoomOnAnotherTileMovesTheChoiceAndCancellingCostsNothing) {
    Build(Stripes());
    auto& info = player::MyGameInfo::instance();
    info.SetPropBooms(2);
    scene->OnProp(PropType::Boom);
    Tap(5, 5);
    Tap(0, 0);  // a different tile: a new choice, nothing removed
    EXPECT_EQ(scene->props().listChoice.size(), 4u);
    EXPECT_EQ(Occupied(), 100);
    auto panel = scene->props().propPopup.lock();
    ASSERT_NE(panel, nullptr);
    panel->btnBack->onClick.Invoke();
    EXPECT_FALSE(scene->props().isProping);
    EXPECT_TRUE(scene->props().listChoice.empty());
    EXPECT_EQ(info.PropBooms(), 2);
    EXPECT_TRUE(scene->currentPopups.empty());
    Tap(0, 0);  // an ordinary tap again: the column group goes
    world.Advance(3);
    EXPECT_EQ(Occupied(), 90);
}

TEST_F(Props, ColorNeverOffersTheTilesOwnColourAndRecolours) {
    Build(Stripes());
    auto& info = player::MyGameInfo::instance();
    info.SetPropColors(1);
    scene->OnProp(PropType::Color);
    auto panel = scene->props().propPopup.lock();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ColorCount(), 4);
    // Pre-selected cell 0 is Block1.
    EXPECT_EQ(panel->OfferedColors(), (std::vector<int>{1, 2, 3}));
    for (int x = 0; x < 4; ++x) {
        Tap(x, 3);
        auto offered = panel->OfferedColors();
        EXPECT_EQ(offered.size(), 3u);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), ColorAt(*scene, x + 30)), 0) << x;
    }
    // The tile's own colour changes nothing even if pressed.
    scene->OnChangeColor(ColorAt(*scene, 33));
    EXPECT_EQ(info.PropColors(), 1);
    EXPECT_TRUE(scene->props().isProping);

    panel->ClickColor(0);
    EXPECT_EQ(ColorAt(*scene, 33), 0);
    EXPECT_EQ(info.PropColors(), 0);
    EXPECT_FALSE(scene->props().isProping);
    EXPECT_TRUE(scene->currentPopups.empty());
    EXPECT_EQ(Occupied(), 100);
    ExpectRulesFollowTiles();  // the recoloured tile joins its new colour's groups
}

TEST_F(Props, ResetReshufflesTilesButKeepsEmptyCellsEmpty) {
    Build(Stripes());
    Tap(0, 0);  // column 0 goes, the others close to the left: column 9 is empty
    world.Advance(3);
    const auto empty = EmptyCells();
    ASSERT_EQ(empty.size(), 10u);
    const auto colors = Colors(*scene);

    auto& info = player::MyGameInfo::instance();
    info.SetPropResetss(1);
    auto* bar = board::PropBar::Of(*scene);
    bar->OnProp();
    bar->OnReset();
    EXPECT_TRUE(scene->gameMoveinge) << "the board holds still while it is reshuffled";
    EXPECT_EQ(info.PropResetss(), 0);
    world.Advance(1.2);
    EXPECT_FALSE(scene->gameMoveinge);
    EXPECT_EQ(EmptyCells(), empty);
    EXPECT_EQ(Colors(*scene), colors);
    for (size_t i = 0; i < scene->tileEntities.size(); ++i) {
        auto* t = scene->tileEntities[i];
        if (!t) continue;
        EXPECT_NEAR(t->WorldPosition().x, scene->tilePositions[i].x, 1e-3) << i;
        EXPECT_NEAR(t->WorldPosition().y, scene->tilePositions[i].y, 1e-3) << i;
    }
    ExpectRulesFollowTiles();
}

TEST_F(Props, HintNeedsTwoGroupsAndShowsTheLargest) {
    auto rows = NoGroups();
    rows[0][1] = rows[0][0];  // the only group: cells 0 and 1
    Build(rows);
    scene->HighlightRandomMatch();
    EXPECT_EQ(scene->props().listGroups.size(), 1u);
    EXPECT_FALSE(scene->props().suggestedMatch);
    EXPECT_TRUE(scene->props().suggestedMatchBlocks.empty());

    rows[5][6] = rows[5][5];  // a second group of three: cells 55, 56 and 46
    Build(rows);
    scene->HighlightRandomMatch();
    ASSERT_EQ(scene->props().listGroups.size(), 2u);
    EXPECT_TRUE(scene->props().suggestedMatch);
    std::vector<int> cells;
    for (auto* t : scene->props().suggestedMatchBlocks) cells.push_back(scene->IndexOf(t));
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(cells, (std::vector<int>{46, 55, 56}));
    int blinking = 0;
    for (auto& t : scene->TakeTriggers())
        if (t.trigger == "SuggestedMatch") ++blinking;
    EXPECT_EQ(blinking, 3);
}

TEST_F(Props, ReshuffleIsOfferedAtMostOncePerLevel) {
    Build(Stripes());
    scene->goldScore = 5000;  // the goal is still far
    player::MyGameInfo::instance().SetPropResetss(1);
    // 26 tiles: still too many for the offer.
    TakeCells(0, 74);
    scene->props().CheckResetOffer();
    EXPECT_TRUE(scene->OpenPopupPaths().empty());
    TakeCells(74, 75);

    scene->props().CheckResetOffer();
    EXPECT_EQ(scene->OpenPopupPaths(), (std::vector<std::string>{"Popups/ResetStarPopup"}));
    EXPECT_TRUE(scene->props().isReset);
    scene->CloseCurrentPopup();
    scene->props().CheckResetOffer();
    EXPECT_TRUE(scene->OpenPopupPaths().empty());

    Build(Stripes());  // a new level may offer it again, unless the goal is reached
    EXPECT_FALSE(scene->props().isReset);
    scene->goldScore = 0;
    TakeCells(0, 75);
    scene->props().CheckResetOffer();
    EXPECT_TRUE(scene->OpenPopupPaths().empty());
}

TEST_F(Props, APropNotHeldIsEarnedByVideoAndGrantedOnce) {
    Build(Stripes());
    auto& info = player::MyGameInfo::instance();
    info.SetPropBooms(0);
    auto* bar = board::PropBar::Of(*scene);
    bar->OnProp();
    bar->OnBoom();
    EXPECT_FALSE(scene->props().isProping) << "nothing to use yet";
    ASSERT_EQ(scene->OpenPopupPaths(), (std::vector<std::string>{"Popups/AcquirePropPopup"}));
    auto* offer = scene->TopPopup<board::AcquirePropPopup>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->txtDesc->text, "选择9颗星星，然后用炸弹粉碎它们");

    auto keep = offer->shared_from_this();  // the dialog is gone from the scene once closed
    offer->btnVideo->onClick.Invoke();      // off the device the video completes at once
    offer->btnVideo->onClick.Invoke();      // a second press of a closing dialog does nothing
    world.Advance(0.1);
    ASSERT_EQ(scene->OpenPopupPaths(), (std::vector<std::string>{"Popups/AcquirePopup"}));
    auto* grant = scene->TopPopup<board::AcquirePopup>();
    ASSERT_NE(grant, nullptr);
    EXPECT_EQ(grant->txtNum->text, "X1");
    EXPECT_EQ(info.PropBooms(), 1);
    grant->btnOk->onClick.Invoke();
    EXPECT_TRUE(scene->currentPopups.empty());
    EXPECT_EQ(bar->txtBoom->text, "x1");
    EXPECT_EQ(info.PropBooms(), 1);
}
