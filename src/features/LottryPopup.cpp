/*
 * Runs the prize wheel and the week of fragment sign-ins, both paid for by watching a video. The
 * constructor draws the fixed parts; Start loads the prize table, builds the wheel from it and
 * sets the lights blinking. A spin passes from OnLucky's checks through the video to Lucky, which
 * draws the prize, turns the wheel to it and then has JieS book the result. The sign-in follows
 * the same pattern of checks, video and grouped writes. Both share busy_, so one cannot start
 * during the other, and both end in UpdateUI, which reads the saved counters again.
 */
#include "features/LottryPopup.h"

#include <cmath>

#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "economy/ConfigMgr.h"
#include "economy/RedTwoPopup.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "features/FeatureDialog.h"
#include "features/Lottery.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "platform/Database.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"
#include "ui/Pictures.h"
#include "ui/PuzzleMatchManager.h"
#include "util/CrashPoint.h"
#include "util/Format.h"

namespace features {
namespace {

using core::Eng;

constexpr eng::Color kAccent = eng::Color::Hex(0xc8402e);
// The wheel's radius; rim, lights, slices, labels and spokes are all measured from it.
constexpr float kRadius = 360;
constexpr float kPi = 3.14159265f;

// The point at `radius` from the centre, `clockwise` degrees from straight up.
eng::Vec2 OnCircle(float radius, float clockwise) {
    // Sine gives x and cosine gives y, so that 0 degrees is the top and angles grow clockwise:
    // radius 360 at 90 degrees gives (360, 0), the right-hand edge.
    float a = clockwise * kPi / 180;
    return {radius * std::sin(a), radius * std::cos(a)};
}

}  // namespace

// A rim light that swaps between two colours; `defult` 1 starts it on the pale one, another value
// on the darker one.
LotteryRight::LotteryRight(std::string name, int defult)
    : eng::Sprite(std::move(name), eng::Shape::Circle, {30, 30}), defultRight(defult) {
    right1 = eng::Color::Hex(0xfff7c2);
    right2 = eng::Color::Hex(0xe0902a);
    onFirst_ = defultRight == 1;
    color = onFirst_ ? right1 : right2;
}

void LotteryRight::Begin() {
    StartSequence(Blink(), "blink");
}

// Loops without an end of its own. The lights share one rhythm, so those that started on opposite
// colours stay opposite.
eng::Task LotteryRight::Blink() {
    for (;;) {
        co_await eng::Wait(time);
        onFirst_ = !onFirst_;
        color = onFirst_ ? right1 : right2;
    }
}

LottryPopup::LottryPopup() {
    btnClose_ = AddFeatureFrame(*this, {1000, 1760}, "幸运大转盘", kAccent);

    // The rim, its lights, then the wheel that turns inside it.
    auto rimAt = eng::Vec2{0, 360};
    // The rim's radius is 395, which leaves a ring 35 wide outside the wheel for the lights.
    AddPanel(*this, "rim", rimAt, {2 * kRadius + 70, 2 * kRadius + 70}, eng::Color::Hex(0xb8321f),
             eng::Shape::Circle);
    for (int i = 0; i < 16; ++i) {
        // Neighbours start on opposite colours. The count is even, so the pattern also holds where
        // light 15 meets light 0.
        auto light = Create<LotteryRight>("right" + std::to_string(i), i % 2 ? 2 : 1);
        // Sixteen lights, 22.5 degrees apart. At radius 378 and 30 across they reach from 363 to
        // 393, inside the rim and clear of the wheel.
        light->position = rimAt + OnCircle(kRadius + 18, 22.5f * float(i));
        lights_.push_back(light);
    }
    // The one part that turns. It stays empty until BuildWheel, because the prize table is read in
    // Start.
    pan_ = Create<eng::Node>("pan");
    pan_->position = rimAt;
    pan_->size = {2 * kRadius, 2 * kRadius};

    // The pointer stands on the hub, which is the spin button; neither turns.
    auto pointer = AddPanel(*this, "pointer", rimAt + eng::Vec2{0, 120}, {90, 120}, ui::palette::kGold,
                            eng::Shape::Triangle);
    pointer->outline = kAccent;
    pointer->outlineWidth = 5;
    pointer->order = 5;
    btnLuck_ = AddButton(*this, "btnLuck", "抽奖", rimAt, {200, 200}, kAccent);
    btnLuck_->shape = eng::Shape::Circle;
    btnLuck_->outline = ui::palette::kGold;
    btnLuck_->outlineWidth = 8;
    btnLuck_->order = 6;
    if (auto* t = btnLuck_->FindAs<eng::Label>("Text")) {
        // The caption moves up to make room for the video icon below it.
        t->position = {0, 22};
        t->fontSize = 56;
        t->bold = true;
    }
    auto video = AddPanel(*btnLuck_, "imgVideo", {0, -45}, {64, 44}, eng::Color::White());
    // Unrotated triangles point up and negative angles turn clockwise, so this one points right,
    // like a play sign.
    AddPanel(*video, "play", {3, 0}, {20, 22}, kAccent, eng::Shape::Triangle)->rotation = -90;

    txtPanPro_ = AddLabel(*this, "txtPanPro", "", {0, -70}, 44, ui::palette::kInk, 800);
    txtPanPro_->bold = true;

    // The phone-fragment week.
    auto card = AddPanel(*this, "phone", {0, -500}, {920, 640}, eng::Color::Hex(0xffe8cc));
    card->cornerRadius = 0.06f;
    AddLabel(*card, "txtTitle", "集碎片 领iPhone12", {0, 260}, 46, kAccent, 800)->bold = true;
    const auto& debris = player::MyGameInfo::instance().debrisList;
    // One card per entry of debrisList; the spacing centres seven of them, from -390 to 390.
    for (int d = 0; d < int(debris.size()); ++d) {
        auto day = AddPanel(*card, "day" + std::to_string(d), {-390 + 130 * float(d), 120}, {118, 150},
                            eng::Color::White());
        day->outline = eng::Color::Hex(0xf0c890);
        day->outlineWidth = 3;
        AddLabel(*day, "txtDay", util::Format("第{0}天", d + 1), {0, 48}, 28, ui::palette::kInk, 112);
        AddPanel(*day, "imgPhone", {0, -4}, {34, 56}, eng::Color::Hex(0x3a3f4b));
        AddLabel(*day, "txtNum", util::Format("x{0}", debris[d]), {0, -52}, 30, kAccent, 112);
        auto done = AddPanel(*day, "imgDone", {0, 0}, {118, 150}, eng::Color::Black(0.45f));
        AddLabel(*done, "Text", "已领", {0, 0}, 34, eng::Color::White(), 112)->bold = true;
        done->SetActive(false);
        days_.push_back(day);
    }
    txtDebris_ = AddLabel(*card, "txtDebris", "", {0, -10}, 40, ui::palette::kInk, 800);
    btnSigin_ = AddButton(*card, "btnSigin", "签到领碎片", {0, -130}, {420, 110}, kAccent);
    btnTake_ = AddButton(*card, "btnTake", "兑换", {-220, -250}, {300, 90}, eng::Color::Hex(0xf7a21b));
    btnPhone_ = AddButton(*card, "btnPhone", "兑换手机", {220, -250}, {300, 90}, eng::Color::Hex(0xf7a21b));
}

// Draws one segment per prize row, clockwise from the top in table order, inside pan_ so that
// turning that node turns them all.
void LottryPopup::BuildWheel() {
    // Walks a copy of the child list, so destroying a child cannot disturb the loop.
    for (auto& c : std::vector<eng::NodePtr>(pan_->Children())) c->Destroy();
    const int n = int(panConfigs.size());
    // Avoids dividing by zero for an empty table; OnLucky refuses to spin in that case.
    if (n == 0) return;
    const float step = 360.f / float(n);
    // Each segment is three thin slices, so its outer edge follows the circle closely.
    constexpr int kSlices = 3;
    const float slice = step / kSlices;
    // The chord of one slice at the rim, plus 2 units so that neighbours overlap instead of
    // leaving hairline gaps. Eight prizes give 45 degrees each, slices of 15 and a base of about
    // 97.
    const float base = 2 * kRadius * std::tan(slice / 2 * kPi / 180) + 2;
    for (int k = 0; k < n; ++k) {
        // Segment ID k + 1 is under the pointer when the wheel has turned k × step.
        const float centre = step * float(k);
        const eng::Color face = k % 2 ? eng::Color::Hex(0xff8a5c) : eng::Color::Hex(0xfff1d6);
        for (int s = 0; s < kSlices; ++s) {
            // The middle of slice s, clockwise from the top. With eight prizes, segment 0 has its
            // slices at -15, 0 and 15 degrees.
            float a = centre - step / 2 + slice * (float(s) + 0.5f);
            // The triangle is as tall as the radius, so centring it at half the radius makes it
            // reach from hub to rim.
            auto t = AddPanel(*pan_, "slice", OnCircle(kRadius / 2, a), {base, kRadius}, face,
                              eng::Shape::Triangle);
            // Turns the tip towards the hub: at the top, where a is 0, the triangle stands on its
            // head with its base on the rim.
            t->rotation = 180 - a;
        }
        auto& row = panConfigs[k];
        auto seg = pan_->Create<eng::Node>("seg" + std::to_string(row.ID));
        seg->position = OnCircle(kRadius * 0.64f, centre);
        // The label leans with its segment, so it reads upright once the wheel has brought it
        // under the pointer.
        seg->rotation = -centre;
        const eng::Color ink = k % 2 ? eng::Color::White() : kAccent;
        auto label = AddLabel(*seg, "Text", row.str, {0, 40}, 30, ink, 200);
        label->bold = true;
        label->shrinkToFit = true;
        if (row.type == 2) {
            AddPanel(*seg, "Image", {0, -30}, {38, 62}, eng::Color::Hex(0x3a3f4b));
        } else {
            AddPanel(*seg, "Image", {0, -30}, {60, 60}, eng::Color::White())->picture = ui::pictures::kCoin;
        }
    }
    // Thin gold spokes between the segments.
    for (int k = 0; k < n; ++k) {
        // Half a step past a segment's centre is its border with the next: 22.5, 67.5 and so on
        // for eight prizes.
        float a = step * (float(k) + 0.5f);
        auto spoke = AddPanel(*pan_, "spoke", OnCircle(kRadius / 2, a), {5, kRadius}, ui::palette::kGold,
                              eng::Shape::Rect);
        spoke->rotation = -a;
    }
}

void LottryPopup::Start() {
    btnClose_->onClick.Add([this] { OnClose(); });
    btnLuck_->onClick.Add([this] { OnLucky(); });
    btnSigin_->onClick.Add([this] { OnSigin(); });
    btnTake_->onClick.Add([this] { OnTake(); });
    btnPhone_->onClick.Add([this] { OnPhone(); });
    // Loaded before BuildWheel, which takes the number and the faces of the segments from these
    // rows.
    panConfigs = economy::ConfigMgr::Instance().GetCongigLsit<economy::LotteryConfig>();
    BuildWheel();
    for (auto& light : lights_) light->Begin();
    UpdateUI();
    Umeng().CountOnNumber("lottery_show");
    ui::Popup::Start();
}

void LottryPopup::UpdateUI() {
    auto& info = player::MyGameInfo::instance();
    txtPanPro_->text = util::Format("今日剩余次数：{0}", info.maxLottery - info.DayLotteryTime());
    const int signins = info.PhoneSiginTime();
    // With three sign-ins done, days 0 to 2 are covered.
    for (int d = 0; d < int(days_.size()); ++d) days_[d]->Find("imgDone")->SetActive(d < signins);
    txtDebris_->text = util::Format("已有碎片：{0}", info.HaveDebris());
    // Changes the colour alone: the button still takes presses, so OnSigin can tell the player why
    // nothing is to be had.
    bool open = !info.IsPhoneSigin() && signins < int(info.debrisList.size());
    btnSigin_->color = open ? kAccent : eng::Color::Hex(0xc8b8a8);
}

// Refuses a spin before the video starts, so nobody watches one for a turn that the daily limit or
// an empty table rules out.
void LottryPopup::OnLucky() {
    if (busy_) return;
    auto& info = player::MyGameInfo::instance();
    if (info.DayLotteryTime() >= info.maxLottery) {
        if (parentScene) parentScene->ShowText("次数不足，请明日再来。");
        return;
    }
    if (panConfigs.empty()) {
        eng::log::Warn("LotteryConfig has no rows: the wheel cannot turn");
        return;
    }
    StartSequence(SpinAfterVideo(), "spin");
}

eng::Task LottryPopup::SpinAfterVideo() {
    auto self = shared_from_this();
    busy_ = true;
    host::RewardedVideo video("lottery_video");
    auto result = co_await video;
    // An unfinished video costs no spin, since the count goes up in JieS, after the turn. busy_
    // must be cleared on this way out too.
    if (result != host::VideoResult::completed) {
        busy_ = false;
        co_return;
    }
    // busy_ stays up through the whole turn, which also holds off the fragment sign-in.
    co_await Lucky();
    busy_ = false;
}

void LottryPopup::SetInteractable(bool on) {
    SetButtonEnabled(*btnLuck_, on);
    btnClose_->interactable = on;
}

// Draws the prize by weight and keeps its row in config, from which the stop angle is taken.
void LottryPopup::SetTargetConfig() {
    Lottery::Weights weights;
    for (auto& row : panConfigs) weights.emplace_back(row.ID, row.prob);
    int id = Lottery::GetRewardID_Int(weights);
    // Finds the row by position, so the table's IDs must run from 1 in order: ID 3 is
    // panConfigs[2]. An ID outside the table leaves config as it was.
    if (id >= 1 && id <= int(panConfigs.size())) config = panConfigs[id - 1];
    eng::log::Error("抽中的ID:{}", id);
}

eng::Task LottryPopup::Lucky() {
    SetInteractable(false);
    spinning_ = true;
    // The prize is settled before the wheel moves; the turn merely shows it.
    SetTargetConfig();
    const float target = StopAngle(config.ID);
    // Every turn starts with the first segment under the pointer, so the target angle does not
    // depend on where the last one stopped.
    pan_->rotation = 0;
    Eng().tweens.Rotate(pan_, target, kSpinSeconds)->SetEase(eng::Ease::OutQuad);
    Umeng().CountOnNumber("lottery_join");
    // The rule waits for the turn, not for the look of it.
    co_await eng::Wait(kSpinSeconds);
    // Sets the exact stop, in case the tween has not drawn its last step when the wait ends.
    pan_->rotation = target;
    spinning_ = false;
    SetInteractable(true);
    // Booked before the redraw, so the remaining spins shown already leave this one out.
    JieS();
    UpdateUI();
}

void LottryPopup::JieS() {
    auto& info = player::MyGameInfo::instance();
    // The spin used, the task counter and the prize's coins land together.
    platform::Database::WriteGroup paid(core::World::Current().Db());
    // This is the count OnLucky holds against maxLottery. The group stays open to the end of the
    // method and so takes in the task counter below as well.
    info.SetDayLotteryTime(info.DayLotteryTime() + 1);
    if (parentScene)
        parentScene->OpenPopup<economy::RedTwoPopup>("Popups/RedTwoPopup", [](auto& two) { two.OnOpen(); });
    info.SetTodayLottery(info.TodayLottery() + 1);
}

void LottryPopup::OnSigin() {
    if (busy_) return;
    auto& info = player::MyGameInfo::instance();
    if (info.IsPhoneSigin()) {
        if (parentScene) parentScene->ShowText("今日已签到，请明日再来。");
        return;
    }
    // The week holds seven fragment days; once they are all taken there is nothing to sign for.
    if (info.PhoneSiginTime() >= int(info.debrisList.size())) {
        if (parentScene) parentScene->ShowText("碎片已全部领取。");
        return;
    }
    StartSequence(SignInAfterVideo(), "fragment sign-in");
}

eng::Task LottryPopup::SignInAfterVideo() {
    auto self = shared_from_this();
    busy_ = true;
    host::RewardedVideo video("zp_qd_video");
    auto result = co_await video;
    busy_ = false;
    auto& info = player::MyGameInfo::instance();
    const int day = info.PhoneSiginTime();
    // Asked again because time has passed since OnSigin's checks; `day` is read after the video
    // for the same reason, and the bound keeps the index below inside the list.
    if (result != host::VideoResult::completed || info.IsPhoneSigin() || day >= int(info.debrisList.size()))
        co_return;
    // The number of days taken is also the index of the next one: after two sign-ins,
    // debrisList[2] is paid and the count becomes 3.
    const int granted = info.debrisList[day];
    {
        // The date, the fragments and the day count belong together: saved apart, an interruption
        // could credit the fragments and leave the day open to be taken again.
        platform::Database::WriteGroup together(core::World::Current().Db());
        info.SetPhoneDataTime(info.today);
        info.SetHaveDebris(info.HaveDebris() + granted);
        info.SetPhoneSiginTime(day + 1);
        util::CrashPoint("fragments.credit");
    }
    UpdateUI();
    Umeng().CountOnNumber("lottery_phone", std::to_string(day + 1));
    if (parentScene) parentScene->ShowText(util::Format("获得iphone12碎片x{0}", granted));
    Umeng().CountOnPeoples("lottery_sign_get", std::to_string(day + 1));
}

void LottryPopup::OnTake() {
    if (parentScene) parentScene->ShowText("尚未集齐手机碎片。");
}

void LottryPopup::OnPhone() {
    if (parentScene) parentScene->ShowText("手机碎片不足。");
}

void LottryPopup::OnClose() {
    // Lucky switches the button off during a turn. Closing then would cut the sequence before JieS
    // has booked the spin and its prize.
    if (!btnClose_->interactable) return;
    if (ui::PuzzleMatchManager::instance().HaveIntAd("lottery_half",
                                                     player::MyGameInfo::instance().Alllevel()))
        host::AdControl::Instance().ShowIntAd("lottery_half");
    Close();
}

// "drawn" and "prize" keep the last draw after the wheel stops, and during a turn they already
// name the coming result.
nlohmann::json LottryPopup::Describe() const {
    auto& info = player::MyGameInfo::instance();
    return {{"left", txtPanPro_->text},
            {"spinning", spinning_},
            {"rotation", pan_->rotation},
            {"drawn", config.ID},
            {"prize", config.str},
            {"fragments", info.HaveDebris()},
            {"fragmentSignins", info.PhoneSiginTime()}};
}

// The name under which the task list's lottery row opens this dialog; the two strings must match.
REDTILE_PREFAB("Popups/LottryPopup", LottryPopup);

}  // namespace features
