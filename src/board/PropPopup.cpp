/*
 * Shows the controls for aiming the Boom or Color prop and passes the player's choices to the
 * scene, which carries them out. OnOpen selects the mode and must run before ChoiceColorTile,
 * which relies on the colour count set there. The two Choice methods move the markers to a tile,
 * and LayOutList closes up the row of colour buttons whenever one is hidden. Each call into the
 * scene goes through Scene(), which is null over any other scene, and then the press does nothing.
 */
#include "board/PropPopup.h"

#include <fmt/format.h>

#include <algorithm>

#include "board/ColorTile.h"
#include "board/GameScene.h"
#include "board/TileLook.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "ui/PopupArgs.h"
#include "ui/PopupKit.h"

REDTILE_PREFAB("Popups/PropPopup", board::PropPopup);

REDTILE_POPUP_ARGS("Popups/PropPopup", board::PropPopup,
                   R"("type": Boom or Color (the prop being placed on the board))",
                   [](const ui::PopupArgs& a) {
                       auto type = board::PropArg(a);
                       return [type](board::PropPopup& p) { p.OnOpen(type); };
                   });

namespace board {
namespace {
// The placement rule is written in the units of a 720-wide screen; our canvas is 1080 wide.
constexpr float kUnit = 1.5f;
constexpr float kButtonHeight = 98;
}  // namespace

PropPopup::PropPopup() {
    name = "PropPopup";
    stretch = true;
    SetRaycastTarget(false);  // the board below takes the taps that choose the target

    bar = Create<eng::Sprite>("bar", eng::Shape::RoundRect, eng::Vec2{1000, 250},
                              eng::Color::Hex(0x4a1f6e, 0.92f));
    bar->position = {0, -800};
    // Unlike the popup itself, the bar takes taps, so touching its text or background does not
    // pick a tile behind it.
    bar->SetRaycastTarget(true);
    txtTitle = bar->Create<eng::Label>("txtTitle", "", 52, eng::Color::Hex(0xffe08a));
    txtTitle->bold = true;
    txtTitle->size = {600, 70};
    txtTitle->position = {-120, 60};
    txtDesc = bar->Create<eng::Label>("txtDesc", "", 36, eng::Color::White());
    txtDesc->size = {680, 100};
    txtDesc->position = {-120, -40};
    btnBack = ui::AddButton(*bar, "btnBack", "返回", {360, -10}, {220, 110}, eng::Color::Hex(0x8a8a9a));
    btnBack2 = ui::AddButton(*bar, "btnBack2", "×", {470, 100}, {80, 80}, eng::Color::Hex(0x8a8a9a));

    bomb = Create<eng::Node>("bomb");
    imgBoom =
        bomb->Create<eng::Sprite>("imgBoom", eng::Shape::Circle, eng::Vec2{120, 120}, eng::Color::White());
    imgBoom->picture = Info(PropType::Boom).picture;

    color = Create<eng::Node>("color");
    imgArrow = color->Create<eng::Sprite>("imgArrow", eng::Shape::Triangle, eng::Vec2{60, 44},
                                          eng::Color::Hex(0xffe08a));
    imgArrow->rotation = 180;  // points down at the tile
    list = color->Create<eng::Sprite>("list", eng::Shape::RoundRect,
                                      eng::Vec2{inv * kUnit, kButtonHeight * kUnit},
                                      eng::Color::Hex(0xfff4d6, 0.95f));
    // All six buttons are made once, with the index equal to the BlockType value; OnOpen then
    // shows as many as the level needs. Each is 80 * 1.5 - 20 = 100 wide, which leaves gaps of 20
    // in the row.
    for (int i = 0; i < 6; ++i) {
        const auto look = LookOf(static_cast<BlockType>(i));
        const float side = inv * kUnit - 20;
        auto b = list->Create<eng::Button>(fmt::format("block{}", i + 1), eng::Vec2{side, side}, look.body);
        b->shape = eng::Shape::RoundRect;
        // The same symbol as the tile of that colour, so the choice reads without colour.
        auto symbol = b->Create<eng::Sprite>("symbol", look.shape, eng::Vec2{side, side} * look.symbolSize,
                                             look.symbol);
        symbol->SetRaycastTarget(false);
        blocks[i] = b;
    }
    bomb->SetActive(false);
    color->SetActive(false);
}

void PropPopup::Start() {
    ui::Popup::Start();
    btnBack->onClick.Add([this] {
        if (auto* s = Scene()) s->EndProp();
    });
    btnBack2->onClick.Add([this] {
        if (auto* s = Scene()) s->EndProp();
    });
    for (int i = 0; i < 6; ++i) blocks[i]->onClick.Add([this, i] { ClickColor(i); });
    host::AdControl::Instance().HideBanner();
}

void PropPopup::Update(double) {
    // Along the bottom edge of whatever screen, below the board.
    bar->position = {0, -EffectiveSize().y * 0.5f + 165};
}

bool PropPopup::AutoplayAction(const ui::AutoplayChoice&) {
    // Closing only the panel would leave the scene in prop mode, where every tap picks a target
    // and no level can end.
    if (auto* s = Scene()) {
        s->EndProp();
        return true;
    }
    return ui::Popup::AutoplayAction({});
}

GameScene* PropPopup::Scene() const {
    return dynamic_cast<GameScene*>(parentScene);
}

// Both markers are switched off first, so a reopened panel never shows the two modes together.
// Reset has no target to aim at and leaves both off.
void PropPopup::OnOpen(PropType pType) {
    bomb->SetActive(false);
    color->SetActive(false);
    if (pType == PropType::Boom) {
        bomb->SetActive(true);
        txtTitle->text = "炸弹";
        txtDesc->text = "敲掉9颗星星，选择任意一颗星星";
    } else if (pType == PropType::Color) {
        color->SetActive(true);
        auto* s = Scene();
        // The level's tile types set how many colours are offered, 4 when there is no classic
        // scene. The clamp keeps the number within the six buttons that exist.
        colorCount_ = s ? static_cast<int>(s->GetTileTypes().size()) : 4;
        colorCount_ = std::clamp(colorCount_, 1, 6);
        for (int i = 0; i < 6; ++i) blocks[i]->SetActive(i < colorCount_);
        // Five colours make the list 80 * 5 * 1.5 = 600 wide.
        list->size = {inv * colorCount_ * kUnit, kButtonHeight * kUnit};
        // The loop above has just shown all the offered buttons, so none counts as hidden any
        // more.
        hiddenColor_ = -1;
        LayOutList();
        txtTitle->text = "换色";
        txtDesc->text = "更换一颗星星颜色，选择想换的颜色";
    }
}

eng::Vec2 PropPopup::CanvasPositionOf(const TileEntity& tile) const {
    auto* s = Scene();
    if (!s) return {};
    // Tiles live in the world and markers on the canvas, so the position goes through the camera's
    // viewport to join the two.
    return s->canvas->ViewportToCanvas(s->camera.WorldToViewport(tile.WorldPosition()));
}

void PropPopup::ChoiceBoomTile(const TileEntity& tile) {
    imgBoom->position = CanvasPositionOf(tile) + eng::Vec2{60, 60} * kUnit;
}

void PropPopup::ChoiceColorTile(const TileEntity& tile, int col) {
    // Brings back the button hidden for the previous tile. The upper bound keeps a colour the
    // level does not offer from appearing.
    if (hiddenColor_ >= 0 && hiddenColor_ < colorCount_) blocks[hiddenColor_]->SetActive(true);
    const auto at = CanvasPositionOf(tile);
    imgArrow->position = at + eng::Vec2{0, 40} * kUnit;
    const int n = colorCount_;
    const int k = 10 - n;
    // 40 * n is half the list's width, so the list starts 45 units left of the tile and runs
    // right. Past column k it slides left one button per column. With five colours k is 5: column
    // 3 gives a shift of 45 and a centre 232.5 to the right, column 8 gives 285 and a centre 127.5
    // to the left.
    const float shift = col > k ? inv * (col - k) + 45 : 45;
    list->position = at + eng::Vec2{40.f * n - shift, 95} * kUnit;
    hiddenColor_ = -1;
    // Only a Block has a colour of its own; for other tiles the full choice stays.
    if (auto* block = dynamic_cast<const Block*>(&tile)) {
        int own = static_cast<int>(block->type);
        if (own >= 0 && own < 6) {
            blocks[own]->SetActive(false);
            hiddenColor_ = own;
        }
    }
    LayOutList();
}

void PropPopup::LayOutList() {
    // The buttons on show sit side by side from the list's left edge, as a layout row does.
    float x = -list->size.x / 2 + inv * kUnit / 2;
    for (int i = 0; i < 6; ++i) {
        if (!blocks[i]->ActiveSelf()) continue;
        blocks[i]->position = {x, 0};
        x += inv * kUnit;
    }
}

void PropPopup::ClickColor(int type) {
    if (auto* s = Scene()) s->OnChangeColor(type);
}

std::vector<int> PropPopup::OfferedColors() const {
    std::vector<int> out;
    // The buttons keep their own active state while their parent is hidden, so the mode has to be
    // checked first.
    if (!color->ActiveSelf()) return out;
    for (int i = 0; i < colorCount_; ++i)
        if (blocks[i]->ActiveSelf()) out.push_back(i);
    return out;
}

}  // namespace board
