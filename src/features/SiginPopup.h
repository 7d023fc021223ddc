// The seven-day sign-in on its own ("Popups/SiginPopup", from the level screen's sign-in
// button): the week's days with those signed marked and today's picked out, and a sign-in
// button that asks for a rewarded video. The sign-in it makes is the same as the task list's.
#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/Popup.h"

namespace features {

class SiginPopup : public ui::Popup {
  public:
    SiginPopup();
    void Start() override;

    void UpdateUI();
    void ItemRenderer(int id, eng::Node& slot);
    void OnSigin();
    void OnClose();

    nlohmann::json Describe() const override;

  private:
    eng::Task SignInAfterVideo();

    std::vector<std::shared_ptr<eng::Node>> slots_;
    std::shared_ptr<eng::Button> btnSigin_, btnClose_;
    bool busy_ = false;  // the sign-in's video is playing
};

}  // namespace features
