/*
 * Builds two plain screens for a start that did not reach a playable scene: one names the scene
 * that is absent, the other shows a failure message. Both constructors only store their text, and
 * Start turns it into labels on the canvas. Neither screen handles input or leads on to another
 * scene.
 */
#include "app/PlaceholderScene.h"

#include "app/GameTitle.h"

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
    auto title = canvas->Create<eng::Label>("Title", kGameTitle, 96, Color::Hex(0xffe351));
    title->position = {0, -120};
    title->bold = true;
    auto line = canvas->Create<eng::Label>("Missing", "场景 " + missing_ + " 尚未加入游戏", 40,
                                           Color::White().WithAlpha(0.8f));
    line->position = {0, -240};
}

StartFailureScene::StartFailureScene(std::string message)
    : eng::Scene("StartFailureScene"), message_(std::move(message)) {}

void StartFailureScene::Start() {
    using eng::Color;
    auto title = canvas->Create<eng::Label>("Title", "游戏无法启动", 84, Color::Hex(0xffe351));
    title->position = {0, 620};
    title->bold = true;
    auto text = canvas->Create<eng::Label>("Message", message_, 36, Color::White());
    // The message is shown as plain text, so characters in it, such as those of a file path, are
    // not taken for markup.
    text->rich = false;
    text->align = eng::TextAlign::Left;
    text->size = {940, 1000};
    text->position = {0, 40};
    // Only a hint: nothing here closes the window.
    auto hint = canvas->Create<eng::Label>("Close", "关闭窗口即可退出", 44, Color::White().WithAlpha(0.7f));
    hint->position = {0, -620};
}

}  // namespace app
