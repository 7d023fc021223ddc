// Pieces the four red-envelope claim dialogs share: the drawn widgets they are built from
// (canvas units of the 1080 × 1920 reference, so they fit a portrait 540 × 960 screen), the
// withdrawal-progress rule of the opening and result dialogs, and the link to the classic level
// screen through which a dialog reaches the level score, the star flight and the red-envelope
// animations without knowing the board.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"

namespace ui {
class Popup;
}

namespace economy {

// ---- widgets ----
std::shared_ptr<eng::Sprite> AddPanel(eng::Node& parent, const std::string& name, eng::Vec2 pos,
                                      eng::Vec2 size, eng::Color color,
                                      eng::Shape shape = eng::Shape::RoundRect);
std::shared_ptr<eng::Label> AddLabel(eng::Node& parent, const std::string& name, const std::string& text,
                                     eng::Vec2 pos, float fontSize, eng::Color color = eng::Color::White(),
                                     float width = 0);
std::shared_ptr<eng::Button> AddButton(eng::Node& parent, const std::string& name, const std::string& caption,
                                       eng::Vec2 pos, eng::Vec2 size, eng::Color color);
// A round close button with a drawn cross.
std::shared_ptr<eng::Button> AddCloseButton(eng::Node& parent, const std::string& name, eng::Vec2 pos);
// How a titled card looks: its corner, its outline and title bar colours, the bar's height and
// how far its centre sits under the card's top edge, the title's size and the room it leaves at
// the ends of the bar (the bar is 40 units narrower than the card).
struct CardLook {
    float cornerRadius;
    eng::Color outline, bar;
    float barHeight, barDrop, titleSize, titleInset;
};
struct TitledCard {
    std::shared_ptr<eng::Sprite> bg, titleBar;
    std::shared_ptr<eng::Label> title;
};
// Sizes `dialog` to `size` and draws on it a cream card with a coloured outline and a title bar
// across its top, the title on it in bold white. Each family of dialogs has its look: the
// wallet's (WalletParts.h), the daily dialogs' and the level screen's own.
TitledCard AddTitledCard(eng::Node& dialog, eng::Vec2 size, const std::string& title, const CardLook& look);
// The big round "開" button of an envelope; `videoIcon` receives its small video badge, shown
// while opening needs a video.
std::shared_ptr<eng::Button> AddOpenButton(eng::Node& parent, eng::Vec2 pos, eng::Color face, eng::Color ink,
                                           std::shared_ptr<eng::Sprite>& videoIcon);

// ---- withdrawal progress ----
struct WithdrawProgress {
    float tier = 100;  // k: yuan of the first tier with withdrawals left today (100 when none)
    float yuan = 0;    // a: the coin balance in yuan
    float ratio = 0;   // p = a / k
    std::string title;
    std::string percent;
    std::string remain;
    bool ready = false;  // p >= 1
};
// The progress towards the first tier that can still be withdrawn today, for `coins` coins.
WithdrawProgress ProgressFor(int coins);
// The percentage text for a ratio, "{0}%" with ratio × 100 rounded to a whole number.
std::string PercentText(float ratio);

// ---- the classic level screen ----
// What a claim dialog asks of the classic level screen: the level score its stars come from,
// and the screen's own animations. The classic scene implements it, so the dialogs reach the
// board without knowing it; they ask only while that scene is in front.
class ClassicScreen {
  public:
    virtual int LevelScore() const = 0;
    // A level envelope closed unopened is set aside: the stored-envelope counter goes up.
    virtual void ShowRedMove() = 0;
    virtual void MoveToStar(int stars) = 0;
    virtual void RedAnim2() = 0;
    virtual void ShowPigAnim2() = 0;
    // Coin icons (id 1) or piggy-bank icons (any other id) fly to a point of the canvas's tree.
    virtual void ShowPos(int id, eng::Vec2 worldPos) = 0;
    // The win envelope's box buttons: open the star or challenge box while it is unlocked.
    virtual void OnStarLightOpen() = 0;
    virtual void OnChallengeOpen() = 0;

    // The classic level screen when it is the scene in front, else null.
    static ClassicScreen* InFront();

  protected:
    ~ClassicScreen() = default;
};

// The withdraw buttons' follow-up, "Popups/LittleWDPopup": whether it can open now (the game has
// it and a scene is in front), and opening it (false when it could not open).
bool CanOpenLittleWithdraw();
bool OpenLittleWithdraw();
// Shown when a withdraw button's follow-up cannot open: the dialog stays as it was.
inline constexpr const char* kWithdrawUnavailable = "提现暂未开放";

}  // namespace economy
