#include "economy/LittleWDPopup.h"

#include <algorithm>

#include "economy/ClaimDialogParts.h"
#include "economy/RedWithdrawData.h"
#include "economy/RulePanel.h"
#include "economy/WalletParts.h"
#include "economy/WithdrawFeedback.h"
#include "economy/WithdrawRecordUI.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "host/WeChatContral.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"
#include "util/Format.h"
#include "util/JsonFloat.h"
#include "util/Money.h"

namespace economy {
namespace {
constexpr eng::Vec2 kTierSize{250, 170};
constexpr eng::Color kUsedUp = eng::Color::Hex(0xe4ddd2);

const std::vector<std::string> kRuleLines = {
    "1.通过指定关卡可解锁相应的红包；",
    "2.观看视频广告、通关、消除方块都可以增长红包进度；",
    "3.红包进度达到100%时可提现；",
    "4.当前红包进度达到100%时，下一档红包进度才会增加。",
};

void Toast(const std::string& text) {
    if (auto* scene = ui::BaseScene::Current()) scene->ShowText(text);
}
}  // namespace

LittleWDPopup::LittleWDPopup() {
    btnClose_ = AddWalletCard(*this, {900, 1560}, "金币提现");
    auto coins = AddPanel(*this, "coinCard", {0, 500}, {820, 230}, eng::Color::Hex(0xffe3b0));
    coins->cornerRadius = 0.12f;
    AddLabel(*this, "txtCaption", "我的金币", {-180, 570}, 36, kInk, 300);
    txtIcon_ = AddLabel(*this, "txtIcon", "0", {-180, 490}, 72, ui::palette::kWarmRed, 420);
    txtIcon_->bold = true;
    txtIcon_->shrinkToFit = true;
    txtRmb_ = AddLabel(*this, "txtRmb", "", {-180, 420}, 34, kInk, 420);
    btnRule_ = AddButton(*this, "btnRule", "规则", {280, 530}, {200, 80}, kWalletOrange);
    btnRecord_ = AddButton(*this, "btnRecord", "提现记录", {280, 430}, {200, 80}, ui::palette::kWarmRed);

    AddLabel(*this, "txtChoose", "选择提现金额", {0, 320}, 40, kInk, 700)->bold = true;
    tierList_ = Create<eng::Node>("tiers");
    BuildTiers();

    btnWD_ = AddButton(*this, "btnWD", "立即提现", {0, -330}, {480, 130}, kWalletGreen);
    AddLabel(*this, "txtTip", "每档每日提现次数有限，次日刷新", {0, -450}, 32, kInk, 760);
    btnUser_ = AddButton(*this, "btnUser", "用户协议", {-150, -680}, {240, 70}, eng::Color::Clear());
    btnPrivacy_ = AddButton(*this, "btnPrivacy", "隐私政策", {150, -680}, {240, 70}, eng::Color::Clear());
    for (auto* b : {btnUser_.get(), btnPrivacy_.get()})
        if (auto* t = b->FindAs<eng::Label>("Text")) t->color = eng::Color::Hex(0x3b7bd8);
}

void LittleWDPopup::BuildTiers() {
    // One toggle per tier of the day, in the order of the tier sheet, three to a row.
    const auto& day = RedWithdrawData::Instance().redDayData.todayWDs;
    for (size_t i = 0; i < day.size(); ++i) {
        auto t = tierList_->Create<eng::Toggle>("Toggle" + std::to_string(i), kTierSize);
        t->position = {(float(i % 3) - 1.f) * 275.f, 200.f - float(i / 3) * 200.f};
        // The card covers the switch the toggle would draw.
        auto bg = AddPanel(*t, "Background", {0, 0}, kTierSize, eng::Color::White());
        bg->outline = kWalletOrange;
        bg->outlineWidth = 4;
        AddLabel(*t, "Label", "", {0, -10}, 64, kTierOffInk, 230)->bold = true;
        auto badge = AddPanel(*t, "Image", {70, 70}, {130, 48}, ui::palette::kWarmRed);
        badge->cornerRadius = 0.5f;
        AddLabel(*badge, "txtTimes", "", {0, 0}, 28, eng::Color::White(), 124)->shrinkToFit = true;
        tiers_.push_back({day[i].first, t});
    }
    // Two rows fit between the title and the withdraw button; a longer sheet is drawn smaller.
    const size_t rows = (day.size() + 2) / 3;
    if (rows > 2) {
        const float fit = 2.f / float(rows);
        tierList_->scale = {fit, fit};
        tierList_->position = {0, 200.f * (1.f - fit)};
    }
}

void LittleWDPopup::Start() {
    btnClose_->onClick.Add([this] {
        Close();
        ShowIntAdIfDue("tx_half");
    });
    btnRecord_->onClick.Add([] {
        if (auto* scene = ui::BaseScene::Current())
            scene->OpenPopup<WithdrawRecordUI>("Popups/WithdrawRecordUI", [](WithdrawRecordUI& ui) {
                ui.OnOpen(&RedWithdrawData::Instance().redData.records);
            });
    });
    btnRule_->onClick.Add([] {
        if (auto* scene = ui::BaseScene::Current())
            scene->OpenPopup<RedSchdule_Rule>(
                "Popups/RulePanel", [](RedSchdule_Rule& rule) { rule.EnterPanelUpdate(kRuleLines, {}); });
    });
    btnUser_->onClick.Add([this] { OpenHostPage(false); });
    btnPrivacy_->onClick.Add([this] { OpenHostPage(true); });
    btnWD_->onClick.Add([this] { OnWD(); });
    // The tiers behave as one group: a tier switched on is the choice, and the choice cannot
    // be switched off by pressing it again.
    for (size_t i = 0; i < tiers_.size(); ++i)
        tiers_[i].toggle->onValueChanged.Add([this, i](bool) {
            if (!filling_) Select(i);
        });
    UpdateUI();
    // Only the coins follow a payout: the tier the player picked stays picked.
    coinWatch_.Follow(BalanceWatch::Balance::coins, [this] { ShowCoins(); });
    host::UmengDisMgr::Instance().CountOnNumber("tx_show");
    ui::Popup::Start();
}

void LittleWDPopup::OpenHostPage(bool privacy) {
    auto& ads = host::AdControl::Instance();
    // Coming back from the host's page is no awaken: the page counts as a host screen for 2 s.
    ads.onHostScreen(true);
    StartSequence(HostPageClosesLater(), "host page");
    if (privacy)
        ads.ShowProtocol();
    else
        ads.ShowUser();
}

eng::Task LittleWDPopup::HostPageClosesLater() {
    co_await eng::Wait(2.0);
    host::AdControl::Instance().onHostScreen(false);
}

void LittleWDPopup::ShowCoins() {
    const int coins = RedWithdrawData::Instance().redData.redIcon;
    txtIcon_->text = util::Format("{0}", coins);
    txtRmb_->text = util::Format("约{0}元", util::CoinsToYuanText(coins));
}

void LittleWDPopup::UpdateUI() {
    auto& data = RedWithdrawData::Instance();
    ShowCoins();

    filling_ = true;
    const auto& day = data.redDayData.todayWDs;
    // The first tier with withdrawals left is preselected; used-up tiers cannot be chosen.
    std::optional<size_t> first;
    for (size_t i = 0; i < tiers_.size(); ++i) {
        auto& t = *tiers_[i].toggle;
        const int left = i < day.size() ? day[i].second : 0;
        if (auto* label = t.FindAs<eng::Label>("Label"))
            label->text = util::Format("{0}<size=40>元</size>", tiers_[i].value);
        auto* badge = t.Find("Image");
        t.interactable = left > 0;
        badge->SetActive(left > 0);
        if (left > 0) {
            if (auto* times = badge->FindAs<eng::Label>("txtTimes"))
                times->text = util::Format("今日{0}次", left);
            if (!first) first = i;
        }
        t.SetIsOn(false);
    }
    filling_ = false;
    if (first) {
        Select(*first);
    } else {
        currWDIcon = 0;
        for (size_t i = 0; i < tiers_.size(); ++i) Paint(i);
    }
}

void LittleWDPopup::Select(size_t index) {
    filling_ = true;
    for (size_t i = 0; i < tiers_.size(); ++i) tiers_[i].toggle->SetIsOn(i == index);
    filling_ = false;
    currWDIcon = tiers_[index].value;
    for (size_t i = 0; i < tiers_.size(); ++i) Paint(i);
}

void LittleWDPopup::Paint(size_t index) {
    auto& t = *tiers_[index].toggle;
    auto* bg = t.FindAs<eng::Sprite>("Background");
    auto* label = t.FindAs<eng::Label>("Label");
    if (t.IsOn()) {
        bg->color = kWalletOrange;
        label->color = eng::Color::White();
    } else {
        bg->color = t.interactable ? eng::Color::White() : kUsedUp;
        label->color = kTierOffInk;
    }
}

eng::Toggle* LittleWDPopup::TierToggle(float tier) const {
    for (auto& t : tiers_)
        if (t.value == tier) return t.toggle.get();
    return nullptr;
}

void LittleWDPopup::OnWD() {
    if (!btnWD_->interactable) return;
    btnWD_->interactable = false;
    auto& data = RedWithdrawData::Instance();
    auto reopen = [this] { btnWD_->interactable = true; };

    const float need = currWDIcon * 10000.f;
    if (need > float(data.redData.redIcon)) {
        Toast(util::Format("当前金币不足{0}！", need));
        return reopen();
    }
    const ShareRedSchdule* row = data.GetWDConfig(currWDIcon);
    if (!row) {
        eng::log::Error("无提现配置！");
        if (currWDIcon <= 0) Toast(kQuotaUsedUp);  // nothing left to choose today
        return reopen();
    }
    const int* left = data.redDayData.Remaining(currWDIcon);
    const int used = row->Times - (left ? *left : 0);
    // A tier without its first key, or with no withdrawal left, takes none today; a key past
    // the row's list would be a withdrawal the server never issued.
    if (row->GetMoneyKey.empty() || row->GetMoneyKey[0].empty() || !left || *left <= 0 || used < 0 ||
        size_t(used) >= row->GetMoneyKey.size() || row->GetMoneyKey[size_t(used)].empty()) {
        Toast(kQuotaUsedUp);
        return reopen();
    }
    const std::string key = row->GetMoneyKey[size_t(used)];
    // Sent again before the server's history tells whether the last one was taken, the same
    // coins could be withdrawn twice.
    if (data.AwaitsOutcome(currWDIcon)) {
        Toast(kOutcomeUnknown);
        return reopen();
    }
    // The service has one answer pair: the history's answer would reach this withdrawal and
    // read as its success.
    if (host::WeChatContral::Instance().HistoryPending()) {
        Toast(kHistoryPending);
        return reopen();
    }
    host::UmengDisMgr::Instance().CountOnNumber("tx_arrive", util::Format("提现key：{0}", key));

    std::weak_ptr<eng::Node> alive = shared_from_this();
    WithdrawFeedback::Instance().Withdraw(
        currWDIcon, key,
        [](const std::string& k, float amount, int state) {
            RedWithdrawData::Instance().OnRedIconWD(k, amount, state);
        },
        [this, alive, key](bool success) {
            // The dialog may have been closed while the answer was on its way.
            if (alive.expired() || IsDestroyed()) return;
            if (success) {
                UpdateUI();
                host::UmengDisMgr::Instance().CountOnNumber("tx_get", util::Format("提现key：{0}", key));
            }
            btnWD_->interactable = true;
        });
}

nlohmann::json LittleWDPopup::Describe() const {
    nlohmann::json tiers = nlohmann::json::array();
    for (auto& t : tiers_) {
        auto* badge = t.toggle->Find("Image");
        auto* times = badge ? badge->FindAs<eng::Label>("txtTimes") : nullptr;
        tiers.push_back({{"value", util::JsonFloat(t.value)},
                         {"on", t.toggle->IsOn()},
                         {"selectable", t.toggle->interactable},
                         {"badge", badge && badge->ActiveSelf() && times ? times->text : std::string()}});
    }
    return {{"coins", txtIcon_->text},
            {"yuan", txtRmb_->text},
            {"selected", util::JsonFloat(currWDIcon)},
            {"tiers", tiers},
            {"withdrawEnabled", btnWD_->interactable}};
}

REDTILE_PREFAB("Popups/LittleWDPopup", LittleWDPopup);

}  // namespace economy
