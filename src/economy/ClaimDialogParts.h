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
// The classic scene fills this in when it starts; a dialog is "on the classic level screen"
// exactly when the linked scene is the current scene.
struct ClassicScreenLink {
    std::weak_ptr<eng::Node> screen;
    std::function<int()> levelScore;
    std::function<void()> showRedMove;
    std::function<void(int)> moveToStar;
    std::function<void()> redAnim2;
    std::function<void()> showPigAnim2;
    // The level score the last level envelope's stars were drawn from, for envelopes opened
    // away from the classic screen.
    int lastSocre = 0;

    static ClassicScreenLink& Instance();
    // True when the classic scene is linked and in front.
    bool OnClassicScreen() const;
};

// Opens "Popups/LittleWDPopup" on the current scene when the game has it; until the wallet
// dialog exists the button logs that it is missing and opens nothing.
void OpenLittleWithdraw();

}  // namespace economy
