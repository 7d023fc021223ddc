// The swap mode's heads-up display: the level label, the 60-second countdown with its bar, the
// picture of the figure to complete (top right, left of the settings button), the level-clear
// text, and the withdraw and "more" buttons. The swap scene owns it on its canvas. The
// countdown belongs to the display: it survives a level reset, and only Show replaces it.
#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Tween.h"

namespace board {
class TxtPopup;
}

namespace modes {

class MajiaUI : public eng::Node {
  public:
    static constexpr const char* kFailedPopup = "Popups/FailedPopup";

    MajiaUI();
    void Update(double dt) override;

    // The level label and the goal picture of level `level`, without touching the countdown
    // (the first level's guide shows them before its countdown starts).
    void SetLevel(int level);
    // The label and picture, then a new countdown of `time` seconds; at 0 the fail dialog.
    void Show(float time, int level);
    // A countdown of `time` seconds shown full and not running yet (it waits for the guide).
    void ShowReady(float time);
    // The ordinary level-clear text and the sound "Win".
    void ShowWin();
    // Stops the countdown where it is (a won level must not time out during its win sequence).
    void StopCountdown();

    // Seconds left as shown, and whether the countdown runs.
    float TimeLeft() const { return timeLeft_; }
    bool CountdownRunning() const { return tween && tween->IsActive(); }
    // The on-screen rectangle of the goal picture, in canvas units (the guide's spotlight).
    eng::Rect GoalRect() const;

    std::shared_ptr<eng::Label> txtLevel, txtTime;
    std::shared_ptr<eng::ImageFill> pro;
    std::shared_ptr<eng::Sprite> imgGoal;
    std::shared_ptr<board::TxtPopup> DC;
    std::shared_ptr<eng::Button> btnWD, btnWaiwei;
    eng::TweenPtr tween;
    float allTimes = 0;

    // Canvas units the display keeps clear of the boards at the top and the bottom.
    static constexpr float kTopBand = 330;
    static constexpr float kBottomBand = 170;

  private:
    void SetTime(float t);
    void TimeUp();
    std::shared_ptr<eng::Node> top_, bottom_;
    float timeLeft_ = 0;
};

}  // namespace modes
