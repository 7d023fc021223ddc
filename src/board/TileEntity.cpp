#include "board/TileEntity.h"

#include <cmath>
#include <numbers>

#include "board/TileLook.h"
#include "core/World.h"
#include "engine/Engine.h"

namespace board {
namespace {
constexpr double kHintBlinkSteps = 10;  // per second
eng::TweenManager& Tweens() {
    return core::World::Current().Engine().tweens;
}
}  // namespace

TileEntity::TileEntity() : eng::Sprite("Tile", eng::Shape::RoundRect, {kTileSize, kTileSize}) {
    SetTag("Block");
    cornerRadius = 0.2f;
    hlight_ =
        Create<eng::Sprite>("HLight", eng::Shape::RoundRect, eng::Vec2{kTileSize * 1.1f, kTileSize * 1.1f},
                            eng::Color::Hex(0xfff3a0, 0.35f));
    hlight_->outline = eng::Color::Hex(0xffe14d);
    hlight_->outlineWidth = 0.08f;
    hlight_->order = 5;
    hlight_->SetActive(false);
}

void TileEntity::ShowHighlight(bool on) {
    hlight_->SetActive(on);
}

void TileEntity::AtRest() {
    color.a = 1;
    visible = true;
    opacity = 1;
    scale = {1, 1};
    rotation = 0;
}

void TileEntity::OnEnable() {
    AtRest();
    SnapToPixels(false);
    isRemoveing = false;
}

void TileEntity::OnDisable() {
    if (anim_) anim_->Kill();
    if (move_) move_->Kill();
    anim_.reset();
    move_.reset();
    AtRest();
    hlight_->SetActive(false);
}

void TileEntity::MoveTo(eng::Vec2 world, double seconds, eng::Ease ease) {
    if (move_) move_->Kill();
    move_ = Tweens().Move(std::static_pointer_cast<eng::Node>(shared_from_this()), world, seconds);
    move_->SetEase(ease);
    // A falling tile is at a new sub-pixel place every frame, each a new picture to rasterise;
    // on whole pixels it is one picture for the whole fall. At rest it is drawn where it is.
    // (Only a look: autoplay, which draws nothing, skips it.)
    if (!core::World::Current().Engine().effects) return;
    SnapToPixels(true);
    move_->OnComplete([this] { SnapToPixels(false); });
}

void TileEntity::SnapToPixels(bool on) {
    pixelSnap = on;
    for (auto& child : Children())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get())) sprite->pixelSnap = on;
}

void TileEntity::SetTrigger(const std::string& trigger) {
    if (triggerSink) triggerSink(*this, trigger);
    if (anim_) anim_->Kill();
    anim_.reset();
    AtRest();
    // Wobbles and blinks are looks only: without effects the tile stays at rest.
    if (!core::World::Current().Engine().effects) return;
    auto self = shared_from_this();
    if (trigger == "SuggestedMatch") {
        // Blinks until something else is fired on the tile; a slow pulse reads the same at
        // ten steps a second, and the idle game then sleeps between them.
        anim_ = Tweens().Value(
            1.f, 0.35f, 0.4, [this](float v) { opacity = v; }, self);
        anim_->SetEase(eng::Ease::Linear).SetLoops(-1, eng::LoopType::Yoyo).SetTickRate(kHintBlinkSteps);
    } else if (trigger == "NoMatches") {
        anim_ = Tweens().Value(
            0.f, 1.f, 0.35,
            [this](float t) { rotation = 14.f * std::sin(t * 6.f * std::numbers::pi_v<float>) * (1.f - t); },
            self);
        anim_->SetEase(eng::Ease::Linear);
    } else if (trigger == "Falling") {
        anim_ = Tweens().Value(
            0.f, 1.f, 0.3,
            [this](float t) {
                float k = 0.16f * std::sin(t * std::numbers::pi_v<float>) * (1.f - t * 0.5f);
                scale = {1.f + k, 1.f - k};
            },
            self);
        anim_->SetEase(eng::Ease::Linear);
    }
    // "Reset" is the state at rest, set above.
}

}  // namespace board
