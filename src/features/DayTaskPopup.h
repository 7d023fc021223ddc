// The daily-task dialog ("Popups/DayTaskPopup"): the week of sign-in days on top and one row per
// task of the day below, each with its progress and a button that goes and does it, claims its
// red envelope or says it is done. Opened from the level screen and from the new-user ladder;
// every claim goes through the red-envelope dialogs, and the list follows the counters while
// it is open.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/GameConfigRows.h"
#include "economy/RedType.h"
#include "engine/Observable.h"
#include "ui/Popup.h"

namespace features {

class DayTaskPopup : public ui::Popup {
  public:
    using Action = std::function<void()>;

    DayTaskPopup();
    void Start() override;

    void UpdateUI();
    void ItemRenderer(int id, eng::Button& slot);
    void UpdateOne(int i, int have, const economy::DayTaskConfig& config, Action get, Action go);

    void OnGet(int id);
    void OnSigin();
    void GoToLevel();
    void OnLottery();
    void OnLuckyBox();
    void OnVideo();
    void OnClose();

    // The task rows as the table lists them.
    std::vector<economy::DayTaskConfig> configs;

    nlohmann::json Describe() const override;

  protected:
    void OnDestroyed() override;

  private:
    eng::Task AwaitEnvelope(economy::RedType type, std::string_view placement, bool* opened);
    eng::Task ClaimTask(int id);
    eng::Task SignIn();
    eng::Task WatchVideo();
    eng::Task HideFingerLater(int shown);
    void BuildRows();
    bool Busy() const { return busy_; }

    std::shared_ptr<eng::Node> list_, listItems_;
    std::vector<std::shared_ptr<eng::Button>> slots_;
    std::vector<std::shared_ptr<eng::Node>> rows_;
    std::shared_ptr<eng::Label> txtDay_;
    std::shared_ptr<eng::Node> finger_;
    std::shared_ptr<eng::Button> btnClose_;
    int fingerRow_ = -1;
    int fingerShown_ = 0;  // counts the finger's showings, so only the latest hides it
    bool busy_ = false;    // a claim or video is under way: the row buttons wait for it
    eng::ListenerId tasksChanged_ = 0;
};

}  // namespace features
