/*
 * Runs a prop box from draw to collection. Open chooses the box and schedules the draw for the end
 * of the frame; from there OnNo collects at once, or OnVideo starts a chain of coroutines that
 * doubles the counts and then shows a collect button leading to the same OnNo. The flags drawn_,
 * doubling_, doubled_ and collected_ keep these paths apart, because taps, timers and the video's
 * answer can arrive in different orders. The public counts are the real reward, and the cards only
 * display them.
 */
#include "board/PropBoxPopup.h"

#include <array>

#include "board/GameScene.h"
#include "board/GameUi.h"
#include "board/PropType.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "platform/Database.h"
#include "player/MyGameInfo.h"
#include "ui/Pictures.h"
#include "ui/PopupArgs.h"
#include "ui/PopupKit.h"
#include "util/CrashPoint.h"
#include "util/Format.h"

namespace board {
namespace {
using core::Eng;
constexpr float kPanelY = -10, kPanelStep = 250;
constexpr eng::Color kCollect = eng::Color::Hex(0xf7a21b), kVideo = eng::Color::Hex(0x2fb24c);
}  // namespace

PropBoxPopup::PropBoxPopup() {
    name = "PropBoxPopup";
    auto frame = ui::AddDialogFrame(*this, {860, 1040}, "宝箱");
    // The cast or the lookup can yield null, which is why the title is checked before each use.
    txtTitle_ = std::dynamic_pointer_cast<eng::Label>(frame->FindShared("titleBar/txtTitle"));
    imgBox_ = Create<eng::Sprite>("imgBox", eng::Shape::Image, eng::Vec2{240, 240}, eng::Color::White());
    imgBox_->position = {0, 250};
    imgBox_->picture = ui::pictures::kStarBox;
    // Makes one hidden card and hands back its node and count label; ShowCounts decides later
    // which cards appear and where.
    auto make = [this](const char* name, PropType type) {
        Panel p;
        auto card =
            Create<eng::Sprite>(name, eng::Shape::RoundRect, eng::Vec2{220, 250}, eng::Color::Hex(0xffe3b0));
        card->cornerRadius = 0.12f;
        auto icon =
            card->Create<eng::Sprite>("icon", eng::Shape::Circle, eng::Vec2{150, 150}, eng::Color::White());
        icon->picture = Info(type).picture;
        icon->position = {0, 35};
        p.count = ui::AddLabel(*card, "count", "", {0, -85}, 48, {200, 60}, eng::Color::Hex(0xe8412f));
        p.count->bold = true;
        card->SetActive(false);
        p.node = card;
        return p;
    };
    // The count labels keep the game's names: txtColor, txtRest, txtBoom.
    color_ = make("color", PropType::Color);
    color_.count->name = "txtColor";
    reset_ = make("reset", PropType::Reset);
    reset_.count->name = "txtRest";
    boom_ = make("boom", PropType::Boom);
    boom_.count->name = "txtBoom";
    btnVideo_ = ui::AddButton(*this, "btnVideo", "看视频翻倍", {0, -250}, {480, 130}, kVideo);
    // It shares the video button's position, so only one of the two may be active at a time.
    btnGet_ = ui::AddButton(*this, "btnGet", "领取", {0, -250}, {480, 130}, kCollect);
    btnGet_->SetActive(false);
    btnNo_ = ui::AddButton(*this, "btnNo", "直接领取", {0, -400}, {300, 96}, eng::Color::Hex(0x9a8f84));
}

void PropBoxPopup::Start() {
    btnNo_->onClick.Add([this] { OnNo(); });
    btnVideo_->onClick.Add([this] { OnVideo(); });
    // After the double the collect button stands where the video button was.
    btnGet_->onClick.Add([this] { OnNo(); });
    btnNo_->SetActive(false);
    host::AdControl::Instance().ShowMessageAd("box_msg", 0, 0);
    StartSequence(ShowCollectLater(), "collect button");
    ui::Popup::Start();
}

eng::Task PropBoxPopup::ShowCollectLater() {
    co_await eng::Wait(3);
    // The doubling video takes the collect button's place for good.
    if (!doubling_ && !doubled_) btnNo_->SetActive(true);
}

// The count passed in must already include this box: 1 means the first. A challenge box thus gives
// 1, 2, 3, 3 and so on, a star box 2, 3, 3.
int PropBoxPopup::DrawCount(BoxType type, int opened) {
    if (type == BoxType::starlight) return opened == 1 ? 2 : 3;
    if (opened == 1) return 1;
    return opened == 2 ? 2 : 3;
}

void PropBoxPopup::Open(BoxType type) {
    if (type == BoxType::challenge) {
        OnChallenge();
        videoId = "challenge_box_video";
    } else if (type == BoxType::starlight) {
        OnStarlight();
        videoId = "star_box_video";
    }
}

void PropBoxPopup::OnStarlight() {
    type_ = int(BoxType::starlight);
    if (txtTitle_) txtTitle_->text = "星光宝箱";
    imgBox_->picture = ui::pictures::kStarBox;
    SetReward(DrawCount(BoxType::starlight, player::MyGameInfo::instance().OpenStarBoxs()));
}

void PropBoxPopup::OnChallenge() {
    type_ = int(BoxType::challenge);
    if (txtTitle_) txtTitle_->text = "挑战宝箱";
    imgBox_->picture = ui::pictures::kChallengeBox;
    SetReward(DrawCount(BoxType::challenge, player::MyGameInfo::instance().OpenChallengeBoxs()));
}

// The draw adds to the current counts and does not reset them, so a second call on the same dialog
// would pile a second reward on the first.
void PropBoxPopup::SetReward(int num) {
    StartSequence(DrawAtEndOfFrame(num), "draw props");
}

eng::Task PropBoxPopup::DrawAtEndOfFrame(int num) {
    co_await eng::EndOfFrame();
    auto& random = Eng().random;
    for (int i = 0; i < num; ++i) {
        // Each prop is drawn on its own, so three props may be three of a kind, two and one, or
        // one of each.
        switch (random.RangeInclusive(0, 2)) {
            case 0:
                ++colorNum;
                break;
            case 1:
                ++resetNum;
                break;
            default:
                ++boomNum;
                break;
        }
    }
    // Opens the way for OnNo, which refuses to collect until the draw has happened.
    drawn_ = true;
    ShowCounts();
}

// The panels of the kinds drawn, side by side in the middle, each with "x" and its count.
void PropBoxPopup::ShowCounts() {
    std::array<std::pair<Panel*, int>, 3> panels = {
        {{&color_, colorNum}, {&reset_, resetNum}, {&boom_, boomNum}}};
    int shown = 0;
    for (auto& [p, n] : panels) shown += n > 0 ? 1 : 0;
    // Centres the row for the number of cards shown: one sits at 0, two at -125 and 125, three at
    // -250, 0 and 250.
    float x = -kPanelStep * float(shown - 1) / 2;
    for (auto& [p, n] : panels) {
        p->node->SetActive(n > 0);
        if (n <= 0) continue;
        p->count->text = util::Format("x{0}", n);
        p->node->position = {x, kPanelY};
        x += kPanelStep;
    }
}

void PropBoxPopup::OnVideo() {
    // From the video's start until the doubling is done at least one of the first two flags is
    // set, so repeated taps cannot double twice.
    if (doubling_ || doubled_ || collected_) return;
    StartSequence(DoubleAfterVideo(), "video " + videoId);
}

// Dies with the dialog: a video answered after it went away doubles nothing.
eng::Task PropBoxPopup::DoubleAfterVideo() {
    // Keeps the dialog object alive while the coroutine is suspended, since its members are used
    // after the wait.
    auto self = shared_from_this();
    doubling_ = true;
    host::RewardedVideo video(videoId);
    const bool completed = co_await video == host::VideoResult::completed;
    // An unfinished video clears doubling_, so the button can be tried again. Props already
    // collected during the video are not doubled afterwards.
    if (!completed || collected_) {
        doubling_ = false;
        co_return;
    }
    // Both buttons go while doubling_ is still set; DoubleLater clears it after its pause.
    btnNo_->SetActive(false);
    btnVideo_->SetActive(false);
    Double();
    host::UmengDisMgr::Instance().CountOnPeoples(
        videoId == "challenge_box_video" ? "tz_box_double" : "star_box_double",
        player::MyGameInfo::instance().levelAndTurn);
}

void PropBoxPopup::Double() {
    StartSequence(DoubleLater(), "double");
}

eng::Task PropBoxPopup::DoubleLater() {
    co_await eng::Wait(0.75);
    // Checked again after the pause, because AutoplayAction can collect even with no button on
    // show; the player then keeps the undoubled counts.
    if (collected_) co_return;
    // Draws of 2, 0 and 1 become 4, 0 and 2, so no new kind of card appears.
    for (int* n : {&colorNum, &resetNum, &boomNum})
        if (*n > 0) *n *= 2;
    doubled_ = true;
    doubling_ = false;
    ShowCounts();
    btnGet_->SetActive(true);
}

void PropBoxPopup::OnNo() {
    // The props are drawn at the end of the opening frame: nothing to collect before.
    if (collected_ || !drawn_) return;
    // Set before anything else happens, so a second press or a pending double finds the box
    // already taken.
    collected_ = true;
    // The counts are still read after Close, so this reference keeps the dialog from being
    // destroyed under the method.
    auto self = shared_from_this();
    // Any scene other than the classic one gives null here, and the dialog then closes without
    // adding props.
    auto* classic = dynamic_cast<GameScene*>(parentScene);
    Close();
    if (classic && classic->gameUi) {
        auto& hud = *classic->gameUi;
        // All three land with the box's uncollected mark cleared, or none: a box is collected once.
        platform::Database::WriteGroup got(core::World::Current().Db());
        if (colorNum > 0) AddProp(PropType::Color, colorNum), hud.MoveToColor();
        if (resetNum > 0) AddProp(PropType::Reset, resetNum), hud.MoveToReset();
        if (boomNum > 0) AddProp(PropType::Boom, boomNum), hud.MoveToBoom();
        player::MyGameInfo::instance().SetUncollectedBox(0);
        util::CrashPoint("propbox.collect");
    }
    // One refresh covers all three kinds and comes after the group's scope has ended.
    if (classic && classic->gameUi) classic->gameUi->UpdateProp();
    host::AdControl::Instance().HideMessageAd();
}

nlohmann::json PropBoxPopup::Describe() const {
    // A hidden card reports empty text, so the label's contents count only while the card is on
    // show.
    auto shown = [](const Panel& p) { return p.node->ActiveSelf() ? p.count->text : std::string(); };
    return {{"type", type_ == 0   ? "starlight"
                     : type_ == 1 ? "challenge"
                                  : ""},
            {"videoId", videoId},
            {"colorNum", colorNum},
            {"resetNum", resetNum},
            {"boomNum", boomNum},
            {"txtColor", shown(color_)},
            {"txtRest", shown(reset_)},
            {"txtBoom", shown(boom_)},
            {"collectShown", btnNo_->ActiveSelf()},
            {"videoShown", btnVideo_->ActiveSelf()},
            {"getShown", btnGet_->ActiveSelf()},
            {"doubled", doubled_}};
}

bool PropBoxPopup::AutoplayAction(const ui::AutoplayChoice&) {
    // Goes by OnNo's own checks and not by the button's visibility, so autoplay need not wait the
    // three seconds.
    OnNo();
    return true;
}

REDTILE_PREFAB("Popups/PropBoxPopup", PropBoxPopup);
REDTILE_POPUP_ARGS("Popups/PropBoxPopup", PropBoxPopup, R"("type": starlight (0) or challenge (1))",
                   [](const ui::PopupArgs& a) {
                       BoxType type = BoxType::starlight;
                       // The box may be given by name or by number: "challenge" and 1 choose the
                       // same one.
                       if (a.Has("type") && a.Json()["type"].is_string()) {
                           auto t = a.String("type");
                           if (t == "challenge")
                               type = BoxType::challenge;
                           else if (t != "starlight")
                               ui::PopupArgs::Fail("type", "must be starlight or challenge (0 or 1)");
                       } else {
                           int t = a.Int("type");
                           // The range is tested before the cast, so no number outside the enum
                           // reaches Open.
                           if (t != 0 && t != 1)
                               ui::PopupArgs::Fail("type", "must be starlight or challenge (0 or 1)");
                           type = BoxType(t);
                       }
                       return [type](PropBoxPopup& p) { p.Open(type); };
                   });

}  // namespace board
