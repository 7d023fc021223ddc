#include "app/PlaceholderScene.h"

namespace app {

PlaceholderScene::PlaceholderScene(std::string missing)
    : eng::Scene("PlaceholderScene"), missing_(std::move(missing)) {}

void PlaceholderScene::Start() {
    using eng::Color;
    auto envelope = canvas->Create<eng::Sprite>("Envelope", eng::Shape::RoundRect, eng::Vec2{360, 460},
                                                Color::Hex(0xe8382f));
    envelope->position = {0, 260};
    envelope->cornerRadius = 0.08f;
    auto seal =
        envelope->Create<eng::Sprite>("Seal", eng::Shape::Circle, eng::Vec2{130, 130}, Color::Hex(0xf7c948));
    seal->position = {0, 20};
    auto title = canvas->Create<eng::Label>("Title", "红包方块", 96, Color::Hex(0xffe351));
    title->position = {0, -120};
    title->bold = true;
    auto line = canvas->Create<eng::Label>("Missing", "场景 " + missing_ + " 尚未加入游戏", 40,
                                           Color::White().WithAlpha(0.8f));
    line->position = {0, -240};
}

}  // namespace app
