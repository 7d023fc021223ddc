// The result dialog of every red envelope ("Popups/RedTwoPopup"): it computes the amount with
// the reward formula when it is configured, after any video of the opening dialog, credits it
// once, and shows the progress towards the next withdrawal tier. Opened by the opening
// dialog's open action (or directly by a feature); closes itself.
#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>
#include <string>

#include "ui/Popup.h"

namespace economy {

class RedTwoPopup : public ui::Popup {
  public:
    using Action = std::function<void()>;

    RedTwoPopup();
    void Start() override;

    // Configures and credits the dialog. `add` does not change the amount, which the dialog
    // computes itself; adid and onDouble belong to a double-reward button that only a given
    // onDouble shows.
    // The credit and the flag that says the player has had an envelope are one store write.
    void OnOpen(const std::string& add = "", const std::string& adid = "", Action onClose = {},
                Action onDouble = {});

    void OnCloseClick();
    void OnWD();

    int reward = 0;
    // True once this dialog has credited its reward.
    bool Credited() const { return credited_; }

    nlohmann::json Describe() const override;
    // Takes the reward: the close button.
    bool AutoplayAction(const ui::AutoplayChoice& choice) override;

  private:
    eng::Task CloseTimer();
    eng::Task DoubleAfterVideo();
    eng::Task SecondBar(float p0);
    void Leave();

    Action closeCallback_, doubleCallback_;
    std::string adid_;
    std::shared_ptr<eng::Label> txtReward_, txtTitle_, txtPercent_, txtRemain_;
    std::shared_ptr<eng::ImageFill> imgPro_, imgPro2_;
    std::shared_ptr<eng::Sprite> readyMark_;
    std::shared_ptr<eng::Button> btnClose_, btnClose2_, btnDouble_, btnWD_;
    bool credited_ = false;
    bool done_ = false;
};

}  // namespace economy
