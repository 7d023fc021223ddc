#include "board/AutoPlayer.h"

#include <algorithm>

#include "board/FailedPopup.h"
#include "board/GameScene.h"
#include "board/TileEntity.h"
#include "core/World.h"
#include "economy/RedWithdrawData.h"
#include "engine/Engine.h"
#include "ui/BaseScene.h"

namespace board {

int AutoplayStats::BandOf(int level) {
    if (level <= 10) return 0;
    if (level <= 20) return 1;
    if (level <= 30) return 2;
    if (level <= 50) return 3;
    return 4;
}

const char* AutoplayStats::BandName(int band) {
    static const char* names[] = {"1-10", "11-20", "21-30", "31-50", "51+"};
    return names[std::clamp(band, 0, 4)];
}

AutoPlayer::AutoPlayer(core::World& world) : AutoPlayer(world, Options{}) {}
AutoPlayer::AutoPlayer(core::World& world, Options options) : world_(world), options_(options) {}

AutoPlayer::~AutoPlayer() {
    if (hooked_ && world_.Engine().CurrentScene() == hooked_) hooked_->onLevelEnd.Remove(listener_);
}

GameScene& AutoPlayer::Scene() {
    auto& engine = world_.Engine();
    auto* scene = dynamic_cast<GameScene*>(engine.CurrentScene());
    if (!scene) {
        engine.SetScene(engine.resources.CreateScene("GameScene"));
        engine.ApplyPendingChanges();
        scene = dynamic_cast<GameScene*>(engine.CurrentScene());
    }
    if (scene && scene != hooked_) {
        hooked_ = scene;
        listener_ = scene->onLevelEnd.Add([this](int32_t level, bool won, int32_t levelScore, int32_t) {
            stats_.levels += 1;
            stats_.wins += won ? 1 : 0;
            stats_.levelScoreSum += levelScore;
            stats_.bestLevel = std::max(stats_.bestLevel, int(level));
            auto& band = stats_.bands[AutoplayStats::BandOf(level)];
            band.played += 1;
            band.won += won ? 1 : 0;
            if (revivedLevel_ == level) {
                band.revived += 1;
                band.wonAfterRevive += won ? 1 : 0;
                revivedLevel_ = 0;
            }
        });
    }
    return *scene;
}

void AutoPlayer::Frame() {
    auto& engine = world_.Engine();
    double dt = engine.NeedsFrame() ? 1.0 / 60.0 : std::min(engine.SecondsUntilWake(), options_.skipStep);
    // Something animating or a sequence waiting on frames: longer frames are still correct
    // (every wait and tween runs on game time), they only land later within the frame.
    if (engine.tweens.AnyActive() && !engine.input.AnyThisFrame()) dt = options_.maxStep;
    dt = std::clamp(dt, 1.0 / 60.0, std::max(options_.skipStep, 1.0 / 60.0));
    engine.Step(dt);
    stats_.gameSeconds += dt;
    stats_.frames += 1;
}

bool AutoPlayer::TapLargestGroup(GameScene& scene) {
    std::vector<uint8_t> seen(scene.tileEntities.size(), 0);
    std::vector<TileEntity*> group, best;
    for (size_t i = 0; i < scene.tileEntities.size(); ++i) {
        auto* t = scene.tileEntities[i];
        if (!t || seen[i] || t->isRemoveing) continue;
        group.clear();
        scene.GetMatches(t, group);
        for (auto* m : group)
            if (int k = scene.IndexOf(m); k >= 0) seen[k] = 1;
        if (group.size() > best.size()) best = group;
    }
    if (best.empty()) return false;
    int cell = scene.IndexOf(best.front());
    if (cell < 0) return false;
    eng::Vec2 at = scene.camera.WorldToScreen(scene.tilePositions[cell]);
    auto& input = world_.Engine().input;
    input.PointerDown(at);
    releasePending_ = true;
    return true;
}

void AutoPlayer::Act(GameScene& scene) {
    auto& input = world_.Engine().input;
    if (releasePending_) {
        input.PointerUp(input.MousePosition());
        releasePending_ = false;
        return;
    }
    if (!scene.currentPopups.empty()) {
        auto& top = scene.currentPopups.back();
        if (!top || top->IsDestroyed() || !top->Started()) return;
        // Each dialog knows the choice: envelopes are taken, other offers declined.
        auto keep = top;
        auto* failed = dynamic_cast<FailedPopup*>(keep.get());
        const bool reviving = options_.revive && failed && failed->btnRevive->ActiveInHierarchy();
        const int level = scene.LevelNumber(), gap = scene.goldScore - scene.gameState.score;
        if (keep->AutoplayAction({options_.revive}) && reviving) {
            revivedLevel_ = level;
            stats_.bands[AutoplayStats::BandOf(level)].reviveGapSum += gap;
        }
        return;
    }
    if (!scene.gameStarted || scene.gameFinished || scene.gameMoveinge) return;
    for (auto& name : scene.RunningNames())
        if (name == "DestroyBlockAsync") return;
    TapLargestGroup(scene);
}

AutoplayStats AutoPlayer::Play(int levels, double gameSecondsLimit) {
    stats_ = {};
    // Nobody watches autoplay: visual-only animations are skipped (every timed wait stays).
    auto& engine = world_.Engine();
    struct Restore {
        eng::Engine& e;
        bool was;
        ~Restore() { e.effects = was; }
    } restore{engine, engine.effects};
    engine.effects = false;
    int64_t coins0 = economy::RedWithdrawData::Instance().redData.redIcon;
    Scene();
    while (stats_.levels < levels && stats_.gameSeconds < gameSecondsLimit) {
        auto& scene = Scene();
        Act(scene);
        Frame();
    }
    // The last level's payout is part of the level: its envelope is opened and credited before
    // the figures are read.
    while (stats_.gameSeconds < gameSecondsLimit && Scene().PayoutPending()) {
        Act(Scene());
        Frame();
    }
    stats_.coinsEarned = economy::RedWithdrawData::Instance().redData.redIcon - coins0;
    return stats_;
}

}  // namespace board
