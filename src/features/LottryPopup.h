// The lottery dialog ("Popups/LottryPopup"): a wheel of eight prizes that turns after a rewarded
// video and stops on a prize drawn by weight, paid through the red-envelope result dialog, up to
// the day's limit of spins; below it the seven-day sign-in that collects phone fragments.
// Opened from the level screen and the task list.
#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/GameConfigRows.h"
#include "ui/Popup.h"

namespace features {

// A light on the wheel's rim that blinks between its two looks every `time` seconds.
class LotteryRight : public eng::Sprite {
  public:
    LotteryRight(std::string name, int defultRight);
    eng::Color right1, right2;
    int defultRight = 1;  // 1 starts on right1, anything else on right2
    double time = 1;
    void Begin();

  private:
    eng::Task Blink();
    bool onFirst_ = true;
};

class LottryPopup : public ui::Popup {
  public:
    LottryPopup();
    void Start() override;

    void UpdateUI();
    void OnLucky();
    void SetInteractable(bool on);
    void SetTargetConfig();
    void JieS();
    void OnSigin();
    void OnTake();
    void OnPhone();
    void OnClose();

    // Where the wheel stops for a prize: four whole turns and more, segment ID at the pointer.
    static float StopAngle(int id) { return float(id) * 45 + 1755; }
    static constexpr double kSpinSeconds = 5;

    std::vector<economy::LotteryConfig> panConfigs;
    economy::LotteryConfig config;  // the prize of the last spin

    nlohmann::json Describe() const override;

  private:
    eng::Task SpinAfterVideo();
    eng::Task Lucky();
    eng::Task SignInAfterVideo();
    void BuildWheel();

    std::shared_ptr<eng::Node> pan_;
    std::shared_ptr<eng::Button> btnClose_, btnLuck_, btnSigin_, btnTake_, btnPhone_;
    std::shared_ptr<eng::Label> txtPanPro_, txtDebris_;
    std::vector<std::shared_ptr<eng::Node>> days_;
    std::vector<std::shared_ptr<LotteryRight>> lights_;
    bool busy_ = false;      // a video is asked for or the wheel turns
    bool spinning_ = false;  // the wheel turns
};

}  // namespace features
