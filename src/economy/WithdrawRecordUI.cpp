/*
 * Shows a list of withdrawal records that the dialog points to but does not own. OnOpen() may set
 * the list; Start() falls back to the balance's own records when none was set. Fill() draws from
 * that list into a pool of reused rows, and runs on opening, on start and when a history request
 * answers. Refresh() asks the WeChat service for the history under a five second button lock, and
 * gives way to a withdrawal that still waits for its answer.
 */
#include "economy/WithdrawRecordUI.h"

#include "economy/ClaimDialogParts.h"
#include "economy/RedWithdrawData.h"
#include "economy/WalletParts.h"
#include "economy/WithdrawFeedback.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "host/WeChatContral.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"
#include "util/Format.h"

namespace economy {
namespace {
// Rows are 100 high, so a step of 112 leaves a gap of 12. The eighth row is centred at 330 - 7 *
// 112 = -454.
constexpr float kRowStep = 112;
constexpr float kFirstRowY = 330;

// One record row: the amount, the time and the state of the transfer.
std::shared_ptr<eng::Node> MakeRow(const std::string& name) {
    auto row = std::make_shared<eng::Node>(name);
    auto bg = AddPanel(*row, "bg", {0, 0}, {820, 100}, eng::Color::White());
    bg->cornerRadius = 0.2f;
    AddLabel(*row, "txtReward", "", {-290, 0}, 40, ui::palette::kWarmRed, 220)->bold = true;
    AddLabel(*row, "txtTime", "", {-30, 0}, 28, kInk, 300)->shrinkToFit = true;
    AddLabel(*row, "txtState", "", {270, 0}, 30, kWalletGreen, 260)->shrinkToFit = true;
    return row;
}
}  // namespace

WithdrawRecordUI::WithdrawRecordUI() {
    btnClose_ = AddWalletCard(*this, {900, 1560}, "提现记录");
    txtUserId_ = AddLabel(*this, "txtUserId", "", {0, 580}, 34, kInk, 780);
    txtUserId_->shrinkToFit = true;
    auto header = AddPanel(*this, "header", {0, 470}, {820, 80}, eng::Color::Hex(0xffe3b0));
    AddLabel(*header, "txtReward", "金额（元）", {-290, 0}, 32, kInk, 220);
    AddLabel(*header, "txtTime", "时间", {-30, 0}, 32, kInk, 300);
    AddLabel(*header, "txtState", "状态", {270, 0}, 32, kInk, 260);

    list_ = Create<eng::Node>("list");
    template_ = MakeRow("item");
    list_->AddChild(template_);
    template_->SetActive(false);

    txtEmpty_ = AddLabel(*this, "txtEmpty", "暂无提现记录", {0, 100}, 44, kInk, 700);
    // With eight rows this is 330 - 896 + 20 = -546: under the last row, whose lower edge is at
    // -504, and above the buttons, whose upper edge is at -605.
    txtMore_ = AddLabel(*this, "txtMore", "", {0, kFirstRowY - kRowStep * kMaxRows + 20}, 28, kInk, 700);
    btnRefresh_ = AddButton(*this, "btnRefresh", "刷新", {-200, -660}, {300, 110}, kWalletOrange);
    // Says where the money goes; pressing it does nothing more.
    btnOther_ = AddButton(*this, "btnOther", "微信到账", {200, -660}, {300, 110}, kWalletGreen);
}

void WithdrawRecordUI::Start() {
    btnClose_->onClick.Add([this] { Close(); });
    btnRefresh_->onClick.Add([this] { Refresh(); });
    btnOther_->onClick.Add([] {});
    // Until the host tells the device id, the WeChat user id stands in for it.
    const std::string& wechatId = host::WeChatContral::Instance().userId;
    txtUserId_->text = util::Format("用户ID：{0}", wechatId.empty() ? std::string("--") : wechatId);
    // The answer may come after the dialog has gone, so the callback tests this weak pointer
    // before it touches any member through `this`.
    std::weak_ptr<eng::Node> alive = shared_from_this();
    host::AdControl::Instance().GetAndroidID([this, alive](const std::string& id) {
        if (!alive.expired() && !IsDestroyed()) txtUserId_->text = util::Format("用户ID：{0}", id);
    });
    // A list given through OnOpen() before the start is kept.
    if (!records_) records_ = &RedWithdrawData::Instance().redData.records;
    Fill();
    ui::Popup::Start();
}

void WithdrawRecordUI::OnOpen(const std::vector<RecordsData>* records) {
    if (!records) return;
    // Only the pointer is kept, so the vector must outlive the dialog. Records added to it later
    // appear at the next Fill().
    records_ = records;
    Fill();
}

// 1, the state booked for a withdrawal paid at once, has no case of its own and takes the default
// text; 4 is booked when the answer asks for review.
const char* WithdrawRecordUI::StateText(int state) {
    switch (state) {
        case 4:
            return "商家转账审核中";
        case 7:
            return "商家转账审核失败";
        case 10:
            return "商家转账入账中";
        default:
            return "商家转账入账通知";
    }
}

// Can run again at any time: it rewrites the rows it needs and hides the rest. The widgets it uses
// exist from the constructor on, so it does not depend on Start().
void WithdrawRecordUI::Fill() {
    if (!records_) return;
    const auto& list = *records_;
    txtEmpty_->SetActive(list.empty());
    // The latest records when there are more than the dialog holds, still in list order.
    const size_t first = list.size() > kMaxRows ? list.size() - kMaxRows : 0;
    // With 11 records, first is 3 and shown is 8, so row 0 takes list[3] and row 7 takes list[10].
    const size_t shown = list.size() - first;
    for (size_t i = 0; i < shown; ++i) {
        // Rows are made only when a longer list first needs them and are never removed, so rows_
        // stays at kMaxRows or fewer.
        if (i >= rows_.size()) {
            auto row = MakeRow("item" + std::to_string(i));
            list_->AddChild(row);
            rows_.push_back(row);
        }
        auto& row = *rows_[i];
        const auto& r = list[first + i];
        row.position = {0, kFirstRowY - float(i) * kRowStep};
        row.FindAs<eng::Label>("txtReward")->text = util::Format("{0}", r.rmb);
        row.FindAs<eng::Label>("txtTime")->text = r.time;
        auto* state = row.FindAs<eng::Label>("txtState");
        state->text = StateText(r.state);
        // Failed in red, on its way in orange, credited in green.
        state->color = r.state == 7                    ? ui::palette::kWarmRed
                       : r.state == 4 || r.state == 10 ? kWalletOrange
                                                       : kWalletGreen;
        row.SetActive(true);
    }
    // Rows left from a longer list would show records that are gone.
    for (size_t i = shown; i < rows_.size(); ++i) rows_[i]->SetActive(false);
    txtMore_->text = first > 0 ? util::Format("仅显示最近{0}条记录", kMaxRows) : std::string();
}

void WithdrawRecordUI::Refresh() {
    if (!btnRefresh_->interactable) return;
    // Locked before the check for a waiting withdrawal, so a press that is turned away also costs
    // the five seconds.
    btnRefresh_->interactable = false;
    StartSequence(UnlockRefreshLater(), "refresh lock");
    // The WeChat service has one answer pair: a history request now would take the waiting
    // withdrawal's answer (and a withdrawal booked from a history text would be no withdrawal).
    if (WithdrawFeedback::Instance().Pending()) {
        if (auto* scene = ui::BaseScene::Current()) scene->ShowText("提现处理中，请稍后刷新");
        return;
    }
    std::weak_ptr<eng::Node> alive = shared_from_this();
    // Fill() reads through records_ again, so what the history changed in that list shows without
    // passing it here.
    host::WeChatContral::Instance().GetHistory([this, alive] {
        if (!alive.expired() && !IsDestroyed()) Fill();
    });
}

// The lock ends by time alone; an answer that comes sooner or later does not affect it.
eng::Task WithdrawRecordUI::UnlockRefreshLater() {
    co_await eng::Wait(5.0);
    btnRefresh_->interactable = true;
}

nlohmann::json WithdrawRecordUI::Describe() const {
    nlohmann::json rows = nlohmann::json::array();
    for (auto& r : rows_) {
        // Rows hidden by Fill() still hold their old texts and must not be reported.
        if (!r->ActiveSelf()) continue;
        rows.push_back({{"reward", r->FindAs<eng::Label>("txtReward")->text},
                        {"time", r->FindAs<eng::Label>("txtTime")->text},
                        {"state", r->FindAs<eng::Label>("txtState")->text}});
    }
    return {{"userId", txtUserId_->text},
            {"rows", rows},
            {"empty", txtEmpty_->ActiveSelf()},
            {"refreshEnabled", btnRefresh_->interactable}};
}

REDTILE_PREFAB("Popups/WithdrawRecordUI", WithdrawRecordUI);

}  // namespace economy
