// GameScene: red-envelope marks on the board. Which levels and cells carry marks, what
// removing a marked tile opens, and the coin flights played when rewards are credited.
#include <algorithm>

#include "board/ColorTile.h"
#include "board/FlyRed.h"
#include "board/GameScene.h"
#include "board/GameUi.h"
#include "board/RedMarkRule.h"
#include "core/World.h"
#include "engine/Log.h"
#include "platform/PrefsStore.h"

namespace board {
namespace {
eng::Engine& Eng() {
    return core::World::Current().Engine();
}
// Five icons 0.1 s apart: the last one starts about 0.4 s after the first.
constexpr int kIconsPerFlight = 5;
constexpr double kIconSpacing = 0.1;
}  // namespace

// ---- placing the marks -------------------------------------------------------------------------

void GameScene::CheckReplaceRed() {
    // PrepareLevel calls this after ResetLevelData, because the draws below pick from tiles
    // already on the board. The key and the default of 1 match LevelNumber().
    const int level = core::World::Current().Prefs().GetInt("next_level", 1);
    if (!RedMarkRule::LevelHasMarks(level, gameConfig.startCreate, gameConfig.createInvterval)) return;
    // The parity test here and the one in the loop below must stay in step: entry 0 is drawn by
    // GetRedIndex1 and marked by CreateRedTile, entry 1 is drawn by GetRedIndex2 and marked by
    // CreateRedTile2.
    const auto cells = RedMarkRule::DrawCells(
        gameConfig.initNum, [this](int k) { return k % 2 == 0 ? GetRedIndex1() : GetRedIndex2(); });
    for (size_t k = 0; k < cells.size(); ++k) {
        // DrawRedCell gives -1 when no tile fits. Skipping the entry without removing it keeps the
        // parity of the later ones.
        if (cells[k] < 0) continue;
        if (k % 2 == 0)
            CreateRedTile(cells[k]);
        else
            CreateRedTile2(cells[k]);
    }
}

// Returns the index of a random tile of either type, or -1 if there is none. It doesn't look at
// marks already placed, so two calls can return the same cell.
int GameScene::DrawRedCell(BlockType a, BlockType b, const char* kind) {
    // Empty cells are null and some entities are not blocks, so both are ruled out before the type
    // is read. The ColorTile test matches the cast in CreateRedTile and CreateRedTile2, which
    // would otherwise leave the drawn cell unmarked.
    auto fits = [&](const TileEntity* t) {
        const Block* block = t ? t->AsBlock() : nullptr;
        return block && dynamic_cast<const ColorTile*>(t) && (block->type == a || block->type == b);
    };
    // Drawing until a fitting cell comes up would never end on a board without one.
    if (std::none_of(tileEntities.begin(), tileEntities.end(), fits)) {
        eng::log::Warn("GameScene: no Block{} or Block{} tile on the board; no {} mark is placed",
                       static_cast<int>(a) + 1, static_cast<int>(b) + 1, kind);
        return -1;
    }
    auto& random = Eng().random;
    const int cells = static_cast<int>(tileEntities.size());
    for (;;) {
        const int i = random.Range(0, cells);
        if (fits(tileEntities[i])) return i;
    }
}

int GameScene::GetRedIndex1() {
    return DrawRedCell(BlockType::Block1, BlockType::Block3, "bubble");
}
int GameScene::GetRedIndex2() {
    return DrawRedCell(BlockType::Block2, BlockType::Block4, "cash");
}

// An index off the board or a cell without a ColorTile is ignored.
void GameScene::CreateRedTile(int index) {
    if (index < 0 || index >= static_cast<int>(tileEntities.size())) return;
    if (auto* c = dynamic_cast<ColorTile*>(tileEntities[index])) c->ShowRed();
}

void GameScene::CreateRedTile2(int index) {
    if (index < 0 || index >= static_cast<int>(tileEntities.size())) return;
    if (auto* c = dynamic_cast<ColorTile*>(tileEntities[index])) c->ShowRed2();
}

// ---- coin flights ------------------------------------------------------------------------------

void GameScene::PublishFlyTargets() {
    if (!gameUi) return;
    auto& targets = FlyRed::SharedTargets();
    // Labels are converted to the text canvas's local space because FlyIcons parents the icons
    // there. A missing label keeps the target published earlier.
    auto at = [this](const std::shared_ptr<eng::Label>& node, eng::Vec2 fallback) {
        return node ? TextCanvas().InverseTransformPoint(node->WorldPosition()) : fallback;
    };
    // Coins go to the coin balance, cash to the yuan balance, score pop-ups to the total.
    targets.redPos = at(gameUi->txtLevelGold, targets.redPos);
    targets.pigPos = at(gameUi->txtDayGold, targets.pigPos);
    targets.endPos = at(gameUi->txtAllSocres, targets.endPos);
}

// The pool is held by reference across the waits, so it must outlive the sequence. Only the
// default kind reads the destination.
eng::Task GameScene::FlyIcons(ObjectPool& pool, int kind, eng::Vec2 to) {
    // Targets are refreshed for each flight, since GameUi::Layout moves the HUD rows with the
    // canvas size.
    PublishFlyTargets();
    auto& random = Eng().random;
    for (int i = 0; i < kIconsPerFlight; ++i) {
        auto icon = std::dynamic_pointer_cast<FlyRed>(pool.GetObject());
        if (!icon) {
            eng::log::Warn("GameScene: pool {} does not hold flying icons", pool.Name());
            co_return;
        }
        // A pooled icon may already hang on this canvas from an earlier flight.
        if (icon->Parent() != &TextCanvas()) TextCanvas().AddChild(icon);
        // The scatter is added to starPos, not to the current position, so a reused icon doesn't
        // drift.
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

void GameScene::RedAnim2() {
    StartSequence(FlyIcons(gamePools->RedPool, 0, {}), "RedAnim2");
}

eng::Task GameScene::PigAnim() {
    co_await FlyIcons(gamePools->PigPool, 1, {});
}

void GameScene::ShowPigAnim2() {
    StartSequence(PigAnim(), "PigAnim");
}

// An id of 1 takes icons from RedPool, any other id from PigPool.
eng::Task GameScene::PosAnim(int id, eng::Vec2 pos) {
    co_await FlyIcons(id == 1 ? gamePools->RedPool : gamePools->PigPool, 2, pos);
}

void GameScene::ShowPos(int id, float x, float y, float /*z*/) {
    StartSequence(PosAnim(id, {x, y}), "PosAnim");
}

}  // namespace board
