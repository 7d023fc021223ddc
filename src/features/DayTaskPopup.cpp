/*
 * Draws the daily tasks and the sign-in week from the saved counters and runs their claims. The
 * constructor lays out the fixed parts, Start loads the task table and builds the rows, and
 * UpdateUI redraws slots, rows and finger from scratch, binding fresh button handlers as it goes.
 * A press either leads to where the task is done or starts a coroutine that waits for an envelope
 * or a video and, on success, redraws. busy_ is raised during those waits, so a second press
 * cannot start another claim.
 */
#include "features/DayTaskPopup.h"

#include <algorithm>

#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "economy/ConfigMgr.h"
#include "economy/OpenRedPopup4.h"
#include "economy/RedTwoPopup.h"
#include "economy/RedWithdrawData.h"
#include "engine/Resources.h"
#include "features/DailyTasks.h"
#include "features/FeatureDialog.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "platform/Database.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"
#include "ui/Pictures.h"
#include "ui/PuzzleMatchManager.h"
#include "ui/UIGuidePanel.h"
#include "util/Format.h"

namespace features {
namespace {

constexpr eng::Color kAccent = eng::Color::Hex(0xf0763c);
// The sprites of the day slots and of the row buttons.
constexpr eng::Color imgDef = eng::Color::Hex(0xffe3b3);
// Marks the day that can be signed now. Describe compares a slot's colour with this one to report
// "today", so it must differ from imgDef.
constexpr eng::Color imgPicht = eng::Color::Hex(0xffb02e);
constexpr eng::Color imgGet = eng::Color::Hex(0xf7a21b);
constexpr eng::Color imgHave = eng::Color::Hex(0xb8b0a4);
constexpr eng::Color imgUndone = eng::Color::Hex(0x35b46b);
// A row button keeps this colour until UpdateOne gives it a state; a row of an unknown kind never
// leaves it.
constexpr eng::Color kLaidOut = eng::Color::Hex(0x9aa7b8);

// Row k is centred at 350 - 118 × k: 350, 232, 114 and so on. With rows 106 high, that leaves a
// gap of 12.
constexpr float kRowTop = 350;
constexpr float kRowStep = 118;
// Offset from the row's centre: the button spans x 225 to 435 and y -40 to 40 there, so the
// fingertip lands on its lower left part.
constexpr eng::Vec2 kFingerAt{267, -33};

}  // namespace

DayTaskPopup::DayTaskPopup() {
    btnClose_ = AddFeatureFrame(*this, {1000, 1720}, "每日任务", kAccent);

    list_ = Create<eng::Node>("list");
    list_->position = {0, 590};
    for (int id = 0; id < 7; ++id) {
        auto slot = list_->Create<eng::Button>("slot" + std::to_string(id), eng::Vec2{122, 160}, imgDef);
        // Seven slots centred on the list: -390 for id 0, 0 for id 3, 390 for id 6.
        slot->position = {-390 + 130 * float(id), 0};
        slot->outline = eng::Color::Hex(0xe8a95a);
        slot->outlineWidth = 3;
        AddLabel(*slot, "txtDay", util::Format("第{0}天", id + 1), {0, 52}, 30, ui::palette::kInk, 116);
        AddPanel(*slot, "imgRed", {0, -18}, {62, 74}, eng::Color::White())->picture =
            ui::pictures::kSmallEnvelope;
        auto mark = AddPanel(*slot, "imgGet", {0, -18}, {96, 96}, eng::Color::Hex(0x35b46b, 0.9f),
                             eng::Shape::Circle);
        AddLabel(*mark, "Text", "已签", {0, 0}, 34, eng::Color::White(), 96)->bold = true;
        mark->SetActive(false);
        slots_.push_back(slot);
    }
    txtDay_ = AddLabel(*this, "txtDay", "", {0, 460}, 44, kAccent, 800);
    txtDay_->bold = true;

    listItems_ = Create<eng::Node>("listItems");
    // The tutorial's hand, its tip on the claim button.
    finger_ = listItems_->Add(ui::MakeFinger());
    finger_->scale = {0.45f, 0.45f};
    finger_->order = 20;
    finger_->SetActive(false);
}

void DayTaskPopup::BuildRows() {
    // Start from nothing, so that rows_[i] belongs to configs[i] afterwards. UpdateUI and
    // UpdateOne index both with the same number, and Describe reads it back from the node's name.
    for (auto& r : rows_) r->Destroy();
    rows_.clear();
    for (int i = 0; i < int(configs.size()); ++i) {
        auto row = listItems_->Create<eng::Node>("item" + std::to_string(i));
        row->size = {940, 106};
        auto bg = AddPanel(*row, "bg", {0, 0}, {940, 106}, eng::Color::Hex(0xfffaf0));
        bg->outline = eng::Color::Hex(0xf0c890);
        bg->outlineWidth = 3;
        auto text = AddLabel(*row, "Text", "", {-140, 20}, 38, ui::palette::kInk, 600);
        text->align = eng::TextAlign::Left;
        auto silder = row->Create<eng::Node>("silder");
        silder->position = {-210, -28};
        auto fill = silder->Create<eng::ImageFill>("imgPro", eng::Vec2{460, 22}, kAccent);
        fill->fillAmount = 0;
        fill->background = eng::Color::Hex(0xf1dcc0);
        AddLabel(*silder, "txtPro", "", {290, 0}, 30, ui::palette::kInk, 110);
        AddButton(*row, "btn", " ", {330, 0}, {210, 80}, kLaidOut);
        rows_.push_back(row);
    }
}

void DayTaskPopup::Start() {
    btnClose_->onClick.Add([this] { OnClose(); });
    // The table must be in place before BuildRows, which makes one row per entry; the sign-in
    // cycle is settled before the first draw, so the slots show the state it leaves.
    configs = economy::ConfigMgr::Instance().GetCongigLsit<economy::DayTaskConfig>();
    BuildRows();
    RestartSiginCycle();
    UpdateUI();
    // A counter that moves while the list is open (a level ends behind it, a video is watched)
    // shows at once.
    tasksChanged_ = player::MyGameInfo::instance().onDayTasksChanged.Add([this] { UpdateUI(); });
    host::AdControl::Instance().ShowBanner();
    host::AdControl::Instance().HideMessageAd();
    Umeng().CountOnNumber("task_show");
    ui::Popup::Start();
}

void DayTaskPopup::OnDestroyed() {
    // The listener holds a plain pointer to this dialog, so it has to go before the dialog does;
    // an id of 0 means Start never registered one.
    if (tasksChanged_) player::MyGameInfo::instance().onDayTasksChanged.Remove(tasksChanged_);
    tasksChanged_ = 0;
    ui::Popup::OnDestroyed();
}

void DayTaskPopup::UpdateUI() {
    if (rows_.size() != configs.size()) return;  // not started yet: Start draws it
    for (int id = 0; id < int(slots_.size()); ++id) ItemRenderer(id, *slots_[id]);
    txtDay_->text = util::Format("每日签到:{0}/7天", SiginDayShown());
    // Forget the finger before the rows are redrawn: UpdateOne gives it to the first claimable row
    // it meets, which can differ from the last pass.
    finger_->SetActive(false);
    fingerRow_ = -1;
    auto views = DayTaskViews(configs);
    for (auto& v : views) {
        const int i = v.index;
        // The usual claim goes by table index. Kind 1 replaces it below, because signing in is
        // both the task and its claim, and both lead to the same envelope.
        Action get = [this, i] { OnGet(i); };
        Action go;
        switch (v.kind) {
            case 1:
                get = go = [this] { OnSigin(); };
                break;
            case 2:
            case 5:
            case 6:
                go = [this] { GoToLevel(); };
                break;
            case 3:
                go = [this] { OnLottery(); };
                break;
            case 4:
                go = [this] { OnLuckyBox(); };
                break;
            case 7:
            case 8:
                go = [this] { OnVideo(); };
                break;
            default:
                continue;  // a kind the game does not know stays as laid out
        }
        UpdateOne(i, v.have, configs[i], get, go);
    }
    // Claimed rows went to the end and claimable ones to the start, in table order.
    auto order = DayTaskOrder(views);
    // The rows move on screen while rows_ stays in table order. If order starts 3, 0, then item3
    // goes to y 350 and item0 to y 232.
    for (int k = 0; k < int(order.size()); ++k)
        rows_[order[k]]->position = {0, kRowTop - kRowStep * float(k)};
    // Placed after the rows, since the row it points at may just have moved.
    if (fingerRow_ >= 0) finger_->position = rows_[fingerRow_]->position + kFingerAt;
}

// Shows a slot as signed, open today or still to come. With two days signed and today open, slots
// 0 and 1 carry the mark, slot 2 is highlighted and pressable, and 3 to 6 stay plain. Once today
// is signed no slot is pressable.
void DayTaskPopup::ItemRenderer(int id, eng::Button& slot) {
    auto& info = player::MyGameInfo::instance();
    slot.Find("imgGet")->SetActive(false);
    slot.color = imgDef;
    // Redraws repeat while the dialog is open; without this a slot would gather one more handler
    // each time.
    slot.onClick.RemoveAll();
    const int times = info.SiginTimes();
    if (times < id) return;
    if (id < times) {
        slot.Find("imgGet")->SetActive(true);
    } else if (!info.IsDaySigin()) {
        slot.color = imgPicht;
        slot.onClick.Add([this] { OnSigin(); });
    }
}

// Gives a row its texts, bar and one of three button states: go and do it, claimed, or ready to
// claim. The old handler is dropped first, so a press runs the action of the current state alone.
void DayTaskPopup::UpdateOne(int i, int have, const economy::DayTaskConfig& config, Action get, Action go) {
    auto& row = *rows_[i];
    auto& btn = *row.FindAs<eng::Button>("btn");
    auto& caption = *btn.FindAs<eng::Label>("Text");
    btn.onClick.RemoveAll();
    btn.interactable = true;
    // The sentence is the text before the number, the number, and the text after it; a missing
    // piece becomes empty.
    std::string before = config.describe.size() > 0 ? config.describe[0] : "";
    std::string after = config.describe.size() > 1 ? config.describe[1] : "";
    row.FindAs<eng::Label>("Text")->text = util::Format("{0}{1}{2}", before, config.num, after);
    row.FindAs<eng::Label>("silder/txtPro")->text = util::Format("{0}/{1}", have, config.num);
    // The bar is capped while the text is not: 1 of 3 fills a third, 5 of 3 would read 5/3 with a
    // full bar. A target of 0 counts as full, which also avoids dividing by zero.
    row.FindAs<eng::ImageFill>("silder/imgPro")->fillAmount =
        config.num > 0 ? std::min(1.f, float(have) / float(config.num)) : 1.f;
    if (have < config.num) {
        btn.color = imgUndone;
        caption.text = "去完成";
        // Busy is asked at the press, not at the drawing, because a claim may have begun since the
        // row was drawn.
        btn.onClick.Add([this, go] {
            if (!Busy()) go();
        });
    } else if (player::MyGameInfo::instance().IsGetTodayTask(i)) {
        btn.color = imgHave;
        caption.text = "已完成";
        btn.interactable = false;
    } else {
        btn.color = imgGet;
        caption.text = "领取";
        btn.onClick.Add([this, get] {
            if (!Busy()) get();
        });
        // One finger for the whole list: later claimable rows in the same pass find it taken.
        if (!finger_->ActiveSelf()) {
            finger_->SetActive(true);
            fingerRow_ = i;
            StartSequence(HideFingerLater(++fingerShown_), "finger");
        }
        Umeng().CountOnNumber("task_arrive");
    }
}

// Each showing has its own number. If a redraw at 2 s shows the finger again as number 2, the
// timer of number 1 wakes at 3 s, sees 2 and leaves the finger alone; it is hidden at 5 s.
eng::Task DayTaskPopup::HideFingerLater(int shown) {
    co_await eng::Wait(3);
    if (shown == fingerShown_) finger_->SetActive(false);
}

void DayTaskPopup::OnGet(int id) {
    StartSequence(ClaimTask(id), "task " + std::to_string(id));
}

// Opens the envelope over the dialog and waits for it to go; `opened`: the player opened it
// (after its video) and the dialog's scene is still there.
eng::Task DayTaskPopup::AwaitEnvelope(economy::RedType type, std::string_view placement, bool* opened) {
    *opened = false;
    // Without a scene there is nowhere to open the envelope; `opened` stays false and the callers
    // end without paying.
    if (!parentScene) co_return;
    busy_ = true;
    const int reward = economy::RedWithdrawData::Instance().GetVideoReward();
    const std::string key(placement);
    auto envelope = parentScene->OpenPopup<economy::OpenRedPopup4>(
        "Popups/OpenRedPopup4", [&](auto& red) { red.OnOpen(type, key, reward); });
    // The player may take any time here. If no envelope came up the wait is skipped, and busy_ is
    // cleared either way.
    if (envelope) co_await envelope->Closed();
    busy_ = false;
    *opened = envelope && envelope->Opened() && parentScene;
}

// One sequence of the dialog: closing it or leaving the scene ends the claim unpaid.
eng::Task DayTaskPopup::ClaimTask(int id) {
    // Holds the dialog across the wait, so its members can still be used when the coroutine
    // resumes.
    auto self = shared_from_this();
    bool opened = false;
    co_await AwaitEnvelope(economy::RedType::task, "task_hb_video", &opened);
    auto& info = player::MyGameInfo::instance();
    // Opened, and not claimed meanwhile: the task's flag and its coins land together.
    if (!opened || info.IsGetTodayTask(id)) co_return;
    {
        // The group lasts to the closing brace, so it covers both the flag and the result dialog's
        // opening but not the redraw.
        platform::Database::WriteGroup paid(core::World::Current().Db());
        info.SetTodayTask(id);
        parentScene->OpenPopup<economy::RedTwoPopup>("Popups/RedTwoPopup", [](auto& two) { two.OnOpen(); });
    }
    UpdateUI();
    Umeng().CountOnNumber("task_get");
}

void DayTaskPopup::OnSigin() {
    // The day slots call this directly, without the busy check that wraps the row buttons, so it
    // checks for itself.
    if (Busy() || player::MyGameInfo::instance().IsDaySigin()) return;
    StartSequence(SignIn(), "sign-in");
}

eng::Task DayTaskPopup::SignIn() {
    auto self = shared_from_this();
    bool opened = false;
    co_await AwaitEnvelope(economy::RedType::sigin, "task_qd_video", &opened);
    if (!opened) co_return;
    // `opened` being true implies a scene, so the dereference holds. A false answer ends the claim
    // without a redraw or a count.
    if (!SignInToday(*parentScene)) co_return;
    UpdateUI();
    Umeng().CountOnNumber("awaken_hb_get");
}

void DayTaskPopup::GoToLevel() {
    Umeng().CountOnPeoples("task_to_finishp", "去玩游戏");
    Umeng().CountOnNumber("task_to_finishu", "去玩游戏");
    // Closing is enough when the level is right behind the dialog. Over another scene the cast
    // gives null and the dialog stays open; the press is counted in both cases.
    if (dynamic_cast<economy::ClassicScreen*>(parentScene)) Close();
}

void DayTaskPopup::OnLottery() {
    if (parentScene) parentScene->OpenPopup("Popups/LottryPopup");
    Umeng().CountOnPeoples("task_to_finishp", "去转盘");
    Umeng().CountOnNumber("task_to_finishu", "去转盘");
    Close();
}

void DayTaskPopup::OnLuckyBox() {
    if (parentScene) parentScene->OpenPopup("Popups/LuckyBoxUI");
    Close();
}

void DayTaskPopup::OnVideo() {
    StartSequence(WatchVideo(), "daily video");
}

// Changes no counter itself: after a completed video it redraws from whatever the counters then
// say. A video that ends otherwise leaves the list as it was.
eng::Task DayTaskPopup::WatchVideo() {
    auto self = shared_from_this();
    busy_ = true;
    host::RewardedVideo video("daily_rw_video");
    auto result = co_await video;
    busy_ = false;
    if (result != host::VideoResult::completed) co_return;
    UpdateUI();
    Umeng().CountOnPeoples("task_to_finishp", "去看视频");
    Umeng().CountOnNumber("task_to_finishu", "去看视频");
}

// Bound to the close button. The routes that lead to a task call Close directly and so skip the
// interstitial check.
void DayTaskPopup::OnClose() {
    if (ui::PuzzleMatchManager::instance().HaveIntAd("task_half", player::MyGameInfo::instance().Alllevel()))
        host::AdControl::Instance().ShowIntAd("task_half");
    Close();
    host::AdControl::Instance().HideBanner();
}

nlohmann::json DayTaskPopup::Describe() const {
    nlohmann::json rows = nlohmann::json::array();
    // Top first, as the player reads them.
    std::vector<const eng::Node*> shown;
    for (auto& r : rows_) shown.push_back(r.get());
    // Stable, so rows at the same height, as before the first UpdateUI, keep their table order.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const eng::Node* a, const eng::Node* b) { return a->position.y > b->position.y; });
    for (auto* row : shown) {
        auto* btn = row->FindAs<eng::Button>("btn");
        // Skips the four letters of "item": "item12" gives 12, the index into configs.
        int index = std::stoi(row->name.substr(4));
        rows.push_back({{"index", index},
                        {"kind", index < int(configs.size()) ? configs[index].ID : 0},
                        {"text", row->FindAs<eng::Label>("Text")->text},
                        {"progress", row->FindAs<eng::Label>("silder/txtPro")->text},
                        {"fill", row->FindAs<eng::ImageFill>("silder/imgPro")->fillAmount},
                        {"button", btn->FindAs<eng::Label>("Text")->text},
                        {"enabled", btn->interactable},
                        {"finger", fingerRow_ == index && finger_->ActiveInHierarchy()}});
    }
    nlohmann::json slots = nlohmann::json::array();
    for (auto& s : slots_)
        slots.push_back({{"signed", s->Find("imgGet")->ActiveSelf()}, {"today", s->color == imgPicht}});
    return {{"day", txtDay_->text}, {"slots", slots}, {"rows", rows}};
}

REDTILE_PREFAB("Popups/DayTaskPopup", DayTaskPopup);

}  // namespace features
