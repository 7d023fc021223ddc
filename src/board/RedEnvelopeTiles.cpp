/*
 * Places two kinds of marks on colour tiles, runs the dialogs that follow a marked tile's removal,
 * and plays the icon flights. CheckReplaceRed draws cells through DrawRedCell and hands them to
 * CreateRedTile or CreateRedTile2. ClickRedTile and ClickRedTile2 each start a claim coroutine
 * that opens a dialog, waits for it to close and goes on only if the player opened the envelope.
 * The flight methods all end in FlyIcons, which differs by pool and by the animation kind. Board,
 * pools and dialogs belong to the scene, which this part holds by reference and which must
 * therefore outlive it.
 */
#include "board/RedEnvelopeTiles.h"

#include <algorithm>

#include "board/ColorTile.h"
#include "board/FlyRed.h"
#include "board/GameScene.h"
#include "board/GameUi.h"
#include "board/RedMarkRule.h"
#include "core/World.h"
#include "economy/BigOpenPopup.h"
#include "economy/BigRewardPopup.h"
#include "economy/OpenRedPopup4.h"
#include "economy/RedTwoPopup.h"
#include "economy/RedWithdrawData.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "platform/PrefsStore.h"
#include "player/MyGameInfo.h"
#include "ui/PuzzleMatchManager.h"

namespace board {
namespace {
using core::Eng;
const std::string& LevelAndTurn() {
    return player::MyGameInfo::instance().levelAndTurn;
}
// Five icons leave about 0, 0.1, 0.2, 0.3 and 0.4 after the start; the last one is followed by a
// wait too, so the sequence lasts about 0.5.
constexpr int kIconsPerFlight = 5;
constexpr double kIconSpacing = 0.1;
}  // namespace

// ---- placing the marks -------------------------------------------------------------------------

void RedEnvelopeTiles::CheckReplaceRed() {
    // With no stored level, the player counts as being on level 1.
    const int level = core::World::Current().Prefs().GetInt("next_level", 1);
    if (!RedMarkRule::LevelHasMarks(level, scene_.gameConfig.startCreate, scene_.gameConfig.createInvterval))
        return;
    // The parity of k picks the kind of mark: even draws a bubble cell, odd a cash cell. The loop
    // below must use the same parity, or a mark would land on a block type meant for the other
    // kind.
    const auto cells = RedMarkRule::DrawCells(
        scene_.gameConfig.initNum, [this](int k) { return k % 2 == 0 ? GetRedIndex1() : GetRedIndex2(); });
    for (size_t k = 0; k < cells.size(); ++k) {
        // A negative cell means that none was found for this mark; the others are still placed.
        if (cells[k] < 0) continue;
        if (k % 2 == 0)
            CreateRedTile(cells[k]);
        else
            CreateRedTile2(cells[k]);
    }
}

int RedEnvelopeTiles::DrawRedCell(BlockType a, BlockType b, const char* kind) {
    // Entries may be null or hold no block. The ColorTile test matters as well, because only that
    // class has the ShowRed and ShowRed2 calls the marks need.
    auto fits = [&](const TileEntity* t) {
        const Block* block = t ? t->AsBlock() : nullptr;
        return block && dynamic_cast<const ColorTile*>(t) && (block->type == a || block->type == b);
    };
    // Drawing until a fitting cell comes up would never end on a board without one.
    if (std::none_of(scene_.tileEntities.begin(), scene_.tileEntities.end(), fits)) {
        eng::log::Warn("GameScene: no Block{} or Block{} tile on the board; no {} mark is placed",
                       static_cast<int>(a) + 1, static_cast<int>(b) + 1, kind);
        return -1;
    }
    auto& random = Eng().random;
    const int cells = static_cast<int>(scene_.tileEntities.size());
    // Cells that do not fit are simply drawn again. This ends because the check above found at
    // least one fitting cell and nothing in the loop changes the board.
    for (;;) {
        const int i = random.Range(0, cells);
        if (fits(scene_.tileEntities[i])) return i;
    }
}

int RedEnvelopeTiles::GetRedIndex1() {
    return DrawRedCell(BlockType::Block1, BlockType::Block3, "bubble");
}
int RedEnvelopeTiles::GetRedIndex2() {
    return DrawRedCell(BlockType::Block2, BlockType::Block4, "cash");
}

// An index outside the board, including the -1 of a failed draw, is ignored, as is a tile that is
// not a ColorTile.
void RedEnvelopeTiles::CreateRedTile(int index) {
    if (index < 0 || index >= static_cast<int>(scene_.tileEntities.size())) return;
    if (auto* c = dynamic_cast<ColorTile*>(scene_.tileEntities[index])) c->ShowRed();
}

void RedEnvelopeTiles::CreateRedTile2(int index) {
    if (index < 0 || index >= static_cast<int>(scene_.tileEntities.size())) return;
    if (auto* c = dynamic_cast<ColorTile*>(scene_.tileEntities[index])) c->ShowRed2();
}

// ---- coin flights ------------------------------------------------------------------------------

void RedEnvelopeTiles::PublishFlyTargets() {
    // Again before each flight: the HUD follows the screen's edges.
    if (scene_.gameUi) scene_.gameUi->PublishFlyTargets(scene_.TextCanvas());
}

// Kind 0 plays the red animation, kind 1 the pig animation, and any other sends the icon to the
// given point; only that last case reads `to`. The pool is held by reference across the waits, so
// it must outlive the sequence.
eng::Task RedEnvelopeTiles::FlyIcons(ObjectPool& pool, int kind, eng::Vec2 to) {
    PublishFlyTargets();
    auto& random = Eng().random;
    for (int i = 0; i < kIconsPerFlight; ++i) {
        auto icon = std::dynamic_pointer_cast<FlyRed>(pool.GetObject());
        if (!icon) {
            eng::log::Warn("GameScene: pool {} does not hold flying icons", pool.Name());
            co_return;
        }
        // Pooled icons come back with the parent of their last flight, so they are attached only
        // when that differs.
        if (icon->Parent() != &scene_.TextCanvas()) scene_.TextCanvas().AddChild(icon);
        // The scatter starts from starPos, not from the current position, so a reused icon does
        // not drift further with each flight.
        icon->position = icon->starPos + eng::Vec2{static_cast<float>(random.Range(-100, 100)),
                                                   static_cast<float>(random.Range(-100, 100))};
        switch (kind) {
            case 0:
                icon->StartAnimation(true);
                break;
            case 1:
                icon->StartPigAnimation();
                break;
            default:
                icon->StartPos(to.x, to.y);
                break;
        }
        co_await eng::Wait(kIconSpacing);
    }
}

void RedEnvelopeTiles::RedAnim2() {
    StartSequence(FlyIcons(scene_.gamePools->RedPool, 0, {}), "RedAnim2");
}

eng::Task RedEnvelopeTiles::PigAnim() {
    co_await FlyIcons(scene_.gamePools->PigPool, 1, {});
}

void RedEnvelopeTiles::ShowPigAnim2() {
    StartSequence(PigAnim(), "PigAnim");
}

// Id 1 flies icons from the red pool, any other id from the pig pool; kind 2 makes them head for
// pos.
eng::Task RedEnvelopeTiles::PosAnim(int id, eng::Vec2 pos) {
    co_await FlyIcons(id == 1 ? scene_.gamePools->RedPool : scene_.gamePools->PigPool, 2, pos);
}

void RedEnvelopeTiles::ShowPos(int id, float x, float y, float /*z*/) {
    StartSequence(PosAnim(id, {x, y}), "PosAnim");
}

// ---- opening the envelopes ---------------------------------------------------------------------

void RedEnvelopeTiles::ClickRedTile() {
    // A bubble envelope released while any dialog (or the prop panel) is open is lost.
    if (!scene_.currentPopups.empty()) return;
    host::UmengDisMgr::Instance().CountOnNumber("xc_hb_show", LevelAndTurn());
    StartSequence(ClaimBubbleRed(), "bubble envelope");
}

// The two dialogs run one after the other: the envelope, then the result if it was opened.
// SetisFirstRed(1) is reached whether the player opens or declines the envelope, but not when its
// dialog could not be shown.
eng::Task RedEnvelopeTiles::ClaimBubbleRed() {
    auto envelope = scene_.OpenPopup<economy::OpenRedPopup4>(
        "Popups/OpenRedPopup4", [](auto& red) { red.OnOpen(economy::RedType::paopao, "xc_hb_video", 0); });
    if (!envelope) co_return;
    // Opened() is read only after the dialog has closed, when the player's choice is settled; the
    // local handle keeps the dialog readable until then.
    co_await envelope->Closed();
    if (!envelope->Opened()) {
        player::MyGameInfo::instance().SetisFirstRed(1);
        co_return;
    }
    auto result = scene_.OpenPopup<economy::RedTwoPopup>("Popups/RedTwoPopup", [](auto& two) {
        host::UmengDisMgr::Instance().CountOnNumber("xc_hb_get", LevelAndTurn());
        two.OnOpen();  // no doubling for a bubble envelope
    });
    // Without a result dialog there is nothing to wait for, and the claim still finishes its
    // remaining steps.
    if (result) co_await result->Closed();
    player::MyGameInfo::instance().SetisFirstRed(1);
    if (ui::PuzzleMatchManager::instance().HaveIntAd("xc_hb_half_int",
                                                     player::MyGameInfo::instance().Alllevel()))
        host::AdControl::Instance().ShowIntAd("xc_hb_half_int");
}

void RedEnvelopeTiles::ClickRedTile2() {
    // The cash envelope opens even over other dialogs.
    const auto row = economy::RedWithdrawData::Instance().GetRmbConfig();
    host::UmengDisMgr::Instance().CountOnNumber("cash_hb_show", LevelAndTurn());
    // Without a configuration row both amounts are 0 and the envelope opens all the same. They are
    // passed by value, so the claim keeps them while it waits.
    StartSequence(ClaimCashRed(row ? row->FM : 0.f, row ? row->HB : 0.f), "cash envelope");
}

eng::Task RedEnvelopeTiles::ClaimCashRed(float fm, float hb) {
    auto offer =
        scene_.OpenPopup<economy::BigOpenPopup>("Popups/BigOpenPopup", [fm](auto& p) { p.OnShow(fm); });
    if (!offer) co_return;
    co_await offer->Closed();
    // A declined offer ends here: it is not counted and no reward dialog follows.
    if (!offer->Opened()) co_return;
    host::UmengDisMgr::Instance().CountOnNumber("cash_hb_get", LevelAndTurn());
    auto& info = player::MyGameInfo::instance();
    // The count of opened cash envelopes goes up before the reward dialog is requested, so it does
    // not depend on how that dialog ends.
    info.SetAllCashRed(info.AllCashRed() + 1);
    // The yuan are credited when this dialog closes, by the dialog.
    scene_.OpenPopup<economy::BigRewardPopup>("Popups/BigRewardPopup",
                                              [hb](auto& reward) { reward.OnShow(hb); });
}

}  // namespace board
