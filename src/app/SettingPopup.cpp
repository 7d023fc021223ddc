/*
 * Builds the settings dialog and ties it to the stored preferences, the audio, the player record
 * and the phone host. The constructor creates the children by name and Start looks them up by the
 * same names to fill and connect them, so a renamed child must change in both. A press on a switch
 * goes to ChangeVS or ChangeVM, which moves the slider and stores the result, while the slider's
 * own value event drives the audio. The user id and avatar may arrive late, so their callbacks
 * test a weak reference before they touch the popup.
 */
#include "app/SettingPopup.h"

#include <array>

#include "core/World.h"
#include "economy/ConfigMgr.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "host/AvatarDownload.h"
#include "host/WeChatContral.h"
#include "platform/PrefsStore.h"
#include "player/MyGameInfo.h"
#include "ui/AlertPopup.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"
#include "ui/PopupKit.h"
#include "ui/Transition.h"

namespace app {

REDTILE_PREFAB("Popups/SettingPopup", SettingPopup);

namespace {
constexpr const char* kSoundKey = "sound_enabled";
constexpr const char* kMusicKey = "music_enabled";
constexpr const char* kAboutText = "红包方块\n消除同色方块，过关领红包，\n金币攒够就能提现。";

// A slider shown as an on/off switch: a press on it flips it.
class SwitchSlider : public eng::Slider {
  public:
    explicit SwitchSlider(std::string name) : eng::Slider(std::move(name), {220, 64}) {
        SetRaycastTarget(true);
        // Without fractions the value can be compared with 1.f exactly, as the flips and the audio
        // listeners do.
        wholeNumbers = true;
    }
    eng::Event<> onPressed;
    void OnClick() override {
        // The press only reports itself and leaves the value alone. The popup's handler does the
        // flip, so changing the switch and storing it stay one step.
        if (interactable) onPressed.Invoke();
    }
};

// The three ways to play and the scene of each.
struct Mode {
    // Used twice: as the name the button is created under and as the name Start finds it by.
    const char* button;
    const char* caption;
    // Compared with the name of the current scene and also passed to the loader, so it must be the
    // exact scene name.
    const char* scene;
    eng::Color color;
};
constexpr std::array<Mode, 3> kModes{{
    {"btnClassic", "经典模式", "GameScene", eng::Color::Hex(0xf0743c)},
    {"btnSwap", "交换模式", "MJScene2", eng::Color::Hex(0x8a5ad6)},
    {"btnVersus", "对战模式", "GameScene2", eng::Color::Hex(0x2e9fb0)},
}};

using core::Eng;
}  // namespace

SettingPopup::SettingPopup() {
    AddDialogFrame(*this, {900, 1400}, "设置");
    const auto brown = ui::palette::kInk;

    auto head =
        Create<eng::Sprite>("imgHead", eng::Shape::Circle, eng::Vec2{150, 150}, eng::Color::Hex(0xffd26a));
    head->position = {-290, 450};
    head->outline = eng::Color::Hex(0xe8a23a);
    head->outlineWidth = 5;
    // A WeChat name and the user id with its A/B flag come from outside and may be of any
    // length: they shrink to stay inside the panel.
    for (auto* l :
         {AddLabel(*this, "txtName", "未登录", {60, 490}, 44, {480, 64}, brown).get(),
          AddLabel(*this, "txtNum", "", {60, 420}, 34, {480, 56}, eng::Color::Hex(0x8a6a4a)).get()}) {
        l->align = eng::TextAlign::Left;
        l->shrinkToFit = true;
    }

    AddLabel(*this, "txtLevel", "LV:0", {-290, 290}, 40, {160, 60}, brown);
    auto bar = Create<eng::ImageFill>("imgLevel", eng::Vec2{460, 36});
    bar->position = {60, 290};
    // The bar stays empty until a level row arrives through the subscription made in Start.
    bar->fillAmount = 0;

    AddLabel(*this, "txtSound", "音效", {-250, 130}, 46, {240, 70}, brown);
    auto s = Create<SwitchSlider>("sliderSound");
    s->position = {160, 130};
    AddLabel(*this, "txtMusic", "音乐", {-250, -10}, 46, {240, 70}, brown);
    auto m = Create<SwitchSlider>("sliderMusic");
    m->position = {160, -10};

    // The ways to play: the one in front is named and its button is greyed.
    AddLabel(*this, "txtMode", "", {0, -130}, 42, {760, 64}, brown);
    // The centres fall at x = -270, 0 and 270. With buttons 240 wide that leaves gaps of 30, so a
    // fourth mode needs a new layout.
    for (size_t i = 0; i < kModes.size(); ++i)
        AddButton(*this, kModes[i].button, kModes[i].caption, {-270.f + 270.f * float(i), -230}, {240, 100},
                  kModes[i].color);

    AddButton(*this, "btnHelp", "帮助", {-190, -390}, {300, 110}, eng::Color::Hex(0x3aa65a));
    AddButton(*this, "btnAbout", "关于", {190, -390}, {300, 110}, eng::Color::Hex(0x3a7ac6));
    AddButton(*this, "btnClose", "关闭", {0, -565}, {360, 120});

    // Wake: the A/B flag at once, the user id in front of it when the host answers.
    auto flag = player::MyGameInfo::instance().ABFlag();
    // The flag is copied into the callback, so the late answer can rebuild the whole text: id
    // "123" with flag "B" reads "123B".
    FindAs<eng::Label>("txtNum")->text = flag;
    host::AdControl::Instance().GetAndroidID(
        [this, flag, alive = std::weak_ptr<bool>(alive_)](const std::string& id) {
            // Must come before any use of `this`, which dangles once the popup is destroyed.
            if (alive.expired()) return;
            FindAs<eng::Label>("txtNum")->text = id + flag;
        });
}

// A popup destroyed before Start has no listener and skips all this. The World and the manager may
// be gone already at shutdown, so both are asked for before the unsubscribe; left subscribed, the
// listener would call into a dead popup.
SettingPopup::~SettingPopup() {
    if (levelListener_ && core::World::HasCurrent())
        if (auto* c = core::World::Current().Find<economy::ConfigMgr>())
            c->UserLevelUpdate.Unsubscribe(levelListener_);
}

void SettingPopup::Start() {
    auto& prefs = core::World::Current().Prefs();
    auto* sound = FindAs<SwitchSlider>("sliderSound");
    auto* music = FindAs<SwitchSlider>("sliderMusic");
    // For a player who never touched the switches the fallbacks are sound off (0) and music on
    // (1). The values are set before the listeners are added, so opening the popup does not itself
    // switch the audio.
    sound->SetValue(float(prefs.GetInt(kSoundKey, 0)));
    music->SetValue(float(prefs.GetInt(kMusicKey, 1)));
    // Whoever moves a slider switches the sound on exactly when it reads 1.
    sound->onValueChanged.Add([](float v) { Eng().audio.SetSoundOn(v == 1.f); });
    music->onValueChanged.Add([](float v) { Eng().audio.SetMusicOn(v == 1.f); });
    sound->onPressed.Add([this] { ChangeVS(); });
    music->onPressed.Add([this] { ChangeVM(); });

    auto& wx = host::WeChatContral::Instance();
    // With no name known the label keeps the text for a player who is not logged in.
    if (!wx.UserName.Get().empty()) FindAs<eng::Label>("txtName")->text = wx.UserName.Get();
    ShowAvatar();

    auto& config = economy::ConfigMgr::Instance();
    levelListener_ = config.UserLevelUpdate.Subscribe([this](const economy::UserLevelConfig& row) {
        auto& info = player::MyGameInfo::instance();
        // The label shows one less than the level of the row and never goes below zero: row level
        // 5 reads LV:4, row level 0 reads LV:0.
        FindAs<eng::Label>("txtLevel")->text = "LV:" + std::to_string(std::max(0, row.level - 1));
        // Both kinds of experience count towards the same bar: 30 and 20 against a row of 200 fill
        // a quarter. A row without a positive requirement gives an empty bar instead of a division
        // by zero, and a surplus stops at full.
        float exp = float(info.VideoExp() + info.LevelExp());
        FindAs<eng::ImageFill>("imgLevel")->fillAmount =
            row.exp > 0 ? std::clamp(exp / float(row.exp), 0.f, 1.f) : 0.f;
    });

    FindAs<eng::Button>("btnHelp")->onClick.Add([] {
        if (auto* scene = ui::BaseScene::Current()) scene->OpenPopup("Popups/HelpPopup", nullptr, false);
    });
    FindAs<eng::Button>("btnAbout")->onClick.Add([] {
        if (auto* scene = ui::BaseScene::Current())
            scene->OpenPopup(
                "Popups/AlertPopup",
                [](ui::Popup& p) { static_cast<ui::AlertPopup&>(p).SetAlert("关于", kAboutText); }, false);
    });
    FindAs<eng::Button>("btnClose")->onClick.Add([this] { Close(); });

    auto* scene = ui::BaseScene::Current();
    // Without a scene the name is empty and matches no mode, so all the mode buttons stay usable.
    const std::string current = scene ? scene->name : std::string();
    for (const Mode& mode : kModes) {
        auto* button = FindAs<eng::Button>(mode.button);
        if (current == mode.scene) {
            button->interactable = false;
            FindAs<eng::Label>("txtMode")->text = std::string("当前：") + mode.caption;
        }
        // Capturing `mode` by reference is fine because it names an element of the static table,
        // which outlives both the loop and the popup.
        button->onClick.Add([this, &mode] { ChangeMode(mode.scene); });
    }
    ui::Popup::Start();
}

// Uses the picture already held when it is a downloaded one or when there is no address to load
// from; otherwise it starts a download and returns with the drawn head still in place.
void SettingPopup::ShowAvatar() {
    auto& wx = host::WeChatContral::Instance();
    auto* head = FindAs<eng::Sprite>("imgHead");
    // The renderer draws pictures by resource path only, so a downloaded avatar keeps the drawn
    // head; a resource picture ("Game/tx") is drawn when the assets have it.
    auto show = [head](const host::Picture& p) {
        if (p.Downloaded()) return;
        head->picture = p.resource;
        // The drawn head's tint and ring would otherwise colour and frame the picture.
        head->color = eng::Color::White();
        head->outline = eng::Color::Clear();
    };
    if (wx.UserUrl_sprite.Get().Downloaded() || wx.UserUrl.Get().empty()) {
        show(wx.UserUrl_sprite.Get());
        return;
    }
    host::DownloadAvatar(wx.UserUrl.Get(),
                         [show, alive = std::weak_ptr<bool>(alive_)](std::optional<host::Picture> picture,
                                                                     const std::string& error) {
                             if (!picture) {
                                 eng::log::Warn("头像下载失败: {}", error);
                                 return;
                             }
                             eng::log::Info("加载头像成功");
                             // Stored even if the popup has closed, because the picture belongs to
                             // the shared login object and a later opening can then use it without
                             // another download.
                             host::WeChatContral::Instance().UserUrl_sprite = *picture;
                             if (!alive.expired()) show(*picture);
                         });
}

void SettingPopup::ChangeMode(const std::string& scene) {
    // The popup goes with the scene it was opened on.
    Close();
    ui::Transition::LoadLevel(scene);
}

// Does not call the audio itself: SetValue moves the slider and the listener added in Start
// follows the new value. What is stored is read back from the slider, so the preference matches
// what is shown.
void SettingPopup::ChangeVS() {
    auto* s = FindAs<SwitchSlider>("sliderSound");
    s->SetValue(s->Value() == 1.f ? 0.f : 1.f);
    core::World::Current().Prefs().SetInt(kSoundKey, int(s->Value()));
}

void SettingPopup::ChangeVM() {
    // Any value other than exactly 1 counts as off and flips to on.
    auto* m = FindAs<SwitchSlider>("sliderMusic");
    m->SetValue(m->Value() == 1.f ? 0.f : 1.f);
    core::World::Current().Prefs().SetInt(kMusicKey, int(m->Value()));
}

}  // namespace app
