// The prop boxes' dialog ("Popups/PropBoxPopup"): a star box (earned with stars over levels)
// or a challenge box (every fifth level) opened from the win envelope or the HUD. It draws a
// few random props; a rewarded video doubles them; the collect button hands them to the
// player, each flying to its prop button. The box's unlock flag was cleared by whoever opened
// the dialog (GameUi::OnStarLightOpen / OnChallengeOpen).
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/Popup.h"

namespace board {

enum class BoxType { starlight = 0, challenge = 1 };

class PropBoxPopup : public ui::Popup {
  public:
    PropBoxPopup();
    void Start() override;

    // The opening step of its caller: which box this is. Any other value does nothing.
    void Open(BoxType type);
    void OnStarlight();
    void OnChallenge();
    // Draws `num` props at the end of the frame, one of the three kinds each.
    void SetReward(int num);
    // The double button: its video, then every drawn count twice.
    void OnVideo();
    void Double();
    // Collects: closes, and over the classic level the props land on their buttons.
    void OnNo();

    // How many props a box opens with: star box 2 for the first, else 3; challenge box 1 for
    // the first, 2 for the second, else 3. `opened` counts the box being opened.
    static int DrawCount(BoxType type, int opened);

    int colorNum = 0, resetNum = 0, boomNum = 0;
    std::string videoId;

    nlohmann::json Describe() const override;
    // Takes the props as drawn.
    bool AutoplayAction(const ui::AutoplayChoice& choice) override;

  private:
    eng::Task DrawAtEndOfFrame(int num);
    eng::Task ShowCollectLater();
    eng::Task DoubleAfterVideo();
    eng::Task DoubleLater();
    void ShowCounts();

    struct Panel {
        std::shared_ptr<eng::Node> node;
        std::shared_ptr<eng::Label> count;
    };
    Panel color_, reset_, boom_;
    std::shared_ptr<eng::Label> txtTitle_;
    std::shared_ptr<eng::Sprite> imgBox_;
    std::shared_ptr<eng::Button> btnNo_, btnVideo_, btnGet_;
    int type_ = -1;
    bool drawn_ = false, doubling_ = false, doubled_ = false, collected_ = false;
};

}  // namespace board
