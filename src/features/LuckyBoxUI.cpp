/*
 * Builds the lucky box dialog and runs its two draws against the player's stored counts and
 * balances. The constructor lays out the nodes, Start connects the presses and fills the texts,
 * and UpdateUI rereads the stores after a payment. The one-draw opens a card and pays when that
 * card is pressed. The ten-draw goes in stages: a video, two totals fixed and split into lists,
 * cards that use up the lists as they turn over, and a claim that pays the totals. busy_ and
 * tenOpen_ keep a second ten-draw from starting before the first is claimed.
 */
#include "features/LuckyBoxUI.h"

#include <fmt/format.h>

#include <cmath>

#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "economy/ConfigMgr.h"
#include "economy/RedWithdrawData.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "features/FeatureDialog.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "net/GameClock2.h"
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

constexpr eng::Color kAccent = eng::Color::Hex(0xd8362b);
constexpr eng::Color kOrange = eng::Color::Hex(0xf7a21b);
constexpr float kPi = 3.14159265f;
constexpr const char* kNoDraws = "今日次数已用完，请明天再来";

// A count badge in a button's corner.
std::shared_ptr<eng::Label> AddBadge(eng::Button& button, const std::string& name) {
    auto dot = AddPanel(button, name + "Bg", {button.size.x / 2 - 20, button.size.y / 2 - 10}, {84, 54},
                        ui::palette::kGold);
    dot->cornerRadius = 0.5f;
    return AddLabel(*dot, name, "", {0, 0}, 32, kAccent, 80);
}

}  // namespace

// Only builds and places nodes: the count and balance labels stay blank and the bar empty until
// Start calls UpdateUI, and no button reacts before Start adds its handler.
LuckyBoxUI::LuckyBoxUI() {
    btnClose_ = AddFeatureFrame(*this, {1000, 1760}, "福袋抽奖", kAccent);

    // The two balances, each with the anchor its coins fly to.
    auto purse = AddPanel(*this, "purse", {0, 570}, {920, 200}, eng::Color::Hex(0xffe8cc));
    AddLabel(*purse, "txtGoldName", "红包币", {-230, 50}, 36, ui::palette::kInk, 400);
    txtGold_ = AddLabel(*purse, "txtGold", "", {-230, -20}, 60, kAccent, 400);
    txtGold_->bold = true;
    AddLabel(*purse, "txtRmbName", "福袋金", {230, 50}, 36, ui::palette::kInk, 400);
    txtRmb_ = AddLabel(*purse, "txtRmb", "", {230, -20}, 60, kAccent, 400);
    txtRmb_->bold = true;
    one_ = purse->Create<eng::Node>("one");
    one_->position = {-230, -20};
    two_ = purse->Create<eng::Node>("two");
    two_->position = {230, -20};

    imgPro_ = Create<eng::ImageFill>("imgPro", eng::Vec2{620, 36}, kOrange);
    imgPro_->position = {-110, 420};
    imgPro_->fillAmount = 0;
    imgPro_->background = eng::Color::Hex(0xf1dcc0);
    btnWD_ = AddButton(*this, "btnWD", "提现", {340, 420}, {200, 80}, kAccent);
    AddLabel(*this, "txtGoal", "福袋金满20元可提现", {0, 360}, 32, ui::palette::kInk, 800);
    // As laid out until the countdown writes it; it stays so once the 14 days are over.
    // The counts' yellow reads on red ribbons.
    AddPanel(*this, "timeBar", {0, 280}, {880, 76}, kAccent)->cornerRadius = 0.5f;
    txtTime_ = AddLabel(*this, "txtTime", "抽奖活动已结束", {0, 280}, 40, eng::Color::White(), 860);

    auto bag = AddPanel(*this, "bag", {0, -40}, {420, 500}, eng::Color::White());
    bag->picture = ui::pictures::kRedEnvelopes[7];

    btnLuckyOne_ = AddButton(*this, "btnLuckyOne", "免费抽", {-230, -460}, {400, 150}, kOrange);
    txtCommon_ = AddBadge(*btnLuckyOne_, "txtCommon");
    AddPanel(*this, "oneBar", {-230, -585}, {300, 60}, kAccent)->cornerRadius = 0.5f;
    txtCommonTime_ = AddLabel(*this, "txtCommonTime", "", {-230, -585}, 34, eng::Color::White(), 290);
    btnLuckyTen_ = AddButton(*this, "btnLuckyTen", "十连抽", {230, -460}, {400, 150}, kAccent);
    auto video = AddPanel(*btnLuckyTen_, "imgVideo", {-150, 0}, {56, 40}, eng::Color::White());
    AddPanel(*video, "play", {3, 0}, {18, 20}, kAccent, eng::Shape::Triangle)->rotation = -90;
    txtAdvanced_ = AddBadge(*btnLuckyTen_, "txtAdvanced");
    AddPanel(*this, "tenBar", {230, -585}, {300, 60}, kAccent)->cornerRadius = 0.5f;
    txtAdvancedTime_ = AddLabel(*this, "txtAdvancedTime", "", {230, -585}, 34, eng::Color::White(), 290);

    // The one-draw's card.
    common_ = AddPanel(*this, "common", {0, -50}, {720, 580}, eng::Color::Hex(0xfff4dc));
    common_->order = 30;
    common_->SetRaycastTarget(true);
    // common_ is held as a plain node, so the rounded corners and the outline need the cast to a
    // sprite.
    if (auto* s = dynamic_cast<eng::Sprite*>(common_.get())) {
        s->cornerRadius = 0.08f;
        s->outline = kOrange;
        s->outlineWidth = 8;
    }
    AddLabel(*common_, "txtTitle", "免费福袋", {0, 200}, 52, kAccent, 600)->bold = true;
    txtCommonAdd_ = AddLabel(*common_, "txtCommonAdd", "?", {0, 30}, 150, kAccent, 640);
    txtCommonAdd_->bold = true;
    btnOnGetOne_ = AddButton(*common_, "btnOnGetOne", "领取", {0, -180}, {360, 120}, kOrange);
    common_->SetActive(false);

    // The ten-draw's cards: coin, yuan, coin, ... on two lines of five.
    // It covers all but the title bar, so the close button stays in reach.
    advanced_ = AddPanel(*this, "advanced", {0, -75}, {960, 1570}, eng::Color::Hex(0xfff4dc));
    advanced_->order = 30;
    advanced_->SetRaycastTarget(true);
    if (auto* s = dynamic_cast<eng::Sprite*>(advanced_.get())) {
        s->cornerRadius = 0.05f;
        s->outline = kAccent;
        s->outlineWidth = 8;
    }
    AddLabel(*advanced_, "txtTitle", "十连抽", {0, 660}, 56, kAccent, 600)->bold = true;
    auto cards = advanced_->Create<eng::Node>("items");
    cards->position = {0, 280};
    // Five cards to a line, 176 apart, so x runs from -352 to 352. Even cards are orange and odd
    // ones red, and Reveal relies on the same parity: even shows coins, odd shows yuan.
    for (int i = 0; i < kCards; ++i) {
        auto card =
            AddPanel(*cards, "item" + std::to_string(i), {-352 + 176 * float(i % 5), i < 5 ? 160.f : -160.f},
                     {160, 280}, i % 2 ? kAccent : kOrange);
        card->outline = ui::palette::kGold;
        card->outlineWidth = 5;
        AddPanel(*card, "Image", {0, 40}, {90, 90}, eng::Color::White())->picture = ui::pictures::kCoin;
        // ShowGetAnim, Reveal and Describe look up "Text" by name, and the first two also "Image",
        // so a rename here has to be made there too.
        AddLabel(*card, "Text", "", {0, -70}, 40, eng::Color::White(), 150)->shrinkToFit = true;
        items_.push_back(card);
    }
    btnComplete_ = AddButton(*advanced_, "btnComplete", "全部翻开", {0, -260}, {360, 110}, kOrange);
    btnGet_ = AddButton(*advanced_, "btnGet", "领取", {0, -440}, {420, 130}, kAccent);
    advanced_->SetActive(false);
}

void LuckyBoxUI::Start() {
    btnClose_->onClick.Add([this] { OnClose(); });
    btnWD_->onClick.Add([this] { OnWD(); });
    btnLuckyOne_->onClick.Add([this] { OnOne(); });
    btnLuckyTen_->onClick.Add([this] { OnTen(); });
    btnGet_->onClick.Add([this] { OnGet(); });
    btnOnGetOne_->onClick.Add([this] { OnGetOne(); });
    btnComplete_->onClick.Add([this] { OnCom(); });
    UpdateUI();

    auto& info = player::MyGameInfo::instance();
    auto end = info.FristDataTime().AddDays(14);
    const int64_t ms = end.MillisecondsSince(net::GameClock2::GameClock().NowTime());
    // Parts of the span as a clock shows them, each with the span's sign.
    const int64_t days = ms / 86'400'000, hours = ms / 3'600'000 % 24;
    const int64_t minutes = ms / 60'000 % 60, seconds = ms / 1000 % 60;
    t = util::Format("{0}天{1}小时", days, hours);
    // Once the 14 days are over the label stays as laid out, even on a whole minute.
    if (ms >= 0) StartSequence(LuckyCountDown(int(minutes * 60 + seconds)), "countdown");
    Umeng().CountOnNumber("box_show");
    ui::Popup::Start();
}

// Copies the stored values to the labels and the bar and keeps nothing itself, so it has to run
// after each change to them.
void LuckyBoxUI::UpdateUI() {
    auto& info = player::MyGameInfo::instance();
    const int coins = economy::RedWithdrawData::Instance().redData.redIcon;
    // The whole-number division comes first and drops the last two digits, so the balance is never
    // rounded up: 12,345 coins become 123 and show as 1.23 yuan, and 99 coins show as zero.
    txtGold_->text = util::Format("{0}元", util::ToString(float(coins / 100) / 100.f, "f2"));
    txtRmb_->text = util::Format("{0}元", util::ToString(info.LuckyRmb(), "f2"));
    // A pot of 5 yuan fills a quarter of the bar; above 20 yuan the bar stays full.
    imgPro_->fillAmount = std::clamp(info.LuckyRmb() / kPotGoal, 0.f, 1.f);
    txtCommon_->text = util::Format("X{0}", info.LuckyOneTimes());
    txtCommonTime_->text = util::Format("今日剩余<color=#ffe351>{0}</color>次", info.LuckyOneTimes());
    txtAdvanced_->text = util::Format("X{0}", info.LuckyTenTimes());
    txtAdvancedTime_->text = util::Format("今日剩余<color=#ffe351>{0}</color>次", info.LuckyTenTimes());
}

// Writes the text first and then waits a second, so the label is filled at once: 184 shows as 3
// minutes 04 seconds. The text for 0 is still written, and it stays when the loop ends.
eng::Task LuckyBoxUI::LuckyCountDown(int time) {
    // The days and hours stay as computed at opening; only minutes and seconds run.
    while (time >= 0) {
        txtTime_->text =
            util::Format("抽奖时间剩余<color=#ffe351>{0}{1:D2}分{2:D2}秒</color>", t, time / 60, time % 60);
        time -= 1;
        co_await eng::Wait(1);
    }
}

// Only opens the card; the draw is paid and counted in OnGetOne. Clearing oneTaken_ arms the card
// for one payment, and the caption is reset because OnGetOne changed it after the last draw.
void LuckyBoxUI::OnOne() {
    if (player::MyGameInfo::instance().LuckyOneTimes() <= 0) {
        if (parentScene) parentScene->ShowText(kNoDraws);
        return;
    }
    oneTaken_ = false;
    txtCommonAdd_->text = "?";
    btnOnGetOne_->FindAs<eng::Label>("Text")->text = "领取";
    common_->SetActive(true);
}

void LuckyBoxUI::OnGetOne() {
    auto& info = player::MyGameInfo::instance();
    // The card pays once; its second press puts it away.
    if (oneTaken_ || info.LuckyOneTimes() <= 0) {
        common_->SetActive(false);
        return;
    }
    oneTaken_ = true;
    txtCommonAdd_->text = util::Format("{0}<size=88>元</size>", util::ToString(kOneDraw));
    {
        // The pot's gain and the used draw belong to one group, so that neither is stored without
        // the other. The inner block ends the group before UpdateUI reads the values back.
        platform::Database::WriteGroup together(core::World::Current().Db());
        info.SetLuckyRmb(info.LuckyRmb() + kOneDraw);
        info.SetLuckyOneTimes(info.LuckyOneTimes() - 1);
        util::CrashPoint("luckybox.credit");
    }
    btnOnGetOne_->FindAs<eng::Label>("Text")->text = "收下";
    UpdateUI();
    FlyTo(2, *two_);
    Umeng().CountOnNumber("box_one");
}

void LuckyBoxUI::OnTen() {
    OnTen2("dailybox_video");
}

// Starts a ten-draw under the given video key. The tenOpen_ test matters as much as busy_: a new
// draw would overwrite addGold and addRmb while the earlier amounts still wait to be claimed.
void LuckyBoxUI::OnTen2(std::string_view key) {
    if (busy_ || tenOpen_) return;
    if (player::MyGameInfo::instance().LuckyTenTimes() <= 0) {
        if (parentScene) parentScene->ShowText(kNoDraws);
        return;
    }
    // The key is copied into a string because the coroutine outlasts this call, and the view's
    // characters might not.
    StartSequence(TenAfterVideo(std::string(key)), "ten-draw");
}

// Dies with the dialog: a video answered after it closed draws nothing.
eng::Task LuckyBoxUI::TenAfterVideo(std::string key) {
    // Held in the coroutine's frame, so the dialog and its members still exist when the video's
    // answer resumes it.
    auto self = shared_from_this();
    busy_ = true;
    host::RewardedVideo video(key);
    auto result = co_await video;
    // Cleared before the result is looked at, so a video that was not completed leaves the button
    // ready for another try.
    busy_ = false;
    if (result != host::VideoResult::completed) co_return;
    auto& info = player::MyGameInfo::instance();
    advanced_->SetActive(true);
    tenOpen_ = true;
    // Both totals are fixed here, but OnGet is what pays them. The splits below only feed the
    // cards, and they must run before ShowGetAnim, since Reveal takes its amounts from those
    // lists.
    addGold = economy::RedWithdrawData::Instance().GetVideoReward();
    addRmb = economy::ConfigMgr::Instance().GetLuckyBoxRmb();
    info.SetTodayAdvancedBox(info.TodayAdvancedBox() + 1);
    SplitGold();
    SplitRmb();
    ShowGetAnim();
    Eng().audio.Play("10连抽翻牌子时牌子的音效");
    if (key == "levelbox_video") Umeng().CountOnNumber("levelbox_get", info.levelAndTurn);
}

// The last round divides by 1 and takes whatever is left, which makes the sum exact. 7 splits into
// 1, 1, 1, 2, 2; with less than 5 the first parts are zero, as 3 gives 0, 0, 1, 1, 1.
std::vector<int> LuckyBoxUI::SplitGold(int gold) {
    std::vector<int> parts;
    int sum = 0;
    for (int n = 5; n >= 1; --n) {
        parts.push_back((gold - sum) / n);
        sum += parts.back();
    }
    return parts;
}

// Largest first, because Reveal takes from the back: for 0.4 yuan the cards show 0.02, 0.06, 0.06,
// 0.1 and 0.16 in turn. The parts are unrounded floats for display; the pot is credited from
// addRmb, not from their sum.
std::vector<float> LuckyBoxUI::SplitRmb(float rmb) {
    return {rmb * 0.4f, rmb * 0.25f, rmb * 0.15f, rmb * 0.15f, rmb * 0.05f};
}

// Refills the list from addGold. Reveal empties it card by card, so each draw needs a fresh split.
void LuckyBoxUI::SplitGold() {
    goldList = SplitGold(addGold);
}

void LuckyBoxUI::SplitRmb() {
    rmbList = SplitRmb(addRmb);
}

// Turns all the cards face down again and sets them spinning. The claim button stays hidden until
// the last card is revealed or OnCom is pressed. Tweens of an earlier draw are killed first, so
// that none of them can finish later and reveal a card of this one.
void LuckyBoxUI::ShowGetAnim() {
    btnGet_->SetActive(false);
    for (auto& tw : tweens_)
        if (tw) tw->Kill();
    tweens_.assign(kCards, nullptr);
    revealed_.assign(kCards, false);
    for (int i = 0; i < int(items_.size()); ++i) {
        auto& card = items_[i];
        card->FindAs<eng::Label>("Text")->text.clear();
        card->Find("Image")->SetActive(false);
        card->scale = {1, 1};
        std::weak_ptr<eng::Node> weak = card;
        // A turn about the card's upright axis, seen from the front: its width follows the cosine.
        tweens_[i] = Eng().tweens.Value(
            0, 359, 0.5,
            [weak](float deg) {
                // The absolute value keeps the width from going negative past 90 degrees, and the
                // floor keeps a sliver visible edge-on: 60 degrees gives 0.5, 90 gives 0.04, 180
                // gives 1.
                if (auto c = weak.lock()) c->scale.x = std::max(0.04f, std::abs(std::cos(deg * kPi / 180)));
            },
            card);
        // Card 0 makes one turn and card 9 makes ten, so the cards open one after another in index
        // order, which is also the order in which Reveal hands out the amounts.
        tweens_[i]->SetEase(eng::Ease::Linear).SetLoops(i + 1).OnComplete([this, i] { Reveal(i); });
    }
}

// Opens one card and takes one amount from its list. The revealed_ mark lets the tween's end and
// OnCom both call it for the same card; without it the second call would use up an amount meant
// for a later card. Coins leave from the front and yuan from the back, so both kinds grow from
// card to card: 103 coins show 20, 20, 21, 21, 21 on cards 0, 2, 4, 6, 8.
void LuckyBoxUI::Reveal(int i) {
    if (i < 0 || i >= int(revealed_.size()) || revealed_[i]) return;
    revealed_[i] = true;
    auto& card = items_[i];
    // The turn ends at 359 degrees, a hair short of full width, so the scale is set exactly.
    card->scale = {1, 1};
    auto* text = card->FindAs<eng::Label>("Text");
    if (i % 2 == 1) {
        if (!rmbList.empty()) {
            // Seven significant digits, as a float reads: 0.4 × 15 % shows 0.06, not 0.060000002.
            text->text = fmt::format("{:.7g}元", rmbList.back());
            rmbList.pop_back();
        }
    } else if (!goldList.empty()) {
        text->text = util::Format("X{0}", goldList.front());
        goldList.erase(goldList.begin());
        card->Find("Image")->SetActive(true);
    }
    if (i == kCards - 1) btnGet_->SetActive(true);
}

// Finishes the turns at once, in rising index order so that each card gets the same amount as if
// it had run its course. The direct Reveal call does nothing for a card that is already open.
void LuckyBoxUI::OnCom() {
    btnGet_->SetActive(true);
    for (int i = 0; i < int(tweens_.size()); ++i) {
        if (tweens_[i] && tweens_[i]->IsActive()) tweens_[i]->Complete();
        Reveal(i);
    }
}

void LuckyBoxUI::OnGet() {
    if (!tenOpen_) return;  // a second press pays nothing
    // Cleared before paying, which also lets OnTen2 start the next draw. The payment uses the two
    // totals, so it does not depend on what is left in the lists.
    tenOpen_ = false;
    advanced_->SetActive(false);
    auto& info = player::MyGameInfo::instance();
    {
        // Both amounts, the day's draw and the draw counter land together or not at all.
        platform::Database::WriteGroup paid(core::World::Current().Db());
        info.SetLuckyRmb(info.LuckyRmb() + addRmb);
        economy::RedWithdrawData::Instance().UpdateRedIcon(addGold);
        info.SetLuckyTenTimes(info.LuckyTenTimes() - 1);
        info.SetAllLuckyTenTimes(info.AllLuckyTenTimes() + 1);
        util::CrashPoint("luckybox.credit");
    }
    UpdateUI();
    FlyTo(1, *one_);
    FlyTo(2, *two_);
    Umeng().CountOnNumber("box_ten");
}

// Sends coins to a balance: id 1 goes with the coin anchor and id 2 with the pot's. A null
// parentScene makes the cast null as well, so the first test also covers the canvas access after
// it. The target lies a sixteenth of the canvas height from the anchor, 120 for a canvas 1920
// high.
void LuckyBoxUI::FlyTo(int id, const eng::Node& anchor) {
    auto* screen = dynamic_cast<economy::ClassicScreen*>(parentScene);
    if (!screen || !parentScene->canvas) return;
    screen->ShowPos(id, anchor.TransformPoint({0, parentScene->canvas->size.y / 16}));
}

void LuckyBoxUI::OnWD() {
    if (parentScene) parentScene->ShowText("满20元可提现。");
}

void LuckyBoxUI::OnClose() {
    // Taken before Close(), so that the code after it works from this copy and not from the
    // member. The ad is asked for only once the dialog has been told to close.
    auto* scene = parentScene;
    Close();
    if (scene && ui::PuzzleMatchManager::instance().HaveIntAd("dailybox_half",
                                                              player::MyGameInfo::instance().Alllevel()))
        host::AdControl::Instance().ShowIntAd("dailybox_half");
}

// Reports the texts as shown rather than the stored values, so a card reads empty until it is
// revealed. claimShown also takes the parents into account: it is false while the ten-draw's panel
// is hidden, even if the button itself was left active.
nlohmann::json LuckyBoxUI::Describe() const {
    nlohmann::json cards = nlohmann::json::array();
    for (auto& c : items_) cards.push_back(c->FindAs<eng::Label>("Text")->text);
    return {{"gold", txtGold_->text},
            {"pot", txtRmb_->text},
            {"bar", imgPro_->fillAmount},
            {"time", txtTime_->text},
            {"one", txtCommonTime_->text},
            {"ten", txtAdvancedTime_->text},
            {"common", common_->ActiveSelf()},
            {"commonAdd", txtCommonAdd_->text},
            {"advanced", advanced_->ActiveSelf()},
            {"cards", cards},
            {"claimShown", btnGet_->ActiveInHierarchy()},
            {"addGold", addGold},
            {"addRmb", addRmb}};
}

REDTILE_PREFAB("Popups/LuckyBoxUI", LuckyBoxUI);

}  // namespace features
