// The lucky box ("Popups/LuckyBoxUI"): a free one-draw three times a day that puts 0.05 yuan into
// the box's own pot, and a ten-draw after a rewarded video, five times a day, whose ten cards turn
// over to show five coin amounts and five yuan amounts; claiming it credits the coins to the
// balance and the yuan to the pot. The pot shows against 20 yuan and a countdown runs to the end of
// the player's first 14 days. Opened from the level screen and the task list.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Tween.h"
#include "ui/Popup.h"

namespace features {

class LuckyBoxUI : public ui::Popup {
  public:
    LuckyBoxUI();
    void Start() override;

    void UpdateUI();
    void OnOne();
    void OnGetOne();
    void OnTen();
    void OnTen2(std::string_view key);
    void ShowGetAnim();
    void OnCom();
    void OnGet();
    void SplitGold();
    void SplitRmb();
    void OnWD();
    void OnClose();

    // Five parts of `gold`, each the rest divided by the parts still to come (whole numbers), so
    // they add up to it and the later parts take the remainder: 103 → 20, 20, 21, 21, 21.
    static std::vector<int> SplitGold(int gold);
    // 40 %, 25 %, 15 %, 15 % and 5 % of `rmb`.
    static std::vector<float> SplitRmb(float rmb);
    static constexpr int kCards = 10;
    static constexpr float kOneDraw = 0.05f;  // yuan of a one-draw
    static constexpr float kPotGoal = 20;     // the pot's bar is full at 20 yuan

    int addGold = 0;
    float addRmb = 0;
    std::vector<int> goldList;
    std::vector<float> rmbList;
    std::string t;  // days and hours of the countdown, as computed at opening

    nlohmann::json Describe() const override;

  private:
    eng::Task TenAfterVideo(std::string key);
    eng::Task LuckyCountDown(int time);
    void Reveal(int card);
    void FlyTo(int id, const eng::Node& anchor);

    std::shared_ptr<eng::Button> btnClose_, btnWD_, btnLuckyOne_, btnLuckyTen_, btnGet_, btnOnGetOne_,
        btnComplete_;
    std::shared_ptr<eng::Label> txtGold_, txtRmb_, txtTime_, txtCommon_, txtAdvanced_, txtCommonTime_,
        txtAdvancedTime_, txtCommonAdd_;
    std::shared_ptr<eng::ImageFill> imgPro_;
    std::vector<std::shared_ptr<eng::Node>> items_;
    std::shared_ptr<eng::Node> common_, advanced_, one_, two_;
    std::vector<eng::TweenPtr> tweens_;
    std::vector<bool> revealed_;
    bool busy_ = false;      // the ten-draw's video is playing
    bool tenOpen_ = false;   // a ten-draw waits to be claimed
    bool oneTaken_ = false;  // the shown one-draw was taken
};

}  // namespace features
