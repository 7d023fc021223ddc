// "Popups/SettingPopup", opened by every scene's settings button: sound and music switches
// kept under "sound_enabled" and "music_enabled", the WeChat name and avatar, the user level,
// the user id with the A/B flag, the way to play (the classic level, the swap mode or the versus
// mode: a press switches to that scene), and the help and about alerts.
#pragma once

#include <memory>
#include <string>

#include "engine/Observable.h"
#include "ui/Popup.h"

namespace app {

class SettingPopup : public ui::Popup {
  public:
    SettingPopup();
    ~SettingPopup() override;
    void Start() override;

    // Flip the sound / music switch and store it.
    void ChangeVS();
    void ChangeVM();
    // Leaves for the scene of another way to play.
    void ChangeMode(const std::string& scene);

  private:
    void ShowAvatar();
    eng::ListenerId levelListener_ = 0;
    // Late answers (user id, avatar) check it: the popup may have closed meanwhile.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace app
