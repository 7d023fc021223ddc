// The new-user ladder dialog ("Popups/NewManPopup"): seven day toggles (a day unlocks with each
// full day since the first start), four tasks per day whose rewards add yuan to the new-user
// balance shown against its 128-yuan goal, and the countdown to the end of the seven days.
// Opened from the level screen's new-user button and from NewManEnterUI.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "economy/GameConfigRows.h"
#include "ui/Popup.h"

namespace economy {

class NewManPopup : public ui::Popup {
  public:
    NewManPopup();
    void Start() override;

    // Shows day index d (0-based) of the ladder.
    void Changel(int d);
    void UpdateUI();
    void Go(int r);
    void Get(int r);
    void OnClose();

    // One task of a day: what the row shows and pays.
    struct Task {
        std::string kind;   // the stored kind name ("levelTask")
        std::string label;  // "累计通关{0}关" filled with the target
        float progress = 0;
        float target = 0;
        float reward = 0;
    };
    // Row r (0..3) of day index d; day index 6 asks for a user level in row 2.
    static Task TaskOf(const NewMenConfig& row, int d, int r);

    static constexpr float kGoal = 128.f;
    // The countdown line once the seven days are over.
    static constexpr const char* kEnded = "新人福利已结束";

    nlohmann::json Describe() const override;

  private:
    void OnDayToggle(int k, bool on);
    void Leave();
    eng::Task Countdown(int seconds, std::string prefix);
    eng::Task HideFingerLater();
    const NewMenConfig* RowOf(int d) const;

    std::array<std::shared_ptr<eng::Toggle>, 7> days_;
    std::array<std::shared_ptr<eng::Node>, 4> rows_;
    std::shared_ptr<eng::Label> txtRmb_, txtTime_;
    std::shared_ptr<eng::ImageFill> bar_;
    std::shared_ptr<eng::Sprite> finger_;
    std::shared_ptr<eng::Button> btnClose_, btnWD_;
    int shownDay_ = 0;
    bool switching_ = false;
    bool ended_ = false;
};

}  // namespace economy
