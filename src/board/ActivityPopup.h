// The time-limited activity ("Popups/ActivityPopup"): an offer of 1 yuan and then 2 yuan, each
// applied for on one server day and collected, after a rewarded video, on a later one. The
// HUD's activity button (btnXS) opens it and goes once both stages are collected.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Tween.h"
#include "ui/Popup.h"

namespace board {

class ActivityPopup : public ui::Popup {
  public:
    // Where the offer stands for the player today.
    enum class Step { apply, applied, collect, done };
    struct Standing {
        int stage = 1;  // 1 or 2 (2 once stage 1 is collected)
        Step step = Step::apply;
    };
    // From the player record and the server day: not applied for, applied for today,
    // applied for on an earlier day (collectable), or both stages collected.
    static Standing Now();
    static const char* StepName(Step step);

    ActivityPopup();
    void Start() override;

    void UIUpdate();
    void OnApply();
    // The collect button: its video, then the stage's yuan.
    void OnGet();
    // Shrinks into the HUD's activity button on the level screen, then closes.
    void OnClose();

    int icon = 1;  // the stage shown

    nlohmann::json Describe() const override;
    bool AutoplayAction(const ui::AutoplayChoice& choice) override;

  private:
    eng::Task CollectAfterVideo(int stage);
    std::shared_ptr<eng::Label> txtHongbao_, txtHint_;
    std::shared_ptr<eng::Button> btnGet_, btnHaveGet_, btnApply_, btnApplyed_, btnClose_;
    std::shared_ptr<eng::Sprite> imgEffet_;
    eng::TweenPtr spin_;
    bool collecting_ = false, closing_ = false;
};

}  // namespace board
