// The opening dialog of every red envelope ("Popups/OpenRedPopup4"): a closed envelope whose
// open button usually asks for a rewarded video first. It never pays anything itself; the
// caller's open action opens the result dialog, which computes and credits the amount.
// Opened by the feature that awards the envelope, on the current scene; closes itself. A flow
// awaits its close (`co_await popup->Closed()`) and then asks Opened(): opened (the result dialog
// comes next) or closed unopened.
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
    // kept and never shown. A flow that awaits the close passes no actions.
    void OnOpen(RedType type, const std::string& adid, int videoReward, Action onOpen = {},
                Action onClose = {});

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

    // True once the player opened the envelope (after its video when it asks for one); false
    // while it is open and after it was closed unopened.
    bool Opened() const { return opened_; }

    nlohmann::json Describe() const override;
    // Opens the envelope: the autoplay player takes every reward; when its video does not play
    // out, the player closes the dialog as soon as it can.
    bool AutoplayAction(const ui::AutoplayChoice& choice) override;

  private:
    eng::Task ShowStars(int count);
    eng::Task CloseTimer();
    eng::Task OpenAfterVideo();
    void Open();
    void Leave();
    // The box buttons of a level envelope: each shows while its box waits to be opened.
    void ShowBoxButtons();

    Action openCallback_, closeCallback_;
    std::shared_ptr<eng::Button> btnOpen_, btnClose_, btnWD_;
    std::shared_ptr<eng::Button> btnStarlight_, btnChallenge_;
    std::shared_ptr<eng::Sprite> picture_, videoIcon_, readyMark_;
    std::shared_ptr<eng::Node> starGroup_;
    std::shared_ptr<eng::Sprite> stars_[3];
    std::shared_ptr<eng::ImageFill> bar_;
    std::shared_ptr<eng::Label> txtTitle_, txtPercent_, txtRemain_;
    bool done_ = false;  // opened or closed: the buttons do nothing more
    bool opened_ = false;
    ui::AutoplayVideo autoplayVideo_;
};

}  // namespace economy
