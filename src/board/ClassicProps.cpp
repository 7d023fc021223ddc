#include "board/ClassicProps.h"

#include <algorithm>

#include "board/ColorTile.h"
#include "board/GameScene.h"
#include "board/ParticleBurst.h"
#include "board/PropBar.h"
#include "board/PropPopup.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "host/UmengDisMgr.h"
#include "player/MyGameInfo.h"

namespace board {
namespace {
using core::Eng;
const std::string& LevelAndTurn() {
    return player::MyGameInfo::instance().levelAndTurn;
}
constexpr int kResetOfferMaxTiles = 25;
}  // namespace

// ---- idle hint ---------------------------------------------------------------------------------

std::vector<std::vector<TileEntity*>> ClassicProps::FindGroups() const {
    Board::Groups found;
    scene_.tileEntities.board().FindGroups(found);
    std::vector<std::vector<TileEntity*>> groups(found.Count());
    for (size_t k = 0; k < found.Count(); ++k)
        for (uint8_t cell : found.Group(k)) groups[k].push_back(scene_.tileEntities[cell]);
    return groups;
}

void ClassicProps::HighlightRandomMatch() {
    if (suggestedMatch) return;
    suggestedMatchBlocks.clear();
    listGroups = FindGroups();
    // With a single group left there is nothing to choose between, so no hint.
    if (listGroups.size() >= 2) {
        std::stable_sort(listGroups.begin(), listGroups.end(),
                         [](const auto& a, const auto& b) { return a.size() > b.size(); });
        suggestedMatchBlocks = listGroups.front();
    }
    if (suggestedMatchBlocks.empty()) return;
    for (auto* t : suggestedMatchBlocks) t->SetTrigger("SuggestedMatch");
    suggestedMatch = true;
}

void ClassicProps::ClearHint() {
    if (!suggestedMatch) return;
    for (auto* t : suggestedMatchBlocks)
        if (t->ActiveInHierarchy()) t->SetTrigger("Reset");
    suggestedMatch = false;
}

// ---- reshuffle offer ---------------------------------------------------------------------------

int32_t ClassicProps::ResetOfferThreshold() const {
    // The classic level has no per-level table row: its target is the threshold.
    return scene_.goldScore;
}

void ClassicProps::CheckResetOffer() {
    if (isReset || scene_.gameFinished) return;
    if (player::MyGameInfo::instance().PropResetss() < 1) return;
    const Board& board = scene_.tileEntities.board();
    if (board.CountOccupied() > kResetOfferMaxTiles) return;
    if (scene_.gameState.score >= ResetOfferThreshold()) return;
    if (!board.AnyGroup()) return;
    isReset = true;
    scene_.OpenPopup("Popups/ResetStarPopup");
}

// ---- props -------------------------------------------------------------------------------------

void ClassicProps::SetUp() {
    if (!PropBar::Of(scene_)) scene_.canvas->AddChild(std::make_shared<PropBar>(scene_));
}

void ClassicProps::LevelReset() {
    StopAll();
    isReset = false;
    EndProp();
    // A hint pointing at last level's tiles would fire on recycled objects.
    suggestedMatch = false;
    suggestedMatchBlocks.clear();
}

TileEntity* ClassicProps::FirstOccupied() const {
    for (auto* t : scene_.tileEntities)
        if (t && !t->isRemoveing) return t;
    return nullptr;
}

void ClassicProps::OnProp(PropType type) {
    if (isProping || scene_.gameFinished) return;
    propType = type;
    isProping = true;
    if (type == PropType::Reset) {
        OnResetProp();
        return;
    }
    scene_.OpenPopup(
        "Popups/PropPopup",
        [this, type](ui::Popup& p) {
            auto* panel = dynamic_cast<PropPopup*>(&p);
            if (!panel) return;
            propPopup = std::static_pointer_cast<PropPopup>(panel->shared_from_this());
            // The panel's full-screen blocker would swallow the taps that choose the target;
            // the prop panel is opened "without darkening" precisely to let the board show
            // through, so it lets them through as well.
            if (!scene_.currentPanels.empty() && scene_.currentPanels.back())
                scene_.currentPanels.back()->SetRaycastTarget(false);
            panel->OnOpen(type);
            auto* first = FirstOccupied();
            if (!first) return;
            if (type == PropType::Boom) {
                ChoiceBoomProp(first);  // choiceTile stays unset: the first tap only selects
            } else {
                ChoiceColorProp(first, scene_.IndexOf(first));
                choiceTile = first;
            }
        },
        false);
}

void ClassicProps::OnTarget(TileEntity& tile) {
    // A tile already claimed by a running removal is about to vanish; it cannot be a target.
    if (tile.isRemoveing || scene_.IndexOf(&tile) < 0) return;
    switch (propType) {
        case PropType::Color:
            choiceTile = &tile;
            ChoiceColorProp(&tile, scene_.IndexOf(&tile));
            break;
        case PropType::Reset:
            break;
        case PropType::Boom:
            if (choiceTile == &tile) {
                const eng::Vec2 at = tile.WorldPosition();
                DestoryBoomTiles();
                if (auto boom = scene_.gamePools->BoomPool.Get<ParticleBurst>()) {
                    boom->SetWorldPosition(at);
                    boom->Play();
                }
            } else {
                choiceTile = &tile;
                ChoiceBoomProp(&tile);
            }
            break;
    }
}

void ClassicProps::HideChoice() {
    for (auto* t : listChoice)
        if (t) t->ShowHighlight(false);
    listChoice.clear();
}

void ClassicProps::GetBoomMatches(TileEntity* go, std::vector<TileEntity*>& matchedTiles) {
    Board::CellList around;
    scene_.tileEntities.board().GetBoomMatches(scene_.IndexOf(go), around);
    // A tile already claimed by a running removal is about to vanish on its own.
    for (uint8_t cell : around)
        if (auto* t = scene_.tileEntities[cell]; !t->isRemoveing) matchedTiles.push_back(t);
}

void ClassicProps::ChoiceBoomProp(TileEntity* tile) {
    HideChoice();
    if (auto panel = propPopup.lock()) panel->ChoiceBoomTile(*tile);
    listChoice = {tile};
    GetBoomMatches(tile, listChoice);
    for (auto* t : listChoice) {
        t->ShowHighlight(true);
        t->SetTrigger("Falling");
    }
}

void ClassicProps::DestoryBoomTiles() {
    auto& info = player::MyGameInfo::instance();
    info.SetPropBooms(info.PropBooms() - 1);
    host::UmengDisMgr::Instance().CountOnNumber("dj_fszd_use", LevelAndTurn());

    // The block is taken around the confirmed tile as the board stands now: tiles may have
    // fallen since it was chosen.
    if (choiceTile && scene_.IndexOf(choiceTile) >= 0) {
        listChoice = {choiceTile};
        GetBoomMatches(choiceTile, listChoice);
    }
    std::vector<TileEntity*> removed = listChoice;
    int32_t sum = 0;
    for (size_t i = 0; i < removed.size(); ++i) {
        auto* t = removed[i];
        t->ShowHighlight(true);
        t->isRemoveing = true;
        // Unlike a tap, a Boom's points are not capped at 100 per tile.
        if (i < scene_.listScore.size()) sum += scene_.listScore[i].addScore;
        if (int cell = scene_.IndexOf(t); cell >= 0) scene_.tileEntities.Clear(cell);
    }
    scene_.AddScore(sum, static_cast<int32_t>(removed.size()));
    EndProp();

    for (size_t i = 0; i < removed.size(); ++i) {
        auto* t = removed[i];
        if (auto* c = dynamic_cast<ColorTile*>(t)) {
            // Both marks are read before either is cleared: a tile can carry both.
            const bool bubble = c->isRed;
            const bool cash = c->isRed2;
            if (bubble || cash) c->SetDefule();
            if (bubble) scene_.ClickRedTile();
            if (cash) scene_.ClickRedTile2();
        }
        const eng::Vec2 at = t->WorldPosition();
        scene_.DestroyTileEntity(*t, true, true);
        scene_.ShowScoreText(i < scene_.listScore.size() ? scene_.listScore[i].addScore : 0, at.x, at.y);
    }
    StartSequence(scene_.ApplyGravityAsync(), "BoomGravity");
}

void ClassicProps::ChoiceColorProp(TileEntity* tile, int index) {
    HideChoice();
    if (auto panel = propPopup.lock()) panel->ChoiceColorTile(*tile, index % scene_.width);
    listChoice = {tile};
    tile->ShowHighlight(true);
    tile->SetTrigger("Falling");
}

TileEntity* ClassicProps::ChangeTile(TileEntity* tileobj, int type) {
    const int cell = scene_.IndexOf(tileobj);
    if (cell < 0) return nullptr;
    ColorTile* fresh = scene_.gamePools->GetTileEntity3(static_cast<BlockType>(type));
    if (!fresh) return nullptr;
    fresh->Spawn();
    // A recoloured tile carries no mark: a mark of the old tile is dropped unopened, and a
    // pooled tile must not bring back a mark from an earlier level.
    fresh->SetDefule();
    fresh->position = tileobj->position;
    fresh->order = tileobj->order;
    scene_.tileEntities.Place(cell, fresh);
    tileobj->ShowHighlight(false);
    if (auto* old = dynamic_cast<ColorTile*>(tileobj)) old->SetDefule();
    if (tileobj->pool) tileobj->pool->ReturnObject(*tileobj);
    return fresh;
}

void ClassicProps::OnChangeColor(int type) {
    if (!isProping || propType != PropType::Color || !choiceTile) return;
    // The tile's own colour is never offered; a stray press of it changes nothing.
    if (const Block* b = choiceTile->AsBlock(); b && static_cast<int>(b->type) == type) return;
    // The chosen tile is no longer on the board (taken by a removal): choose again.
    if (scene_.IndexOf(choiceTile) < 0) return;
    TileEntity* fresh = ChangeTile(choiceTile, type);
    if (!fresh) return;
    listChoice.clear();
    fresh->SetTrigger("Falling");
    auto& info = player::MyGameInfo::instance();
    info.SetPropColors(info.PropColors() - 1);
    EndProp();
    host::UmengDisMgr::Instance().CountOnNumber("dj_xxhs_use", LevelAndTurn());
}

void ClassicProps::OnResetProp() {
    ResetStar();
    auto& info = player::MyGameInfo::instance();
    info.SetPropResetss(info.PropResetss() - 1);
    EndProp();
    host::UmengDisMgr::Instance().CountOnNumber("dj_xxcz_use", LevelAndTurn());
}

void ClassicProps::ResetStar() {
    StartSequence(ResetStarAsync(), "ResetStar");
}

eng::Task ClassicProps::ResetStarAsync() {
    scene_.gameMoveinge = true;
    auto& tweens = Eng().tweens;
    std::vector<TileEntity*> tiles;
    std::vector<int> cells;
    for (size_t i = 0; i < scene_.tileEntities.size(); ++i) {
        auto* t = scene_.tileEntities[i];
        if (!t) continue;
        t->MoveTo(scene_.levelLocation, 0.5, eng::Ease::Linear);
        tweens.Rotate(std::static_pointer_cast<eng::Node>(t->shared_from_this()), 270, 0.5)
            ->SetEase(eng::Ease::Linear);
        tiles.push_back(t);
        cells.push_back(static_cast<int>(i));
    }
    const int count = static_cast<int>(cells.size());
    auto& random = Eng().random;
    for (int p = 0; p < count; ++p) {
        int q = random.Range(0, count - 1);  // 0 .. count − 2
        if (p != q) std::swap(cells[p], cells[q]);
    }
    for (int k = 0; k < count; ++k) scene_.tileEntities.Place(cells[k], tiles[k]);

    co_await eng::Wait(0.5);
    for (int x = 0; x < scene_.width; ++x) {
        for (int y = 0; y < scene_.height; ++y) {
            const int cell = x + y * scene_.width;
            auto* t = scene_.tileEntities[cell];
            if (!t) continue;
            t->MoveTo(scene_.tilePositions[cell], 0.5, eng::Ease::Linear);
            tweens.Rotate(std::static_pointer_cast<eng::Node>(t->shared_from_this()), 0, 0.5)
                ->SetEase(eng::Ease::Linear);
            t->order = x * 10 + y;
        }
    }
    co_await eng::Wait(0.5);
    scene_.gameMoveinge = false;
}

void ClassicProps::EndProp() {
    isProping = false;
    if (auto panel = propPopup.lock(); panel && !panel->IsDestroyed()) panel->Close();
    propPopup.reset();
    HideChoice();
    if (auto* bar = PropBar::Of(scene_)) bar->UpdateProp();
    choiceTile = nullptr;
}

}  // namespace board
