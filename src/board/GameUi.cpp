#include "board/GameUi.h"

#include <algorithm>
#include <cmath>

#include "board/FlyRed.h"
#include "board/GameScene.h"
#include "board/PropBar.h"
#include "board/PropBoxPopup.h"
#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "economy/ConfigMgr.h"
#include "economy/NewUserLadder.h"
#include "economy/OpenRedPopup4.h"
#include "economy/RedTwoPopup.h"
#include "economy/RedWithdrawData.h"
#include "engine/Engine.h"
#include "engine/Tween.h"
#include "features/PaoMaUI.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "host/WeChatContral.h"
#include "net/GameClock2.h"
#include "platform/Database.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"
#include "ui/Pictures.h"
#include "ui/PuzzleMatchManager.h"
#include "ui/UIGuidePanel.h"
#include "util/CrashPoint.h"
#include "util/Format.h"
#include "util/Money.h"

namespace board {
namespace {

using economy::AddLabel;
using economy::AddPanel;

constexpr eng::Color kPanel = ui::palette::kShade;
using ui::palette::kGold;
using ui::palette::kStarOff;
constexpr eng::Color kRed = ui::palette::kWarmRed;
// The level bar is full at this level score.
constexpr float kBarFull = 3000.f;
// Steps a second of the score's count-up and the progress bar's fill after a removal.
constexpr double kCountSteps = 20;
// Where the star box's finger touches it, from the box's centre.
constexpr eng::Vec2 kFingerTip{22, 8};
// The level score at which each star of the bar switches on.
constexpr int kStarAt[3] = {700, 2000, 2201};

using core::Eng;

}  // namespace

// ---- praise and win banners ---------------------------------------------------------------

PraiseImg::PraiseImg() : eng::Node("praise") {
    auto make = [this](const char* name, const char* text, eng::Color c) {
        auto l = AddLabel(*this, name, text, {0, 0}, 96, c, 900);
        l->bold = true;
        l->SetActive(false);
        return l;
    };
    e1 = make("e1", "非常酷", eng::Color::Hex(0x7fe3ff));
    e2 = make("e2", "太棒了", eng::Color::Hex(0xffe066));
    e3 = make("e3", "无与伦比", eng::Color::Hex(0xff9be8));
    e4 = make("e4", "精彩绝伦", eng::Color::Hex(0xffb03a));
    SetActive(false);
}

void PraiseImg::OnShow(int num) {
    for (auto* e : {&e1, &e2, &e3, &e4}) (*e)->SetActive(false);
    std::shared_ptr<eng::Label> banner;
    const char* sound = nullptr;
    if (num == 5) {
        banner = e1, sound = "非常酷文字音效";
    } else if (num == 6) {
        banner = e2, sound = "太棒了文字";
    } else if (num == 7) {
        banner = e3, sound = "无与伦比文字";
    } else if (num >= 8) {
        banner = e4, sound = "精彩绝伦文字";
    }
    if (!banner) return;
    SetActive(true);
    banner->SetActive(true);
    Eng().audio.Play(sound);
    StopAll();
    StartSequence(HideLater(), "praise");
}

eng::Task PraiseImg::HideLater() {
    co_await eng::Wait(2);
    for (auto* e : {&e1, &e2, &e3, &e4}) (*e)->SetActive(false);
    SetActive(false);
}

std::string PraiseImg::Showing() const {
    if (!ActiveSelf()) return {};
    for (auto* e : {&e1, &e2, &e3, &e4})
        if ((*e)->ActiveSelf()) return (*e)->name;
    return {};
}

TxtPopup::TxtPopup() : eng::Node("DC") {
    e1 = AddLabel(*this, "e1", "过关", {0, 0}, 120, kGold, 900);
    e2 = AddLabel(*this, "e2", "完美过关", {0, 0}, 120, eng::Color::Hex(0xffe9a0), 900);
    e1->bold = e2->bold = true;
    e1->SetActive(false);
    e2->SetActive(false);
}

void TxtPopup::ShowWin(int score) {
    SetActive(true);
    e1->SetActive(score < 3500);
    e2->SetActive(score >= 3500);
    if (score >= 3500) Eng().audio.Play("恭喜过关(完美过关)文字出来时的音效");
    StopAll();
    StartSequence(HideLater(), "win banner");
}

eng::Task TxtPopup::HideLater() {
    co_await eng::Wait(1.5);
    e1->SetActive(false);
    e2->SetActive(false);
    SetActive(false);
}

std::string TxtPopup::Showing() const {
    if (!ActiveSelf()) return {};
    if (e1->ActiveSelf()) return "e1";
    if (e2->ActiveSelf()) return "e2";
    return {};
}

// ---- the HUD --------------------------------------------------------------------------------

GameUi::GameUi() : eng::Node("GameUi") {
    top_ = Create<eng::Node>("top");
    bottom_ = Create<eng::Node>("bottom");

    // Row 1: the two balances (the settings button keeps the right corner).
    auto coinPill = AddPanel(*top_, "coinPill", {-290, -70}, {400, 84}, kPanel);
    AddPanel(*coinPill, "icon", {-160, 0}, {76, 76}, eng::Color::White())->picture =
        ui::pictures::kSmallEnvelope;
    txtLevelGold = AddLabel(*coinPill, "txtLevelGold", "0.00元", {30, 0}, 40, kGold, 300);
    red = coinPill->Create<eng::Node>("red");
    red->position = txtLevelGold->position;
    auto cashPill = AddPanel(*top_, "cashPill", {130, -70}, {340, 84}, kPanel);
    AddPanel(*cashPill, "icon", {-130, 0}, {68, 68}, eng::Color::White(), eng::Shape::Circle)->picture =
        ui::pictures::kCoin;
    txtDayGold = AddLabel(*cashPill, "txtDayGold", "0元", {30, 0}, 40, eng::Color::White(), 240);
    pig = cashPill->Create<eng::Node>("pig");
    pig->position = txtDayGold->position;

    // Row 2: the player (avatar and user level), the level and the goal.
    imgHead =
        AddPanel(*top_, "imgHead", {-480, -175}, {76, 76}, eng::Color::Hex(0x8a7bb0), eng::Shape::Circle);
    imgHead->outline = eng::Color::White();
    imgHead->outlineWidth = 3;
    txtUserLevel = AddLabel(*top_, "txtUserLevel", "LV:0", {-380, -175}, 32, kGold, 110);
    txtUserLevel->shrinkToFit = true;
    txtLevel = AddLabel(*top_, "levelText", "", {-200, -175}, 44, eng::Color::White(), 230);
    txtGoalState =
        AddLabel(*top_, "txtGoalState", "目标分数", {120, -175}, 40, eng::Color::Hex(0xffe9b0), 220);
    txtGoalScore = AddLabel(*top_, "txtGoalScore", "0", {330, -175}, 44, kGold, 220);

    // Row 3: the running total.
    txtAllSocres = AddLabel(*top_, "txtAllSocres", "0", {0, -275}, 84, eng::Color::White(), 700);
    txtAllSocres->bold = true;
    end = top_->Create<eng::Node>("end");
    end->position = txtAllSocres->position;

    // Row 4: the level's score bar and its stars.
    imgPro = top_->Create<eng::ImageFill>("imgPro", eng::Vec2{760, 34}, kGold);
    imgPro->position = {0, -370};
    imgPro->fillAmount = 0;
    for (int i = 0; i < 3; ++i) {
        // The last star sits at the end of the bar, clear of the second.
        float at = i == 2 ? kBarFull : float(kStarAt[i]);
        float x = -380.f + 760.f * std::min(1.f, at / kBarFull);
        imgStar[i] = AddPanel(*top_, "imgStar" + std::to_string(i + 1), {x, -370}, {76, 76}, kStarOff,
                              eng::Shape::Star);
        imgStar[i]->picture = ui::pictures::kStar;
    }

    // Row 5: the last group, then the end-of-level bonus.
    txtHitTimes = AddLabel(*top_, "txtHitTimes", "", {0, -445}, 40, eng::Color::Hex(0xb8f0ff), 800);
    txtReward = AddLabel(*top_, "txtReward", "", {-200, -505}, 42, kGold, 400);
    txtResidue = AddLabel(*top_, "txtResidue", "", {200, -505}, 42, eng::Color::White(), 400);

    // Bottom row: stored red envelopes and the star box.
    btnHaveRed = bottom_->Create<eng::Button>("btnHaveRed", eng::Vec2{130, 130}, eng::Color::White());
    btnHaveRed->picture = ui::pictures::kSmallEnvelope;
    btnHaveRed->position = {-455, 150};
    haveRedBadge_ =
        AddPanel(*btnHaveRed, "badge", {48, 48}, {54, 54}, eng::Color::Hex(0xffffff), eng::Shape::RoundRect);
    haveRedBadge_->cornerRadius = 0.5f;
    txtHaveRed = AddLabel(*haveRedBadge_, "txtHaveRed", "0", {0, 0}, 32, kRed, 44);
    txtHaveRed->shrinkToFit = true;
    // The star box's ready look: a glow turning behind it, a ring beating around it and a
    // finger pointing at it, all off until a box can be opened.
    aniStarligthBox = AddPanel(*bottom_, "aniStarligthBox", {-315, 150}, {150, 150},
                               eng::Color::Hex(0xffe066, 0.45f), eng::Shape::Star);
    btnStarBox = bottom_->Create<eng::Button>("btnStarBox", eng::Vec2{130, 130}, eng::Color::White());
    btnStarBox->picture = ui::pictures::kStarBox;
    btnStarBox->position = {-315, 150};
    aniStarligthBox2 = AddPanel(*btnStarBox, "aniStarligthBox2", {0, 0}, {140, 140}, eng::Color::Clear(),
                                eng::Shape::Circle);
    aniStarligthBox2->outline = kGold;
    aniStarligthBox2->outlineWidth = 5;
    // The tutorial's hand, small, its fingertip on the box.
    finger = btnStarBox->Add(ui::MakeFinger());
    finger->position = kFingerTip;
    finger->scale = {0.4f, 0.4f};
    for (eng::Node* look :
         std::initializer_list<eng::Node*>{aniStarligthBox.get(), aniStarligthBox2.get(), finger.get()})
        look->SetActive(false);
    imgStarlightPro = bottom_->Create<eng::ImageFill>("imgStarlightPro", eng::Vec2{120, 16}, kGold);
    imgStarlightPro->position = {-315, 78};
    txtxXingxing = AddLabel(*bottom_, "txtxXingxing", "", {-315, 45}, 28, eng::Color::White(), 150);

    // The glow that follows the flying stars to the box and flares there.
    starEffect_ = AddPanel(*this, "starEffect", {0, 400}, {120, 120}, eng::Color::Hex(0xffe066, 0.6f),
                           eng::Shape::Star);
    starEffect_->SetActive(false);
    // Stars that fly from a level envelope to the star box.
    for (int i = 0; i < 3; ++i) {
        flyStars_[i] = AddPanel(*this, "flyStar" + std::to_string(i + 1), {float(i - 1) * 140.f, 400},
                                {90, 90}, kGold, eng::Shape::Star);
        flyStars_[i]->picture = ui::pictures::kStar;
        flyStars_[i]->SetActive(false);
    }

    BuildFeatureButtons();

    // The marquee: in the strip between the feature row's top (kRowY + half a button) and the
    // board's last row, so it covers neither.
    paoMa = bottom_->Add(std::make_shared<features::PaoMaUI>(Eng().random.Generator()()));
    paoMa->position = {0, 361};

    praise = Add(std::make_shared<PraiseImg>());
    praise->position = {0, 120};
    DC = Add(std::make_shared<TxtPopup>());
    DC->position = {0, 260};
    DC->SetActive(false);
}

// Two rows under the board, against the bottom edge: the feature row above, and beside the
// stored envelopes and the star box the timed reward, the activity, the piggy bank and the
// records (the prop button keeps the right corner).
void GameUi::BuildFeatureButtons() {
    struct Entry {
        std::shared_ptr<eng::Button> GameUi::*button;
        const char* name;
        const char* caption;
        void (GameUi::*handler)();
        eng::Color color;
    };
    const eng::Color withdraw = eng::Color::Hex(0x2fa85a), feature = eng::Color::Hex(0x3a7ac6);
    const Entry row[] = {
        {&GameUi::btnWD, "btnWD", "提现", &GameUi::OnWD, withdraw},
        {&GameUi::btnLevelWD, "btnLevelWD", "小额\n提现", &GameUi::OnLevelWD, withdraw},
        {&GameUi::btnFH, "btnFH", "大额\n提现", &GameUi::OnFH, withdraw},
    };
    const Entry newPlayers[] = {
        {&GameUi::btnSigin, "btnSigin", "签到", &GameUi::OnSigin, feature},
        {&GameUi::btnDayTask, "btnDayTask", "任务", &GameUi::OnDayTask, feature},
        {&GameUi::btnLottery, "btnLottery", "抽奖", &GameUi::OnLotteryBtn, feature},
        {&GameUi::btnLuckyBox, "btnLuckyBox", "福袋", &GameUi::OnLuckyBox, feature},
        {&GameUi::btnNewWD, "btnNewWD", "新人\n福利", &GameUi::OnNewWD, kRed},
    };
    const Entry beside[] = {
        // A cream face: the countdown's seconds are red, the ready caption ink.
        {&GameUi::btnLimt, "btnLimt", "", &GameUi::OnLimitReward, ui::palette::kCard},
        {&GameUi::btnXS, "btnXS", "限时", &GameUi::OnActivity, eng::Color::Hex(0xe07a1f)},
        {&GameUi::btnPigMoney, "btnPigMoney", "存钱罐", &GameUi::OnPigMoney, eng::Color::Hex(0xe86aa0)},
        {&GameUi::btnRecord, "btnRecord", "记录", &GameUi::OnRecord, eng::Color::Hex(0x6a4bc4)},
    };
    auto make = [this](eng::Node& parent, const Entry& e, eng::Vec2 at, float side) {
        auto b = parent.Create<eng::Button>(e.name, eng::Vec2{side, side}, e.color);
        b->position = at;
        auto text = AddLabel(*b, "Text", e.caption, {0, 0}, 30, eng::Color::White(), side - 10);
        text->bold = true;
        // Two-word captions take two lines; a single word shrinks to fit.
        text->shrinkToFit = std::string_view(e.caption).find('\n') == std::string_view::npos;
        b->onClick.Add([this, h = e.handler] { (this->*h)(); });
        this->*e.button = b;
        featureButtons_.push_back(b);
    };
    constexpr float kRowY = 292, kStep = 128, kSide = 100;
    int i = 0;
    for (auto& e : row) make(*bottom_, e, {-448 + kStep * float(i++), kRowY}, kSide);
    cButtons = bottom_->Create<eng::Node>("cButtons");
    for (auto& e : newPlayers) make(*cButtons, e, {-448 + kStep * float(i++), kRowY}, kSide);
    auto hintBox = AddPanel(*cButtons, "newHintBox", btnNewWD->position + eng::Vec2{22, 62}, {92, 38}, kGold);
    hintBox->cornerRadius = 0.5f;
    newHint = AddLabel(*hintBox, "newHint", "新人", {0, 0}, 24, kRed, 84);
    newHint->bold = true;
    i = 0;
    for (auto& e : beside) make(*bottom_, e, {-175 + 140 * float(i++), 150}, 110);
    limitWDText = std::static_pointer_cast<eng::Label>(btnLimt->FindShared("Text"));
    limitWDText->text = "红包";
    limitWDText->color = ui::palette::kInk;
    // A soft star turning on the button face, under its label.
    imgEffet =
        AddPanel(*btnLimt, "imgEffet", {0, 0}, {92, 92}, eng::Color::Hex(0xffb020, 0.55f), eng::Shape::Star);
    imgEffet->order = -1;
    imgEffet->SetActive(false);
    imgCan = AddPanel(*btnLimt, "imgCan", {42, 42}, {30, 30}, kGold, eng::Shape::Circle);
    imgCan->SetActive(false);
    // The envelopes and the star box first: screen order, left to right, row by row.
    featureButtons_.insert(featureButtons_.begin() + 8, {btnHaveRed, btnStarBox});
}

void GameUi::OpenFeature(const char* path) {
    if (auto* scene = ui::PuzzleMatchManager::instance().scene()) scene->OpenPopup(path);
}

void GameUi::OnLotteryBtn() {
    OpenFeature("Popups/LottryPopup");
}
void GameUi::OnWD() {
    OpenFeature("Popups/WithdrawPopup");
}
void GameUi::OnSigin() {
    OpenFeature("Popups/SiginPopup");
}
void GameUi::OnNewWD() {
    OpenFeature("Popups/NewManPopup");
}
void GameUi::OnDayTask() {
    OpenFeature("Popups/DayTaskPopup");
}
void GameUi::OnFH() {
    OpenFeature("Popups/BigWDPopup");
}
void GameUi::OnLuckyBox() {
    OpenFeature("Popups/LuckyBoxUI");
}
void GameUi::OnLevelWD() {
    // The pointing finger of the withdraw hint goes with the first press.
    if (auto* finger = btnLevelWD->Find("finger")) finger->SetActive(false);
    OpenFeature("Popups/LittleWDPopup");
}
void GameUi::OnActivity() {
    OpenFeature("Popups/ActivityPopup");
}
void GameUi::OnRecord() {
    host::UmengDisMgr::Instance().CountOnNumber("record_icon");
    OpenFeature("Popups/RecordPopup");
}
void GameUi::OnPigMoney() {
    OpenFeature("Popups/PigMoneyPopup");
}

void GameUi::OnLimitReward() {
    auto& count = host::UmengDisMgr::Instance();
    if (isCanGetLimit) {
        count.CountOnPeoples("limit_hb_show");
        if (auto* scene = ui::PuzzleMatchManager::instance().scene())
            scene->StartSequence(LimitRewardAfterVideo(), "timed reward");
    } else if (auto* scene = ui::PuzzleMatchManager::instance().scene()) {
        scene->ShowText("还需稍等片刻才能领取红包哦。");
    }
    count.CountOnNumber("djs_hb_icon");
}

// The timed reward once ready: its video, then the result dialog, which computes and credits
// the amount itself; the next countdown runs from the device's time of this claim.
eng::Task GameUi::LimitRewardAfterVideo() {
    auto self = std::static_pointer_cast<GameUi>(shared_from_this());
    host::RewardedVideo video("djs_hb_video");
    if (co_await video != host::VideoResult::completed) co_return;
    if (auto* scene = ui::PuzzleMatchManager::instance().scene())
        scene->OpenPopup<economy::RedTwoPopup>("Popups/RedTwoPopup", [](auto& two) { two.OnOpen(); });
    player::MyGameInfo::instance().SetLimitClickDataTime(util::DateTime::DeviceNow());
    host::UmengDisMgr::Instance().CountOnNumber("djs_hb_get");
    if (isCanGetLimit) StartSequence(LimitCountdown(), "timed reward countdown");
}

eng::Task GameUi::LimitCountdown() {
    auto& info = player::MyGameInfo::instance();
    isCanGetLimit = false;
    imgCan->SetActive(false);
    imgEffet->SetActive(false);
    if (effetSpin_) effetSpin_->Kill();
    // A device clock set back waits no longer than one interval.
    const double left = std::min<double>(
        info.limitTime,
        info.limitTime - util::DateTime::DeviceNow().TotalSecondsSince(info.LimitClickDataTime()));
    if (left > 0) {
        limitWDText->color = kRed;
        for (int s = int(std::ceil(left)) - 1; s >= 0; --s) {
            limitWDText->text = util::Format("00:{0:D2}", s);
            co_await eng::Wait(1);
        }
        limitWDText->text = "可领取！";
    } else {
        limitWDText->text = "可领取";
    }
    limitWDText->color = color1;
    imgCan->SetActive(true);
    isCanGetLimit = true;
    imgEffet->SetActive(true);
    imgEffet->rotation = 0;
    effetSpin_ = Eng().tweens.Rotate(imgEffet, 359, 3);
    // A slow turn need not redraw every frame.
    effetSpin_->SetEase(eng::Ease::Linear).SetLoops(-1).SetTickRate(20).SetVisualOnly();
    host::UmengDisMgr::Instance().CountOnNumber("limit_hb_achieve", info.levelAndTurn);
}

GameUi::~GameUi() {
    if (!inited_ || !core::World::HasCurrent()) return;
    if (auto* red = core::World::Current().Find<economy::RedWithdrawData>()) {
        red->GameRedIconUpdate.Unsubscribe(redIconListener_);
        red->GameRmbUpdate.Unsubscribe(rmbListener_);
    }
    if (auto* config = core::World::Current().Find<economy::ConfigMgr>())
        config->UserLevelUpdate.Unsubscribe(levelListener_);
    if (auto* wx = core::World::Current().Find<host::WeChatContral>())
        wx->UserUrl_sprite.Unsubscribe(avatarListener_);
}

// The steps of the HUD's start, in the game's order.
void GameUi::Init() {
    if (inited_) return;
    inited_ = true;
    paoMa->Start();
    auto& info = player::MyGameInfo::instance();
    color1 = limitWDText->color;
    if (!info.IsDaySigin())
        host::UmengDisMgr::Instance().CountOnPeoples("daily_arrive", std::to_string(info.SiginTimes()));
    auto& red = economy::RedWithdrawData::Instance();
    redIconListener_ = red.GameRedIconUpdate.Subscribe([this](const bool& on) {
        if (on)
            txtLevelGold->text =
                util::CoinsToYuanText(economy::RedWithdrawData::Instance().redData.redIcon) + "元";
    });
    txtLevelGold->text = util::CoinsToYuanText(red.redData.redIcon) + "元";
    // The cash label follows 1.1 s after a change.
    rmbListener_ = red.GameRmbUpdate.Subscribe([this](const bool& on) {
        if (on) StartSequence(ShowDayGoldLater(), "txtDayGold");
    });
    txtDayGold->text = util::ToString(red.redData.rmb) + "元";
    UpdateRed();
    Layout();
    if (auto* scene = dynamic_cast<GameScene*>(ui::PuzzleMatchManager::instance().scene()))
        PublishFlyTargets(scene->TextCanvas());
    // The activity button goes once both of its rewards have been taken.
    btnXS->SetActive(!(info.IsActivity1Get() && info.IsActivity2Get()));
    txtReward->text.clear();
    txtResidue->text.clear();
    levelListener_ =
        economy::ConfigMgr::Instance().UserLevelUpdate.Subscribe([this](const economy::UserLevelConfig& row) {
            txtUserLevel->text = util::Format("LV:{0}", std::max(0, row.level - 1));
        });
    // The renderer draws pictures by resource path: a downloaded avatar keeps the drawn head.
    avatarListener_ =
        host::WeChatContral::Instance().UserUrl_sprite.Subscribe([this](const host::Picture& p) {
            if (p.Downloaded() || p.resource.empty()) return;
            imgHead->picture = p.resource;
            imgHead->color = eng::Color::White();
        });
    UpdateProp();
    btnHaveRed->onClick.Add([this] { OnHaveRedClick(); });
    // The box says "点击打开" once ready: a tap on it opens it.
    btnStarBox->onClick.Add([this] { OnStarLightOpen(); });
    StartSequence(LimitCountdown(), "timed reward countdown");
}

eng::Task GameUi::ShowDayGoldLater() {
    co_await eng::Wait(1.1);
    txtDayGold->text = util::ToString(economy::RedWithdrawData::Instance().redData.rmb) + "元";
}

void GameUi::Layout() {
    auto* p = Parent();
    if (!p) return;
    top_->position = {0, p->size.y * 0.5f};
    bottom_->position = {0, -p->size.y * 0.5f};
}

void GameUi::Update(double) {
    Layout();
}

void GameUi::SetLevel(int level) {
    txtLevel->text = util::Format("第{0}关", level);
}

void GameUi::ShowTotal(int score) {
    if (scoreCount_) scoreCount_->Kill();
    txtAllSocres->scale = {1, 1};
    txtAllSocres->text = std::to_string(score);
    // The end bonus reaches the goal this way, not through a removal.
    if (score >= goalScore) txtGoalState->text = "目标达成";
}

void GameUi::SetGoals(int goal, int have) {
    goalScore = goal;
    txtGoalScore->text = std::to_string(goal);
    txtGoalState->text = "目标分数";
    ShowTotal(have);
    // Nothing of the previous level stays on screen.
    txtHitTimes->text.clear();
    txtReward->text.clear();
    txtResidue->text.clear();
    imgPro->fillAmount = 0;
    for (auto& s : imgStar) s->color = kStarOff;
}

void GameUi::ShowHaveRed(int count) {
    txtHaveRed->text = std::to_string(count);
    // A round badge for one or two digits, a pill growing to the left for more.
    const float width = std::clamp(54.f + 18.f * float(int(txtHaveRed->text.size()) - 2), 54.f, 110.f);
    haveRedBadge_->size = {width, 54};
    haveRedBadge_->position = {75 - width / 2, 48};
    txtHaveRed->size = {width - 10, 54};
}

int GameUi::StarsLit(int levelScore) {
    if (levelScore < 700) return 0;
    if (levelScore < 2000) return 1;
    if (levelScore <= 2200) return 2;
    return 3;
}

int GameUi::StarsOn() const {
    int n = 0;
    for (auto& s : imgStar) n += s->color == kGold ? 1 : 0;
    return n;
}

void GameUi::UpdateScore(int all, int add, int times, int levelScore) {
    txtHitTimes->text = util::Format("{0}连消{1}分", times, add);
    auto& tweens = Eng().tweens;
    std::weak_ptr<eng::ImageFill> bar = imgPro;
    float from = imgPro->fillAmount;
    tweens
        .Value(
            from, std::min(1.f, float(levelScore) / kBarFull), 1.0,
            [bar](float v) {
                if (auto b = bar.lock()) b->fillAmount = v;
            },
            imgPro)
        ->SetEase(eng::Ease::Linear)
        .SetVisualOnly()
        .SetTickRate(kCountSteps);
    if (all >= goalScore) txtGoalState->text = "目标达成";

    // The total grows, counts up from the old value over 1.5 s and settles back.
    if (scoreCount_) scoreCount_->Kill();
    txtAllSocres->scale = {1.2f, 1.2f};
    std::weak_ptr<eng::Label> label = txtAllSocres;
    scoreCount_ = tweens.Value(
        float(all - add), float(all), 1.5,
        [label](float v) {
            if (auto l = label.lock()) l->text = std::to_string(int(std::lround(v)));
        },
        txtAllSocres);
    // A count read as it runs need not change every frame: each new number is new text to lay
    // out and render.
    scoreCount_->SetEase(eng::Ease::Linear).SetVisualOnly().SetTickRate(kCountSteps).OnComplete([label, all] {
        if (auto l = label.lock()) {
            l->text = std::to_string(all);
            l->scale = {1, 1};
        }
    });

    // Below 700 every star goes off; above, the stars up to the score's step go on and the
    // others keep their state.
    int lit = StarsLit(levelScore);
    for (int i = 0; i < 3; ++i) {
        if (lit == 0)
            imgStar[i]->color = kStarOff;
        else if (i < lit)
            imgStar[i]->color = kGold;
    }
}

void GameUi::ShowEndGame(int reward, int residue) {
    residueTile = residue;
    txtReward->text = util::Format("奖励{0}", reward);
    txtResidue->text = util::Format("剩余{0}个方块", residue);
}

void GameUi::UpdateRewardScore(int to) {
    residueTile -= 1;
    txtReward->text = util::Format("奖励{0}", std::max(to, 0));
    txtResidue->text = util::Format("剩余{0}个方块", residueTile);
}

void GameUi::ShowWin(int score) {
    DC->ShowWin(score);
    txtReward->text.clear();
    txtResidue->text.clear();
    Eng().audio.Play("Win");
}

void GameUi::ShowFaild() {
    txtReward->text.clear();
    txtResidue->text.clear();
}

void GameUi::ShowPraise(int num) {
    praise->OnShow(num);
    Eng().audio.Play("More");
}

void GameUi::UpdateRed() {
    auto& info = player::MyGameInfo::instance();
    economy::UpdateNewWD();
    info.UpdateDayTasks();
    ShowHaveRed(info.HaveClickRed());
    const bool isNew = info.isNew() != 0;
    eng::Node* last = nullptr;
    for (auto& c : cButtons->Children())
        if (dynamic_cast<eng::Button*>(c.get())) {
            c->SetActive(isNew);
            last = c.get();
        }
    // Whole days since the first start, on the server clock.
    const auto days = static_cast<long long>(
        std::floor(net::GameClock2::GameClock().NowTime().TotalSecondsSince(info.FristDataTime()) / 86400.0));
    if (days > 13 && last) last->SetActive(false);
    // The hint is for new players, and only in their first week.
    newHint->Parent()->SetActive(isNew && days <= 6);
}

namespace {
PropBar* CurrentPropBar() {
    auto* scene = dynamic_cast<GameScene*>(ui::BaseScene::Current());
    return scene ? PropBar::Of(*scene) : nullptr;
}
}  // namespace

void GameUi::UpdateProp() {
    // The three prop counts live with the prop buttons.
    if (auto* bar = CurrentPropBar()) bar->UpdateProp();
    auto& info = player::MyGameInfo::instance();
    const bool ready = info.CanOpenStarBoxs() != 0;
    if (ready) {
        txtxXingxing->text = "点击打开";
        imgStarlightPro->fillAmount = 1;
    } else {
        int need = std::max(1, info.openStars);
        txtxXingxing->text = util::Format("{0}/{1}", info.StarBoxs(), need);
        imgStarlightPro->fillAmount = std::min(1.f, float(info.StarBoxs()) / float(need));
    }
    StarBoxReady(ready);
}

void GameUi::StarBoxReady(bool ready) {
    if (ready == finger->ActiveSelf()) return;
    for (auto& t : starBoxLooks_) t->Kill();
    starBoxLooks_.clear();
    for (eng::Node* look :
         std::initializer_list<eng::Node*>{aniStarligthBox.get(), aniStarligthBox2.get(), finger.get()})
        look->SetActive(ready);
    if (!ready) return;
    auto& tweens = Eng().tweens;
    aniStarligthBox->rotation = 0;
    aniStarligthBox2->scale = {1, 1};
    finger->position = kFingerTip;
    // Slow looks: they need not redraw every frame.
    starBoxLooks_.push_back(tweens.Rotate(aniStarligthBox, 359, 4));
    starBoxLooks_.back()->SetEase(eng::Ease::Linear).SetLoops(-1).SetTickRate(20).SetVisualOnly();
    starBoxLooks_.push_back(tweens.Scale(aniStarligthBox2, {1.15f, 1.15f}, 0.6));
    starBoxLooks_.back()
        ->SetEase(eng::Ease::OutQuad)
        .SetLoops(-1, eng::LoopType::Yoyo)
        .SetTickRate(20)
        .SetVisualOnly();
    starBoxLooks_.push_back(tweens.MoveLocal(finger, kFingerTip + eng::Vec2{8, -8}, 0.5));
    starBoxLooks_.back()
        ->SetEase(eng::Ease::OutQuad)
        .SetLoops(-1, eng::LoopType::Yoyo)
        .SetTickRate(20)
        .SetVisualOnly();
}

void GameUi::OnStarLightOpen() {
    auto& info = player::MyGameInfo::instance();
    auto* scene = ui::PuzzleMatchManager::instance().scene();
    if (info.CanOpenStarBoxs() == 0 || !scene) return;
    {
        platform::Database::WriteGroup opened(core::World::Current().Db());
        info.SetCanOpenStarBoxs(0);
        info.SetOpenStarBoxs(info.OpenStarBoxs() + 1);
        info.SetStarBoxs(0);
        info.SetUncollectedBox(1 + int(BoxType::starlight));
    }
    util::CrashPoint("propbox.open");
    scene->OpenPopup<PropBoxPopup>("Popups/PropBoxPopup", [](auto& box) { box.Open(BoxType::starlight); });
    UpdateProp();
    host::UmengDisMgr::Instance().CountOnPeoples("star_box_get");
}

void GameUi::OnChallengeOpen() {
    auto& info = player::MyGameInfo::instance();
    auto* scene = ui::PuzzleMatchManager::instance().scene();
    if (info.CanOpenChallengeBoxs() == 0 || !scene) return;
    {
        platform::Database::WriteGroup opened(core::World::Current().Db());
        info.SetCanOpenChallengeBoxs(0);
        info.SetOpenChallengeBoxs(info.OpenChallengeBoxs() + 1);
        info.SetUncollectedBox(1 + int(BoxType::challenge));
    }
    util::CrashPoint("propbox.open");
    scene->OpenPopup<PropBoxPopup>("Popups/PropBoxPopup", [](auto& box) { box.Open(BoxType::challenge); });
    host::UmengDisMgr::Instance().CountOnPeoples("tz_box_get", info.levelAndTurn);
}

// A box the player opened but whose props never landed (the game died with its dialog up) opens
// again, with the count of its own opening, and draws anew: its first draw was never paid.
void GameUi::ReopenUncollectedBox() {
    const int box = player::MyGameInfo::instance().UncollectedBox();
    auto* scene = ui::PuzzleMatchManager::instance().scene();
    if (box < 1 || box > 2 || !scene || scene->FindOpenPopup("Popups/PropBoxPopup")) return;
    scene->OpenPopup<PropBoxPopup>("Popups/PropBoxPopup",
                                   [box](auto& popup) { popup.Open(BoxType(box - 1)); });
}

void GameUi::CheckPopup() {
    auto& info = player::MyGameInfo::instance();
    UpdateProp();
    ShowHaveRed(info.HaveClickRed());
    ReopenUncollectedBox();
    btnXS->SetActive(!(info.IsActivity1Get() && info.IsActivity2Get()));
}

void GameUi::PublishFlyTargets(const eng::Node& space) const {
    auto& targets = FlyRed::SharedTargets();
    targets.endPos = space.InverseTransformPoint(end->WorldPosition());
    targets.pigPos = space.InverseTransformPoint(pig->WorldPosition());
    targets.redPos = space.InverseTransformPoint(red->WorldPosition());
}

void GameUi::MoveToBoom() {
    if (auto* bar = CurrentPropBar()) bar->MoveToBoom();
}
void GameUi::MoveToColor() {
    if (auto* bar = CurrentPropBar()) bar->MoveToColor();
}
void GameUi::MoveToReset() {
    if (auto* bar = CurrentPropBar()) bar->MoveToReset();
}

void GameUi::MoveToStar(int num) {
    if (num <= 0) return;
    auto& tweens = Eng().tweens;
    eng::Vec2 target = btnStarBox->WorldPosition();
    for (int i = 0; i < std::min(num, 3); ++i) {
        auto star = flyStars_[i];
        eng::Vec2 home = star->position;
        star->SetActive(true);
        star->scale = {1, 1};
        star->rotation = 0;
        tweens.Move(star, target, 0.75)->SetVisualOnly();
        tweens.Rotate(star, 359, 0.75)->SetVisualOnly();
        std::weak_ptr<eng::Sprite> weak = star;
        tweens.Scale(star, {0.2f, 0.2f}, 0.75)->SetVisualOnly().OnComplete([weak, home] {
            if (auto s = weak.lock()) {
                s->SetActive(false);
                s->position = home;
                s->scale = {1, 1};
                s->rotation = 0;
            }
        });
    }
    tweens.KillAll(starEffect_.get());
    starEffect_->position = {0, 400};
    starEffect_->scale = {1, 1};
    starEffect_->color.a = 0.6f;
    starEffect_->SetActive(true);
    tweens.Move(starEffect_, target, 0.75)->SetVisualOnly().OnComplete([weak = std::weak_ptr(starEffect_)] {
        auto effect = weak.lock();
        if (!effect) return;
        // At the box: one flare, then gone.
        auto& t = Eng().tweens;
        t.Scale(effect, {1.8f, 1.8f}, 0.4);
        t.Fade(effect, 0, 0.4)->OnComplete([weak] {
            if (auto e = weak.lock()) e->SetActive(false);
        });
    });
    UpdateProp();
}

void GameUi::ShowRedMove() {
    auto& info = player::MyGameInfo::instance();
    info.SetHaveClickRed(info.HaveClickRed() + 1);
    ShowHaveRed(info.HaveClickRed());
}

void GameUi::OnHaveRedClick() {
    auto& info = player::MyGameInfo::instance();
    auto& count = host::UmengDisMgr::Instance();
    std::string label = info.levelAndTurn + "_" + std::to_string(info.HaveClickRed());
    count.CountOnNumber("jd_hb_iconu", label);
    if (info.HaveClickRed() <= 0) return;
    count.CountOnNumber("jd_hb_show", label);
    auto* scene = ui::PuzzleMatchManager::instance().scene();
    if (!scene) return;
    scene->StartSequence(ClaimStoredRed(*scene), "stored envelope");
}

// One sequence of the scene the envelope opens on: leaving it ends the claim.
eng::Task GameUi::ClaimStoredRed(ui::BaseScene& scene) {
    auto self = std::static_pointer_cast<GameUi>(shared_from_this());
    const int reward = economy::RedWithdrawData::Instance().GetVideoReward();
    auto envelope = scene.OpenPopup<economy::OpenRedPopup4>("Popups/OpenRedPopup4", [reward](auto& red) {
        red.OnOpen(economy::RedType::storage, "jd_hb_video", reward);
    });
    if (!envelope) co_return;
    co_await envelope->Closed();
    if (!envelope->Opened()) co_return;  // still stored
    auto& gi = player::MyGameInfo::instance();
    {
        // One envelope leaves the store as its coins are credited: both land or neither.
        platform::Database::WriteGroup paid(core::World::Current().Db());
        gi.SetHaveClickRed(gi.HaveClickRed() - 1);
        scene.OpenPopup<economy::RedTwoPopup>("Popups/RedTwoPopup", [](auto& two) { two.OnOpen(); });
    }
    ShowHaveRed(gi.HaveClickRed());
    host::UmengDisMgr::Instance().CountOnPeoples(
        "jd_hb_get", gi.levelAndTurn + "_" + std::to_string(gi.HaveClickRed() + 1));
}

}  // namespace board
