// The failure dialog of a lost classic level ("Popups/FailedPopup"): best, current and target
// score and the points still missing, with two ways on: replay from level 1, or revive after a
// rewarded video (offered only when the board can give nothing more). Opened by the end of
// level on the classic scene and by the swap mode's time-out; replay and revive act on the
// scene that opened it (RetryScene). Closes itself.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "ui/Popup.h"

namespace board {

class FailedPopup : public ui::Popup {
  public:
    FailedPopup();
    void Start() override;

    // Fills the texts: best score, current score, target, the revive's extra points, the gap.
    void SetLevel(int curr, int cha, int add);
    // No revive: the replay button takes the revive button's place and the dialog closes up
    // around it; the gap reads "还差{0}分。" over a line on what the replay does.
    void HintFH(int cha);
    // Revive only, for 1.5 s: the replay button shows after that.
    void SetDelay();
    // The swap mode's time-out: no scores, one line on what the two buttons do.
    void TimeUp();
    static constexpr const char* kTimeUpHint = "时间到了！\n看视频复活再得60秒，\n或从第1关重新开始。";

    void OnReplay();
    void OnRevive();

    std::shared_ptr<eng::Label> txtMaxScore, txtCurrScore, txtGoalScore, txtAdd, txtCha;
    std::shared_ptr<eng::Button> btnRestart, btnRevive;

    nlohmann::json Describe() const override;
    // Revives when the player wants revives and it is offered, else replays once replay shows.
    bool AutoplayAction(const ui::AutoplayChoice& choice) override;
    // Whether the player chose (a revive or the replay), and whether the level was revived.
    bool Done() const { return done_; }
    bool Revived() const { return revived_; }

  private:
    void Arrange(bool revive);
    // Sizes the frame to `height` and puts the title bar on top; answers the title's y.
    float Frame(float height);
    eng::Task ShowRestartLater();
    eng::Task ReviveAfterVideo();
    std::shared_ptr<eng::Sprite> bg_, titleBar_;
    std::shared_ptr<eng::Label> txtTitle_, txtHint_;
    bool done_ = false;
    bool revived_ = false;
    ui::AutoplayVideo autoplayVideo_;
};

}  // namespace board
