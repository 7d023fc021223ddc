// The versus display on the portrait screen: the computer's strip above the board, the
// player's below it. Each strip has the side's hit-point bar with its "{0}/{1}" label; the
// turn panel of the side whose turn it is shows its timer ring (the seconds left in the
// middle) and "剩余步数：{0}". The knock-out layer covers the screen for the KO banner.
// The strips keep to the top and bottom edges of whatever screen the phone has, never
// closer to the board than its rows.
#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"
#include "modes/Fsm.h"

namespace modes {

// A timer ring: an arc from twelve o'clock, clockwise, of `_Angle` degrees (360 full).
class TurnRing : public eng::Node {
  public:
    TurnRing(std::string name, float radius, float thickness, eng::Color color);
    float _Angle = 360;
    float radius, thickness;
    eng::Color track = eng::Color::Black(0.35f);
    void Draw(eng::DrawContext& ctx) const override;
};

class SceneUI : public eng::Node {
  public:
    static constexpr int kFullHP = 100;
    // Canvas units between a strip's centre and the nearest board row.
    static constexpr float kStripHeight = 250;

    SceneUI();

    std::shared_ptr<eng::ImageFill> playerPro, aiPro;
    std::shared_ptr<eng::Label> playerTxt, aiTxt;
    std::shared_ptr<eng::Label> txtTime;
    std::shared_ptr<eng::Label> txtPlayerStep, txtAiStep;
    std::shared_ptr<eng::Node> player, ai;  // the turn panels
    std::shared_ptr<TurnRing> playerTimePro, aiTimePro;
    std::shared_ptr<eng::Node> endObj;
    std::shared_ptr<eng::Label> ko;
    int koShown = 0;  // knock-outs shown since the scene started

    void SetDefult() { SetHP(kFullHP, kFullHP); }
    void SetHP(int p, int a);
    void UpdatePlayer(float t);
    void UpdateAI(float t);
    void StartStep(StateID id);
    void PlayerStep(int step);
    void AiStep(int step);
    void KO();

    // Keeps the strips on screen and off the board, whose top and bottom rows are at these
    // canvas heights.
    void Layout(float boardTop, float boardBottom);
    // Where damage flies: each side's hit-point label, on the canvas.
    eng::Vec2 PlayerHPPosition() const;
    eng::Vec2 AiHPPosition() const;

  private:
    std::shared_ptr<eng::Node> playerStrip_, aiStrip_;
};

}  // namespace modes
