/*
 * Builds the two strips, the shared seconds label and the knock-out layer once, in the
 * constructor, and afterwards only changes their texts, fills, positions and active flags.
 * StartStep chooses which side's turn panel is lit; UpdatePlayer and UpdateAI then turn the
 * seconds left into the label and that side's ring angle, which TurnRing::Draw reads when it
 * paints. Layout and StartStep both place the seconds label, because it belongs to the display and
 * not to a strip.
 */
#include "modes/SceneUI.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/Tween.h"
#include "modes/LookKey.h"
#include "modes/TurnStates.h"
#include "ui/Palette.h"

namespace modes {
namespace {

using economy::AddLabel;
using economy::AddPanel;
using ui::palette::kGold;

constexpr eng::Color kComputer = eng::Color::Hex(0xe8412f);
constexpr eng::Color kPlayer = eng::Color::Hex(0x3f8cff);
constexpr eng::Color kStrip = eng::Color::Hex(0x1d1030);  // opaque: the entry drop passes behind it

// Where the parts of a strip sit, in the strip's own units.
constexpr eng::Vec2 kAvatarAt{-370, 0};
constexpr eng::Vec2 kBarAt{110, 45};
constexpr eng::Vec2 kStepAt{20, -50};
constexpr eng::Vec2 kTimeAt{330, -50};
constexpr float kStripWidth = 1000;
// The settings button's corner, kept free above the computer's strip.
constexpr float kTopClear = 170;

// An annulus sector with a one-pixel soft rim inside and out, in screen pixels.
void RingMesh(eng::ShapeMesh& mesh, eng::Vec2 centre, float outer, float inner, float fromRad,
              float sweepRad) {
    // About one segment per 6 pixels of outer arc, and at least two for a tiny one: a full ring of
    // radius 92 gets 2π · 92 / 6, cut to 96.
    const int segments = std::max(2, int(std::abs(sweepRad) * outer / 6.f));
    // Four points lie on each ray from the centre. Alpha runs 0, 1, 1, 0 across them, so the
    // outermost pixel on either rim fades out and the band between is solid.
    const float radii[4] = {inner - 1, inner, outer, outer + 1};
    const float alpha[4] = {0, 1, 1, 0};
    for (int i = 0; i <= segments; ++i) {
        const float a = fromRad + sweepRad * float(i) / float(segments);
        // Screen y points down: a clockwise arc on screen is a growing angle here.
        const eng::Vec2 dir{std::cos(a), std::sin(a)};
        for (int k = 0; k < 4; ++k)
            mesh.vertices.push_back({centre + dir * radii[k], eng::Color{1, 1, 1, alpha[k]}, {}});
        if (i == 0) continue;
        // b is the first vertex of the previous ray and c of this one. The three bands between the
        // rays take two triangles each; the first ray has no predecessor, so it only adds
        // vertices.
        const int b = (i - 1) * 4, c = i * 4;
        for (int k = 0; k < 3; ++k)
            mesh.indices.insert(mesh.indices.end(), {b + k, b + k + 1, c + k + 1, b + k, c + k + 1, c + k});
    }
}

std::shared_ptr<eng::Node> Strip(eng::Node& parent, const char* name, const char* who, eng::Color side,
                                 std::shared_ptr<eng::ImageFill>& bar, std::shared_ptr<eng::Label>& hp) {
    auto strip = parent.Create<eng::Node>(name);
    // The height comes to 2 · 250 - 270 = 230 units; changing kStripHeight therefore resizes the
    // panels as well as moving the strips.
    AddPanel(*strip, "bg", {0, 0}, {kStripWidth, 2 * SceneUI::kStripHeight - 270}, kStrip);
    auto avatar = AddPanel(*strip, "avatar", kAvatarAt, {140, 140}, side, eng::Shape::Circle);
    auto label = AddLabel(*avatar, "name", who, {0, 0}, 44, eng::Color::White(), 130);
    label->bold = true;
    bar = strip->Create<eng::ImageFill>("hpBar", eng::Vec2{600, 46}, side);
    bar->position = kBarAt;
    bar->cornerRadius = 0.5f;
    // The label shares the bar's centre and stays empty here; SetHP writes it.
    hp = AddLabel(*strip, "hpTxt", "", kBarAt, 34, eng::Color::White(), 580);
    hp->bold = true;
    hp->order = 1;
    return strip;
}

std::shared_ptr<eng::Node> TurnPanel(eng::Node& strip, const char* name, eng::Color side,
                                     std::shared_ptr<TurnRing>& ring, std::shared_ptr<eng::Label>& steps) {
    auto panel = strip.Create<eng::Node>(name);
    // The fill is clear, so only the outline in the side's colour shows. At 1012 by 242 the frame
    // is 12 units larger than the strip's background in both directions.
    auto frame = AddPanel(*panel, "frame", {0, 0}, {kStripWidth + 12, 2 * SceneUI::kStripHeight - 258},
                          eng::Color::Clear());
    frame->outline = side;
    frame->outlineWidth = 6;
    // Radius 92 less thickness 14 leaves an inner edge of 78, which clears the avatar's radius of
    // 70 by 8 units; both are centred on kAvatarAt.
    ring = panel->Create<TurnRing>("timePro", 92.f, 14.f, kGold);
    ring->position = kAvatarAt;
    steps = AddLabel(*panel, "txtStep", "", kStepAt, 40, eng::Color::White(), 360);
    AddPanel(*panel, "timeBg", kTimeAt, {150, 70}, eng::Color::Hex(0x000000, 0.4f));
    return panel;
}

}  // namespace

// ---- the timer ring ----------------------------------------------------------------------------

TurnRing::TurnRing(std::string name, float r, float t, eng::Color c)
    : eng::Node(std::move(name)), radius(r), thickness(t) {
    color = c;
    size = {2 * r, 2 * r};
}

void TurnRing::Draw(eng::DrawContext& ctx) const {
    const float opacity = EffectiveOpacity();
    const eng::Affine m = ctx.NodeToScreen(*this);
    const eng::Vec2 centre = m({0, 0});
    // A ring has one radius, so unequal horizontal and vertical scales are averaged.
    const float scale = 0.5f * (m.ScaleX() + m.ScaleY());
    const float outer = radius * scale, inner = (radius - thickness) * scale;
    // The fraction of a pixel the centre sits at changes how the soft rims fall, so it goes into
    // the look key along with the radii.
    const float phaseX = centre.x - std::floor(centre.x), phaseY = centre.y - std::floor(centre.y);
    constexpr float kTop = -std::numbers::pi_v<float> / 2;  // twelve o'clock on screen
    auto draw = [&](float degrees, eng::Color tint, float key) {
        if (degrees <= 0 || tint.a * opacity <= 0) return;
        const float sweep = std::min(degrees, 360.f) * std::numbers::pi_v<float> / 180.f;
        // The angle is kept to a tenth of a degree, the anchor to an eighth of a pixel.
        const float shown = std::round(degrees * 10);
        // The key has to cover whatever shapes the mesh, or two different arcs would share one
        // look. Colour stays out of it because the tint is passed separately and the vertices are
        // white.
        const uint64_t look =
            LookKey({key, outer, inner, shown, std::floor(phaseX * 8), std::floor(phaseY * 8)});
        ctx.renderer.FillShape(look, centre, tint.WithAlpha(tint.a * opacity), [&](eng::ShapeMesh& mesh) {
            RingMesh(mesh, centre, outer, inner, kTop, sweep);
        });
    };
    // The full track goes first so that the timer arc is painted over it; the keys 1 and 2 keep
    // the two apart even when both are 360 degrees.
    draw(360, track, 1);
    draw(_Angle, color, 2);
}

// ---- the display -------------------------------------------------------------------------------

SceneUI::SceneUI() : eng::Node("SceneUI") {
    stretch = true;
    aiStrip_ = Strip(*this, "aiStrip", "电脑", kComputer, aiPro, aiTxt);
    playerStrip_ = Strip(*this, "playerStrip", "玩家", kPlayer, playerPro, playerTxt);
    // The turn panels are children of the strips, so they are created after them and move with
    // them.
    ai = TurnPanel(*aiStrip_, "ai", kComputer, aiTimePro, txtAiStep);
    player = TurnPanel(*playerStrip_, "player", kPlayer, playerTimePro, txtPlayerStep);
    txtTime = AddLabel(*this, "txtTime", "", {0, 0}, 52, kGold, 140);
    txtTime->bold = true;
    txtTime->order = 5;
    // Neither side is lit until StartStep names one.
    ai->SetActive(false);
    player->SetActive(false);

    endObj = Create<eng::Node>("endObj");
    endObj->stretch = true;
    endObj->order = 50;
    auto dim = endObj->Create<eng::Sprite>("dim", eng::Shape::Rect, eng::Vec2{}, eng::Color::Black(0.55f));
    dim->stretch = true;
    ko = AddLabel(*endObj, "ko", "KO", {0, 60}, 300, kGold, 900);
    ko->bold = true;
    ko->order = 2;
    endObj->SetActive(false);
    // A starting layout for a board reaching from 400 to -400. It has to follow the creation of
    // the strips, the player's panel and txtTime, all of which Layout uses.
    Layout(400, -400);
    SetDefult();
}

// Each strip goes midway between the board and its screen limit, but never nearer than 135 units
// to the board's row. With a height of 2000 and rows at 400 and -400, the top is max(535, 615) =
// 615 and the bottom min(-535, -680) = -680. At a height of 1600 the top's midpoint is only 515,
// so 535 wins.
void SceneUI::Layout(float boardTop, float boardBottom) {
    const float half = EffectiveSize().y / 2;
    const float top = std::max(boardTop + kStripHeight / 2 + 10, (boardTop + half - kTopClear) / 2);
    const float bottom = std::min(boardBottom - kStripHeight / 2 - 10, (boardBottom - half + 40) / 2);
    aiStrip_->position = {0, top};
    playerStrip_->position = {0, bottom};
    const bool players = player->ActiveSelf();
    // The label does not follow a strip by itself, so it is put back beside the side now lit; with
    // neither lit it goes to the computer's.
    txtTime->position = (players ? playerStrip_ : aiStrip_)->position + kTimeAt;
}

eng::Vec2 SceneUI::PlayerHPPosition() const {
    return playerTxt->WorldPosition();
}
eng::Vec2 SceneUI::AiHPPosition() const {
    return aiTxt->WorldPosition();
}

void SceneUI::SetHP(int p, int a) {
    // The float cast avoids an integer division, which would leave the bar empty for anything
    // below 100.
    playerPro->fillAmount = std::clamp(p / float(kFullHP), 0.0f, 1.0f);
    aiPro->fillAmount = std::clamp(a / float(kFullHP), 0.0f, 1.0f);
    // A knock-out blow may take more than is left; the bar and label stop at 0.
    playerTxt->text = fmt::format("{}/{}", std::max(p, 0), kFullHP);
    aiTxt->text = fmt::format("{}/{}", std::max(a, 0), kFullHP);
}

void SceneUI::UpdatePlayer(float t) {
    txtTime->text = fmt::format("{:.0f}", t);
    // A full 30 seconds makes 30 · 12 = 360 degrees, and 25 seconds 300. The text is rounded to
    // whole seconds, so it can show 0 while a sliver of the arc remains.
    playerTimePro->_Angle = t * 12;
}

void SceneUI::UpdateAI(float t) {
    txtTime->text = fmt::format("{:.0f}", t);
    aiTimePro->_Angle = t * 12;
}

void SceneUI::StartStep(StateID id) {
    // Any id other than PlayerMoving lights the computer's side.
    const bool players = id == StateID::PlayerMoving;
    player->SetActive(players);
    ai->SetActive(!players);
    txtTime->position = (players ? playerStrip_ : aiStrip_)->position + kTimeAt;
    players ? PlayerStep(TurnState::kMovesPerTurn) : AiStep(TurnState::kMovesPerTurn);
}

void SceneUI::PlayerStep(int step) {
    txtPlayerStep->text = fmt::format("剩余步数：{}", step);
}
void SceneUI::AiStep(int step) {
    txtAiStep->text = fmt::format("剩余步数：{}", step);
}

void SceneUI::KO() {
    ++koShown;
    endObj->SetActive(true);
    // Shrunk to nothing before the tween starts, so a repeated knock-out grows from zero again and
    // not from the full size the last one ended at.
    ko->scale = {0, 0};
    auto& tweens = core::Eng().tweens;
    // The layer is hidden as soon as the growth ends after 1.5 seconds; the banner is not held at
    // full size.
    tweens.Scale(ko, {1, 1}, 1.5)->SetEase(eng::Ease::Linear).OnComplete([this] {
        endObj->SetActive(false);
    });
}

}  // namespace modes
