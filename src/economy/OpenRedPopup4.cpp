#include "economy/OpenRedPopup4.h"

#include <iterator>

#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "economy/RedWithdrawData.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "player/MyGameInfo.h"
#include "ui/Palette.h"
#include "ui/PopupArgs.h"

namespace economy {
namespace {

constexpr eng::Color kRed = ui::palette::kEnvelopeRed;
constexpr eng::Color kDarkRed = ui::palette::kEnvelopeDarkRed;
using ui::palette::kCard;
using ui::palette::kGold;
using ui::palette::kInk;

using core::Eng;

// The level score the last level envelope's stars were drawn from, for level envelopes opened
// away from the classic screen.
struct LastLevelScore {
    int socre = 0;
};

}  // namespace

OpenRedPopup4::OpenRedPopup4() {
    size = {860, 1300};
    position = {0, 40};
    AddPanel(*this, "bg", {0, 0}, size, kRed);
    AddPanel(*this, "flap", {0, 330}, {860, 640}, kDarkRed);

    starGroup_ = Create<eng::Node>("StarGroup");
    starGroup_->position = {0, 520};
    for (int i = 0; i < 3; ++i) {
        stars_[i] =
            AddPanel(*starGroup_, "star" + std::to_string(i + 1), {float(i - 1) * 160.f, i == 1 ? 20.f : 0.f},
                     {120, 120}, kGold, eng::Shape::Star);
        stars_[i]->picture = ui::pictures::kStar;
        stars_[i]->scale = {0, 0};
    }
    starGroup_->SetActive(false);

    // A warm glow behind the source's envelope lifts it off the dark flap.
    AddPanel(*this, "glow", {0, 250}, {360, 360}, eng::Color::Hex(0xffe08a, 0.35f), eng::Shape::Circle);
    picture_ = AddPanel(*this, "imgRed", {0, 250}, {320, 320}, eng::Color::White(), eng::Shape::Image);

    btnOpen_ = AddOpenButton(*this, {0, -50}, kGold, kDarkRed, videoIcon_);

    // Beside the envelope of a won level: the boxes that wait to be opened.
    auto box = [this](const char* name, const char* caption, const char* picture, float x) {
        auto b = Create<eng::Button>(name, eng::Vec2{150, 150}, eng::Color::White());
        b->picture = picture;
        b->position = {x, 250};
        AddLabel(*b, "Text", caption, {0, -100}, 32, kGold, 170)->bold = true;
        b->SetActive(false);
        return b;
    };
    btnStarlight_ = box("btnStarlight", "星光宝箱", ui::pictures::kStarBox, -330);
    btnChallenge_ = box("btnChallenge", "挑战宝箱", ui::pictures::kChallengeBox, 330);

    // The progress sits on a light card so the red tier figure of its title reads.
    AddPanel(*this, "proCard", {0, -330}, {760, 270}, kCard);
    txtTitle_ = AddLabel(*this, "txtTitle", "", {0, -250}, 40, kInk, 700);
    bar_ = Create<eng::ImageFill>("imgPro", eng::Vec2{620, 40}, kGold);
    bar_->position = {0, -330};
    txtPercent_ = AddLabel(*this, "txtPro", "", {0, -330}, 30, kDarkRed, 200);
    readyMark_ =
        AddPanel(*this, "imgCan", {350, -330}, {60, 60}, eng::Color::Hex(0x4cd964), eng::Shape::Circle);
    readyMark_->SetActive(false);
    txtRemain_ = AddLabel(*this, "txtRemain", "", {0, -410}, 34, kInk, 700);

    btnWD_ = AddButton(*this, "btnWD", "去提现", {0, -530}, {360, 100}, eng::Color::Hex(0xf7a21b));
    btnClose_ = AddCloseButton(*this, "btnClose", {370, 600});
}

void OpenRedPopup4::Start() {
    btnOpen_->onClick.Add([this] { OnOpenPrss(); });
    btnClose_->onClick.Add([this] { OnClose(); });
    btnWD_->onClick.Add([this] { OnWD(); });
    btnStarlight_->onClick.Add([this] {
        if (auto* screen = ClassicScreen::InFront(); screen && !done_) screen->OnStarLightOpen();
        ShowBoxButtons();
    });
    btnChallenge_->onClick.Add([this] {
        if (auto* screen = ClassicScreen::InFront(); screen && !done_) screen->OnChallengeOpen();
        ShowBoxButtons();
    });
    ShowBoxButtons();
    player::MyGameInfo::instance().isOpenRed = true;
    auto progress = ProgressFor(RedWithdrawData::Instance().redData.redIcon);
    txtTitle_->text = progress.title;
    txtPercent_->text = progress.percent;
    txtRemain_->text = progress.remain;
    bar_->fillAmount = std::min(progress.ratio, 1.f);
    readyMark_->SetActive(progress.ready);
    host::AdControl::Instance().ShowMessageAd("hb1_msg");
    ui::Popup::Start();
}

void OpenRedPopup4::ShowBoxButtons() {
    // The boxes open through the level screen, which shows their props landing.
    const bool here = redType == RedType::level && !done_ && ClassicScreen::InFront();
    auto& info = player::MyGameInfo::instance();
    btnStarlight_->SetActive(here && info.CanOpenStarBoxs() != 0);
    btnChallenge_->SetActive(here && info.CanOpenChallengeBoxs() != 0);
}

int OpenRedPopup4::StarsFor(int levelScore) {
    if (levelScore > 3000) return 3;
    if (levelScore >= 2000) return 2;
    return 1;
}

void OpenRedPopup4::OnOpen(RedType type, const std::string& adidIn, int reward, Action onOpen,
                           Action onClose) {
    redType = type;
    adid = adidIn;
    videoReward = reward;
    openCallback_ = std::move(onOpen);
    closeCallback_ = std::move(onClose);
    btnClose_->SetActive(false);

    picture_->picture = PictureOf(type);

    if (type == RedType::level) {
        if (player::MyGameInfo::instance().isNew() == 1) {
            StartSequence(CloseTimer(), "close timer");
        } else {
            // The first envelope of a new player opens without a video and cannot be put aside.
            adid.clear();
            videoIcon_->SetActive(false);
            btnWD_->interactable = false;
            btnWD_->color.a = 0.45f;
        }
        auto& last = core::World::Current().Get<LastLevelScore>();
        if (auto* screen = ClassicScreen::InFront()) last.socre = screen->LevelScore();
        socre = last.socre;
        nums = StarsFor(socre);
        starGroup_->SetActive(true);
        StartSequence(ShowStars(nums), "stars");
        auto& info = player::MyGameInfo::instance();
        info.SetStarBoxs(info.StarBoxs() + nums);
    } else {
        videoIcon_->SetActive(true);
        StartSequence(CloseTimer(), "close timer");
    }
    Eng().audio.Play(type == RedType::level ? "过关红包出现音效" : "红包一级界面音效");
}

eng::Task OpenRedPopup4::ShowStars(int count) {
    for (int i = 0; i < count && i < 3; ++i) {
        Eng().tweens.Scale(stars_[i], {1, 1}, 0.5);
        Eng().audio.Play("过关第" + std::to_string(i + 1) + "颗星星");
        co_await eng::Wait(0.5);
    }
}

eng::Task OpenRedPopup4::CloseTimer() {
    co_await eng::Wait(3);
    btnClose_->SetActive(true);
}

void OpenRedPopup4::Leave() {
    auto self = shared_from_this();  // closing drops the scene's reference
    done_ = true;
    player::MyGameInfo::instance().isOpenRed = false;
    starGroup_->SetActive(false);
    Close();
}

void OpenRedPopup4::OnOpenPrss() {
    if (done_) return;
    host::AdControl::Instance().HideMessageAd();
    if (adid.empty()) {
        Open();
        return;
    }
    StartSequence(OpenAfterVideo(), "video " + adid);
}

// Dies with the dialog: a video answered after the dialog went away opens nothing.
eng::Task OpenRedPopup4::OpenAfterVideo() {
    auto self = shared_from_this();  // opening closes the dialog, which drops the scene's reference
    autoplayVideo_.Asked(Eng().time.total);
    host::RewardedVideo video(adid);
    const bool completed = co_await video == host::VideoResult::completed;
    autoplayVideo_.Answered(completed);
    if (!completed || done_) co_return;  // the dialog stays
    auto& info = player::MyGameInfo::instance();
    auto& count = host::UmengDisMgr::Instance();
    if (adid == "win_hb_video") {
        count.CountOnPeoples("win_hb_click", info.levelAndTurn);
    } else if (adid == "jd_hb_video") {
        count.CountOnNumber("jd_hb_click", info.levelAndTurn + "_" + std::to_string(info.HaveClickRed()));
    } else if (adid == "xc_hb_video") {
        count.CountOnNumber("xc_hb_click", info.levelAndTurn);
    } else if (adid == "game_awaken_video") {
        count.CountOnNumber("awaken_hb_click", info.levelAndTurn);
    }
    if (redType == RedType::level)
        if (auto* screen = ClassicScreen::InFront()) screen->MoveToStar(nums);
    Open();
}

void OpenRedPopup4::Open() {
    // The dialog leaves the stack before what follows opens the result dialog, so the scene's
    // popup stack never takes the wrong popup off.
    auto open = openCallback_;
    opened_ = true;
    Leave();
    if (open) open();
}

void OpenRedPopup4::OnClose() {
    if (done_) return;
    host::AdControl::Instance().HideMessageAd();
    auto* screen = redType == RedType::level ? ClassicScreen::InFront() : nullptr;
    // A level envelope closed on the level screen is put aside, not lost.
    if (screen) screen->ShowRedMove();
    auto close = closeCallback_;
    int stars = nums;
    Leave();
    if (close) close();
    // What followed the close may have left the level screen.
    if (screen && ClassicScreen::InFront() == screen) screen->MoveToStar(stars);
}

void OpenRedPopup4::OnWD() {
    if (done_ || !btnWD_->interactable) return;
    // An envelope of any other source is closed for the withdrawal, and would be lost if the
    // withdrawal dialog then did not open: it stays as it is instead.
    if (!CanOpenLittleWithdraw()) {
        OpenLittleWithdraw();  // tells the player
        return;
    }
    if (redType != RedType::level) OnClose();
    OpenLittleWithdraw();
}

bool OpenRedPopup4::AutoplayAction(const ui::AutoplayChoice&) {
    const double now = Eng().time.total;
    if (autoplayVideo_.Waiting(now)) return false;
    if (autoplayVideo_.GaveUp(now)) {
        // No video plays out: the envelope is put aside (a level one) once the close button shows.
        if (!btnClose_->ActiveInHierarchy()) return false;
        OnClose();
        return true;
    }
    OnOpenPrss();
    return true;
}

REDTILE_PREFAB("Popups/OpenRedPopup4", OpenRedPopup4);
namespace {
// An envelope's source by its number or its name ("storage").
RedType RedTypeArg(const ui::PopupArgs& a) {
    static constexpr const char* names[] = {"level", "paopao",  "box",    "task",
                                            "sigin", "storage", "awakan", "advancedBox"};
    constexpr int count = int(std::size(names));
    if (a.Has("type") && a.Json()["type"].is_string()) {
        auto name = a.String("type");
        for (int i = 0; i < count; ++i)
            if (name == names[i]) return RedType(i);
    } else if (int i = a.Int("type"); i >= 0 && i < count) {
        return RedType(i);
    }
    ui::PopupArgs::Fail(
        "type", "must be a RedType: 0..7 or level, paopao, box, task, sigin, storage, awakan, advancedBox");
}
}  // namespace

// What the feature awarding the envelope passes: its source, the video's placement and the
// expected amount.
REDTILE_POPUP_ARGS(
    "Popups/OpenRedPopup4", OpenRedPopup4,
    R"("type": RedType 0..7 or its name (level, paopao, box, task, sigin, storage, awakan, advancedBox); "key": the video placement, e.g. "jd_hb_video" (none); "reward": the expected amount (0))",
    [](const ui::PopupArgs& a) {
        auto type = RedTypeArg(a);
        auto key = a.String("key", "");
        int reward = a.Int("reward", 0);
        return [=](OpenRedPopup4& p) { p.OnOpen(type, key, reward); };
    });

}  // namespace economy

namespace economy {

nlohmann::json OpenRedPopup4::Describe() const {
    int starsUp = 0;
    for (auto& s : stars_) starsUp += s->scale.x >= 0.999f ? 1 : 0;
    return {{"redType", int(redType)},
            {"adid", adid},
            {"videoReward", videoReward},
            {"stars", starGroup_->ActiveSelf() ? nums : 0},
            {"starsShown", starsUp},
            {"closeShown", btnClose_->ActiveInHierarchy()},
            {"videoIcon", videoIcon_->ActiveInHierarchy()},
            {"withdrawEnabled", btnWD_->interactable},
            {"title", txtTitle_->text},
            {"percent", txtPercent_->text},
            {"remain", txtRemain_->text},
            {"ready", readyMark_->ActiveSelf()},
            {"starBox", btnStarlight_->ActiveSelf()},
            {"challengeBox", btnChallenge_->ActiveSelf()}};
}

}  // namespace economy
