// The score-record dialog ("Popups/RecordPopup"): the three best scores of failed runs, shown
// once the player has restarted at least once. Each row's continue button plays a rewarded
// video and then resumes the run at that record's level with its score and restart count.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Sequence.h"
#include "ui/Popup.h"

namespace board {

class RecordPopup : public ui::Popup {
  public:
    static constexpr int kRows = 3;

    RecordPopup();
    void Start() override;

    // The action run after the dialog has closed through its close button.
    void OnOpen(std::function<void()> onClose);
    // Continues from record n (a row index) once its video has played to the end.
    void OnGoOn(int n);
    void OnCloseClick();

    nlohmann::json Describe() const override;
    // Declines the offer: the close button, so the close action runs too.
    bool AutoplayAction(const ui::AutoplayChoice& choice) override;

  private:
    struct Row {
        std::shared_ptr<eng::Node> node;
        std::shared_ptr<eng::Label> txtLevel, txtScore;
        std::shared_ptr<eng::Button> btnGoOn;
    };
    eng::Task GoOnAfterVideo(int n);

    std::array<Row, kRows> rows_;
    std::shared_ptr<eng::Label> txtNone_;
    std::shared_ptr<eng::Button> btnClose_;
    std::function<void()> onCloseAction_;
    bool continuing_ = false;
};

}  // namespace board
