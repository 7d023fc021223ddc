/*
 * Shows a seven-day task ladder: a balance with its goal bar, a countdown, seven day toggles and
 * four task rows that are reused for whichever day is shown. A day switched on goes through
 * OnDayToggle, which lets Changel fill the rows and UpdateUI repaint balance and days. TaskOf
 * works out progress, target and reward from live player data each time, so Changel and Get judge
 * a row by the same rule. A row's button leads to Go while the target is unmet and to Get once it
 * is reached. shownDay_ counts from 0, while toggles, currPropDay and config ids count from 1.
 */
#include "economy/NewManPopup.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "economy/ConfigMgr.h"
#include "economy/NewUserLadder.h"
#include "economy/RedWithdrawData.h"
#include "economy/WalletParts.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "net/GameClock2.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"
#include "util/Format.h"
#include "util/JsonFloat.h"

namespace economy {
namespace {
// The three button pictures: go, get, and the lock of a day not yet reached.
constexpr eng::Color kGoPicture = eng::Color::Hex(0x36a9e1);
constexpr eng::Color kGetPicture = eng::Color::Hex(0xf7a21b);
constexpr eng::Color kLockPicture = eng::Color::Hex(0xd9d4cc);
constexpr eng::Color kLockedInk = eng::Color::Hex(0x6bbaf8);   // RGB (107, 186, 248)
constexpr eng::Color kGoOutline = eng::Color::Hex(0x0f708a);   // RGB (15, 112, 138)
constexpr eng::Color kGetOutline = eng::Color::Hex(0xe5700d);  // RGB (229, 112, 13)
constexpr eng::Color kDayInk = eng::Color::Hex(0xe79022);
constexpr float kRowStep = 190;
constexpr float kFirstRowY = 140;

// Indexed by row, so the order must match the switch in TaskOf. The same strings are the keys
// under which a claim is stored and looked up, together with the day.
const char* const kKinds[4] = {"cashTask", "levelTask", "videoTask", "dayTask"};

// Without a current scene the message is dropped.
void Toast(const std::string& text) {
    if (auto* scene = ui::BaseScene::Current()) scene->ShowText(text);
}

// A task column holds the target first and the reward second. A missing entry reads as 0, so {5,
// 0.5} means target 5 and reward 0.5, and {5} pays 0.
float Target(const std::vector<float>& task) {
    return task.empty() ? 0.f : task[0];
}
float Reward(const std::vector<float>& task) {
    return task.size() > 1 ? task[1] : 0.f;
}
}  // namespace

// Builds the whole tree once, with empty texts where data goes. Later methods find the children by
// name ("Background", "btnGet", "pro/imgPro") and use most results unchecked, so a renamed node
// has to be renamed there too.
NewManPopup::NewManPopup() {
    btnClose_ = AddWalletCard(*this, {940, 1640}, "新人七日福利");

    // The balance against the goal, on a warm card.
    auto head = AddPanel(*this, "head", {0, 560}, {860, 240}, eng::Color::Hex(0xffe3b0));
    head->cornerRadius = 0.12f;
    AddLabel(*this, "txtCaption", "可提现金额", {-200, 630}, 34, kInk, 360);
    txtRmb_ = AddLabel(*this, "txtRmb", "", {-200, 560}, 72, ui::palette::kWarmRed, 400);
    txtRmb_->bold = true;
    txtRmb_->shrinkToFit = true;
    btnWD_ = AddButton(*this, "btnWD", "提现", {260, 590}, {240, 100}, kWalletGreen);
    bar_ = Create<eng::ImageFill>("imgPro", eng::Vec2{620, 30}, kWalletOrange);
    bar_->position = {-80, 475};
    AddLabel(*this, "txtGoal", "128元", {320, 475}, 32, kInk, 120);

    // The countdown's golden figures read on a dark strip.
    auto strip = AddPanel(*this, "timeStrip", {0, 400}, {860, 70}, eng::Color::Hex(0x6b3a1c));
    strip->cornerRadius = 0.5f;
    txtTime_ = AddLabel(*this, "txtTime", "", {0, 400}, 32, eng::Color::White(), 820);

    auto dayRow = Create<eng::Node>("days");
    dayRow->position = {0, 300};
    for (int k = 1; k <= 7; ++k) {
        auto t = dayRow->Create<eng::Toggle>("Toggle" + std::to_string(k), eng::Vec2{112, 100});
        // Day 4 sits in the centre: day 1 lands at x = -360 and day 7 at 360. The 120 step leaves
        // a gap of 8 between toggles 112 wide.
        t->position = {(float(k) - 4.f) * 120.f, 0};
        auto bg = AddPanel(*t, "Background", {0, 0}, {112, 100}, eng::Color::White());
        bg->outline = kWalletOrange;
        bg->outlineWidth = 3;
        AddLabel(*t, "Label", util::Format("第{0}天", k), {0, 0}, 30, kDayInk, 108)->bold = true;
        days_[size_t(k - 1)] = t;
    }

    auto tasks = Create<eng::Node>("tasks");
    for (int r = 0; r < 4; ++r) {
        auto row = tasks->Create<eng::Node>("Task" + std::to_string(r));
        // The rows land at y = 140, -50, -240 and -430; at 170 high they stay 20 apart.
        row->position = {0, kFirstRowY - float(r) * kRowStep};
        auto bg = AddPanel(*row, "bg", {0, 0}, {860, 170}, eng::Color::White());
        bg->cornerRadius = 0.15f;
        auto name = AddLabel(*row, "txtName", "", {-150, 40}, 36, kInk, 520);
        name->align = eng::TextAlign::Left;
        name->bold = true;
        auto pro = AddLabel(*row, "txtPro", "", {-150, -45}, 30, kInk, 520);
        pro->align = eng::TextAlign::Right;
        auto bar = row->Create<eng::Node>("pro");
        bar->position = {-200, -5};
        bar->Create<eng::ImageFill>("imgPro", eng::Vec2{420, 22}, kWalletOrange);
        auto get = AddButton(*row, "btnGet", "去完成", {300, 0}, {200, 90}, kGoPicture);
        AddLabel(*get, "txtAddPro", "", {0, 64}, 26, ui::palette::kWarmRed, 200)->bold = true;
        // The stamp takes the same place as the button, so Changel hides both before it shows one
        // of them.
        auto done = AddPanel(*row, "imgFinished", {300, 0}, {170, 80}, eng::Color::Clear());
        done->outline = ui::palette::kWarmRed;
        done->outlineWidth = 4;
        done->rotation = 12;
        AddLabel(*done, "Text", "已领取", {0, 0}, 34, ui::palette::kWarmRed, 160)->bold = true;
        rows_[size_t(r)] = row;
    }
    AddLabel(*this, "txtFoot", "每天登录解锁新任务，完成任务领取现金", {0, -650}, 32, kInk, 820);
    finger_ = AddPanel(*this, "finger", {0, 0}, {70, 70}, eng::Color::Hex(0xffd9b0), eng::Shape::Heart);
    finger_->rotation = 180;
    finger_->SetActive(false);
}

// Looks a day up by its Id, not by its position, so the sheet's order doesn't matter here: d = 6
// finds Id 7. Returns null when no row has that Id, which callers must check.
const NewMenConfig* NewManPopup::RowOf(int d) const {
    auto& rows = ConfigMgr::Instance().GetCongigLsit<NewMenConfig>();
    for (auto& row : rows)
        if (row.Id == d + 1) return &row;
    return nullptr;
}

// Pairs the day's config column with the player's current figure for row r. Nothing is cached, so
// a result is good for the moment of the call. Rows 0 to 2 have their own cases, and row 3 falls
// to the default.
NewManPopup::Task NewManPopup::TaskOf(const NewMenConfig& row, int d, int r) {
    auto& info = player::MyGameInfo::instance();
    Task t;
    t.kind = kKinds[r];
    const std::vector<float>* cols = nullptr;
    const char* label = "";
    switch (r) {
        case 0:
            cols = &row.cashTask;
            label = "现金红包达到{0}元";
            // Whole yuan count: 12.8 gives 12, so a target of 13 is not yet met and the row reads
            // 12/13.
            t.progress = std::trunc(RedWithdrawData::Instance().redData.rmb);
            break;
        case 1:
            cols = &row.levelTask;
            label = "累计通关{0}关";
            t.progress = float(info.Alllevel());
            break;
        case 2:
            if (d == 6) {
                // The last day asks for a user level instead of videos, under the same kind.
                cols = &row.expTask;
                label = "达到{0}级";
                // The level counts one lower than stored and not below zero: a stored level of 5
                // gives 4, and both 1 and 0 give 0.
                t.progress = float(std::max(0, ConfigMgr::Instance().UserLevelUpdate.Get().level - 1));
            } else {
                cols = &row.videoTask;
                label = "观看视频累计{0}次";
                t.progress = float(info.AllVideo());
            }
            break;
        default:
            cols = &row.dayTask;
            label = "每日完成任务{0}个";
            t.progress = float(info.TodayHaveGetTasks());
            break;
    }
    t.target = Target(*cols);
    t.reward = Reward(*cols);
    t.label = util::Format(label, t.target);
    return t;
}

void NewManPopup::Start() {
    btnClose_->onClick.Add([this] { OnClose(); });
    // This button leads to no withdrawal from here; it just points the player to the tasks below.
    btnWD_->onClick.Add([] { Toast("完成下面任务即可提现"); });
    // The handlers are attached before the day is preselected further down, because that selection
    // relies on them to fill the rows.
    for (int k = 1; k <= 7; ++k)
        days_[size_t(k - 1)]->onValueChanged.Add([this, k](bool on) { OnDayToggle(k, on); });
    UpdateUI();
    host::UmengDisMgr::Instance().CountOnNumber("fresher_show");

    // currPropDay can lie outside the seven toggles, so it is clamped before it becomes an index:
    // 9 selects day 7.
    const int day = std::clamp(player::MyGameInfo::instance().currPropDay, 1, 7);
    auto& t = *days_[size_t(day - 1)];
    // Switching the toggle off first, with the handler muted, makes the following switch on a real
    // change. That change runs OnDayToggle, which fills the rows for this day.
    switching_ = true;
    t.SetIsOn(false);
    switching_ = false;
    t.SetIsOn(true);
    host::AdControl::Instance().ShowBanner();

    // Before the first start was stamped the seven days have not begun: no countdown yet.
    const auto first = player::MyGameInfo::instance().FristDataTime();
    const auto now = net::GameClock2::GameClock().NowTime();
    // Seconds left until seven full days after the first start, counted from that moment and not
    // from midnight. This part comes after the day selection, since UpdateUI rewrites the
    // countdown text.
    const int64_t span = (first.ToUnixMsLocal() + 7LL * 86400 * 1000 - now.ToUnixMsLocal()) / 1000;
    if (first.IsNever()) {
        txtTime_->text.clear();
    } else if (span >= 0) {
        // Days and hours go into a fixed prefix, and the coroutine counts just the rest of the
        // hour. With span = 90061 the prefix says 1 day 1 hour and the count starts at 61 seconds,
        // shown as 01 and 01.
        const std::string prefix = util::Format("{0}天{1}小时", span / 86400, (span % 86400) / 3600);
        StartSequence(Countdown(int(span % 3600), prefix), "ladder countdown");
    } else {
        // After the seven days the tasks stay as they are; only the countdown has ended.
        ended_ = true;
        // ended_ is set as well as the text, so that each later UpdateUI puts the end text back
        // instead of blanking it.
        txtTime_->text = kEnded;
    }
    ui::Popup::Start();
}

// Writes the text first and then waits, so the first figure appears without a second's delay. Zero
// is still shown: a start value of 61 writes 62 texts.
eng::Task NewManPopup::Countdown(int seconds, std::string prefix) {
    for (int left = seconds; left >= 0; --left) {
        txtTime_->text = util::Format("抽奖时间剩余<color=#ffe351>{0}{1:D2}分{2:D2}秒</color>", prefix,
                                      left / 60, left % 60);
        co_await eng::Wait(1.0);
    }
}

void NewManPopup::UpdateUI() {
    auto& info = player::MyGameInfo::instance();
    txtTime_->text = ended_ ? kEnded : "";
    const float rmb = info.NewManRmb();
    txtRmb_->text = util::Format("￥ {0}", rmb);
    auto bar = bar_;
    // The bar is full at the goal, and a balance above it doesn't push the fill past 1.
    const float to = std::clamp(rmb / kGoal, 0.f, 1.f);
    // The fill runs for a second from wherever it stands, not from zero. The lambda holds its own
    // shared pointer to the bar, so the image outlives the dialog if the dialog closes during the
    // run.
    core::World::Current().Engine().tweens.Value(
        bar_->fillAmount, to, 1.0, [bar](float v) { bar->fillAmount = v; }, bar);
    for (int k = 1; k <= 7; ++k) {
        auto& t = *days_[size_t(k - 1)];
        auto* bg = t.FindAs<eng::Sprite>("Background");
        auto* label = t.FindAs<eng::Label>("Label");
        if (k > info.currPropDay) {
            bg->color = kLockPicture;
            bg->outline = eng::Color::Clear();
            label->color = kLockedInk;
        } else {
            // The highlight needs both the remembered day and a toggle that is on, so shownDay_
            // must be set before this runs.
            const bool shown = k - 1 == shownDay_ && t.IsOn();
            bg->color = shown ? kWalletOrange : eng::Color::White();
            label->color = shown ? eng::Color::White() : kDayInk;
        }
    }
}

// Makes the seven toggles act as one group. SetIsOn on the other toggles can call back into this
// handler, so switching_ mutes it during those changes. Switch-off events are ignored.
void NewManPopup::OnDayToggle(int k, bool on) {
    if (switching_ || !on) return;
    if (player::MyGameInfo::instance().currPropDay >= k) {
        switching_ = true;
        for (int j = 1; j <= 7; ++j)
            if (j != k) days_[size_t(j - 1)]->SetIsOn(false);
        switching_ = false;
        // Changel goes first because it sets shownDay_, which UpdateUI reads to colour the days.
        Changel(k - 1);
        UpdateUI();
        return;
    }
    Toast(util::Format("登陆{0}天解锁。", k));
    // The day shown before stays the choice.
    switching_ = true;
    days_[size_t(k - 1)]->SetIsOn(false);
    days_[size_t(shownDay_)]->SetIsOn(true);
    switching_ = false;
}

// Refills the four rows for day index d. It also serves as the refresh after a claim or a watched
// video, so it has to give the right result when called again for the same day.
void NewManPopup::Changel(int d) {
    shownDay_ = d;
    const NewMenConfig* config = RowOf(d);
    if (!config) {
        eng::log::Warn("NewMenConfig has no row for day {}", d + 1);
        return;
    }
    auto& info = player::MyGameInfo::instance();
    bool fingerPlaced = false;
    finger_->SetActive(false);
    for (int r = 0; r < 4; ++r) {
        auto& row = *rows_[size_t(r)];
        auto* get = row.FindAs<eng::Button>("btnGet");
        auto* done = row.Find("imgFinished");
        get->SetActive(false);
        done->SetActive(false);
        // The buttons are shared by all days and each fill adds a press handler. Without this, one
        // press would also run the handlers left from earlier fills.
        get->onClick.RemoveAll();

        const Task t = TaskOf(*config, d, r);
        auto* pro = row.FindAs<eng::Label>("txtPro");
        auto* fill = row.FindAs<eng::ImageFill>("pro/imgPro");
        row.FindAs<eng::Label>("txtName")->text = t.label;
        pro->text = util::Format("{0}/{1}", t.progress, t.target);
        // A target of 0 gives a full bar instead of a division by zero. Otherwise 3 of 12 fills
        // 0.25, and progress beyond the target stays at 1.
        fill->fillAmount = t.target > 0 ? std::clamp(t.progress / t.target, 0.f, 1.f) : 1.f;
        get->FindAs<eng::Label>("txtAddPro")->text = util::Format("+{0}元", t.reward);

        // The button with its picture, caption and outline, and what a press does.
        auto show = [get](eng::Color picture, const char* caption, eng::Color outline,
                          std::function<void()> press) {
            get->SetActive(true);
            get->color = picture;
            get->FindAs<eng::Label>("Text")->text = caption;
            get->outline = outline;
            get->outlineWidth = 4;
            get->onClick.Add(std::move(press));
        };
        // The claim is tested before the progress, so a claimed row shows target/target and a full
        // bar even if the live figure has since dropped below the target.
        if (info.IsNewWDGet(d, t.kind)) {
            pro->text = util::Format("{0}/{1}", t.target, t.target);
            fill->fillAmount = 1;
            done->SetActive(true);
        } else if (t.progress < t.target) {
            show(kGoPicture, "去完成", kGoOutline, [this, r] { Go(r); });
        } else {
            show(kGetPicture, "可领取", kGetOutline, [this, r] { Get(r); });
            if (!fingerPlaced) {
                fingerPlaced = true;
                // The finger belongs to the dialog and the row to the "tasks" node. Adding the
                // row's position works because that node is never moved from the origin. Row 1 at
                // (0, -50) puts the finger at (200, -75), left of and below the button's centre.
                finger_->position = row.position + eng::Vec2{200, -25};
                finger_->SetActive(true);
                finger_->SetAsLastSibling();
                StartSequence(HideFingerLater(), "finger");
            }
        }
    }
}

eng::Task NewManPopup::HideFingerLater() {
    co_await eng::Wait(3.0);
    finger_->SetActive(false);
}

// The day is copied first, since the video callback needs it after the dialog has been left. Rows
// 0 and 1, and row 2 on the last day, just close the dialog: that last row asks for a level, which
// no video can raise directly.
void NewManPopup::Go(int r) {
    const int day = shownDay_;
    // Off to play: no interstitial in the way (row 2 asks for a video next).
    Leave();
    if (r == 2 && day != 6) {
        // The answer can come after the dialog is gone, so the callback holds a weak pointer and
        // checks it before touching any member.
        std::weak_ptr<eng::Node> alive = shared_from_this();
        host::AdControl::Instance().ShowRwAd("id", [this, alive, day] {
            if (!alive.expired() && !IsDestroyed()) Changel(day);
        });
    } else if (r == 3) {
        if (auto* scene = ui::BaseScene::Current()) {
            if (ui::BaseScene::CanOpen("Popups/DayTaskPopup"))
                scene->OpenPopup("Popups/DayTaskPopup");
            else
                eng::log::Warn("Popups/DayTaskPopup is not part of this build: the task row only closes");
        }
    }
}

// Works the task out again instead of relying on what the row showed when it was drawn.
void NewManPopup::Get(int r) {
    const NewMenConfig* config = RowOf(shownDay_);
    if (!config) return;
    auto& info = player::MyGameInfo::instance();
    const Task t = TaskOf(*config, shownDay_, r);
    // Taken once: a second press on a row already taken (same frame) pays nothing.
    if (info.IsNewWDGet(shownDay_, t.kind) || t.progress < t.target) return;
    // With a balance of 5 and a reward of 0.5 the stored balance becomes 5.5. The claim is
    // recorded before Changel runs, so the redraw finds it and shows the stamp in place of the
    // button.
    info.SetNewManRmb(info.NewManRmb() + t.reward);
    info.GetNewTask(shownDay_, t.kind);
    Changel(shownDay_);
    UpdateUI();
    Toast(util::Format("提现金额+{0}", t.reward));
    host::UmengDisMgr::Instance().CountOnPeoples("fresh_task_get", t.kind);
}

// The close button's path. Go calls Leave directly, which keeps the interstitial check out of the
// way of a player heading for a task.
void NewManPopup::OnClose() {
    ShowIntAdIfDue("fresher_half");
    Leave();
}

// Both ways out pass through here, so the banner shown by Start is hidden again whichever one is
// taken.
void NewManPopup::Leave() {
    Close();
    host::AdControl::Instance().HideBanner();
    // The ladder's progress check, as when the dialog goes away.
    UpdateNewWD();
}

// Reports what is on display, read back from the nodes. A hidden button gives an empty caption,
// while its reward text is still listed. The day is reported counting from 1.
nlohmann::json NewManPopup::Describe() const {
    nlohmann::json rows = nlohmann::json::array();
    for (auto& row : rows_) {
        auto* get = row->FindAs<eng::Button>("btnGet");
        rows.push_back({{"name", row->FindAs<eng::Label>("txtName")->text},
                        {"pro", row->FindAs<eng::Label>("txtPro")->text},
                        {"bar", util::JsonFloat(row->FindAs<eng::ImageFill>("pro/imgPro")->fillAmount)},
                        {"button", get->ActiveSelf() ? get->FindAs<eng::Label>("Text")->text : std::string()},
                        {"add", get->FindAs<eng::Label>("txtAddPro")->text},
                        {"finished", row->Find("imgFinished")->ActiveSelf()}});
    }
    // Uses the same test as the colouring in UpdateUI: with currPropDay at 5 the list is 6 and 7.
    nlohmann::json locked = nlohmann::json::array();
    for (int k = 1; k <= 7; ++k)
        if (k > player::MyGameInfo::instance().currPropDay) locked.push_back(k);
    return {{"day", shownDay_ + 1},           {"rows", rows},
            {"balance", txtRmb_->text},       {"bar", util::JsonFloat(bar_->fillAmount)},
            {"countdown", txtTime_->text},    {"locked", locked},
            {"finger", finger_->ActiveSelf()}};
}

REDTILE_PREFAB("Popups/NewManPopup", NewManPopup);

}  // namespace economy
