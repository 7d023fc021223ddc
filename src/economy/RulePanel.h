// The rules panel ("Popups/RulePanel", RedSchdule_Rule): a list of text lines with a close and
// an acknowledge button; the caller's action learns which of the two closed it. The coin
// withdrawal dialog shows the withdrawal progress rules in it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/Popup.h"

namespace economy {

enum class BtnClickType { Close = 0, Know = 1 };

class RedSchdule_Rule : public ui::Popup {
  public:
    using OnClosed = std::function<void(BtnClickType)>;

    RedSchdule_Rule();
    void Start() override;

    // Shows the lines, reusing the line widgets there are and adding more as needed.
    void EnterPanelUpdate(const std::vector<std::string>& lines, OnClosed onClose);

    nlohmann::json Describe() const override;

  private:
    void Finish(BtnClickType how);

    OnClosed onClose_;
    std::shared_ptr<eng::Node> content_;
    std::shared_ptr<eng::Button> btnClose_, btnKnow_;
};

}  // namespace economy
