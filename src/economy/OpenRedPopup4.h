// The opening dialog of every red envelope ("Popups/OpenRedPopup4"): a closed envelope whose
// open button usually asks for a rewarded video first. It never pays anything itself; the
// caller's open action opens the result dialog, which computes and credits the amount.
// Opened by the feature that awards the envelope, on the current scene; closes itself.
#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>
#include <string>

#include "economy/RedType.h"
#include "ui/Popup.h"

namespace economy {

class OpenRedPopup4 : public ui::Popup {
  public:
    using Action = std::function<void()>;

    OpenRedPopup4();
    void Start() override;

    // Configures the dialog right after it was opened. videoReward is the caller's estimate,
    // kept and never shown.
    void OnOpen(RedType type, const std::string& adid, int videoReward, Action onOpen, Action onClose);

    void OnOpenPrss();
    void OnClose();
    void OnWD();

    // Stars of a level envelope for a level score: 3 above 3000, 2 from 2000 to 3000, else 1.
    static int StarsFor(int levelScore);

    RedType redType = RedType::level;
    std::string adid;
    int videoReward = 0;
    int nums = 0;   // stars of a level envelope
    int socre = 0;  // the level score the stars came from

    // What the dialog shows, for the scenario runner.
    nlohmann::json Describe() const;

  private:
    eng::Task ShowStars(int count);
    eng::Task CloseTimer();
    void Leave();

    Action openCallback_, closeCallback_;
    std::shared_ptr<eng::Button> btnOpen_, btnClose_, btnWD_;
    std::shared_ptr<eng::Sprite> picture_, videoIcon_, readyMark_;
    std::shared_ptr<eng::Node> starGroup_;
    std::shared_ptr<eng::Sprite> stars_[3];
    std::shared_ptr<eng::ImageFill> bar_;
    std::shared_ptr<eng::Label> txtTitle_, txtPercent_, txtRemain_;
    bool done_ = false;  // opened or closed: the buttons do nothing more
};

}  // namespace economy
