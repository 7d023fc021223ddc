// Pieces the wallet's dialogs share (tier dialog, rules, success, records, cash, new-user
// ladder): the cream card with its red title bar and close button, in canvas units of the
// 1080 × 1920 reference, and the interstitial some of them show as they close.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Observable.h"
#include "ui/Palette.h"

namespace economy {

// The wallet's texts are in the game's ink; its own colours follow.
using ui::palette::kInk;
inline constexpr eng::Color kWalletOrange = eng::Color::Hex(0xf7a21b);
inline constexpr eng::Color kWalletGreen = eng::Color::Hex(0x2fb36a);
// The tier label of an unselected tier: RGB (231, 144, 34).
inline constexpr eng::Color kTierOffInk = eng::Color::Hex(0xe79022);

// The dialog's card (the node's size becomes `size`) with a title bar holding `title` and a
// close button "btnClose" in its top-right corner, which it answers.
std::shared_ptr<eng::Button> AddWalletCard(eng::Node& dialog, eng::Vec2 size, const std::string& title);

// Shows the interstitial `key` when the schedule allows it at the current Alllevel.
void ShowIntAdIfDue(const std::string& key);

// Keeps an open wallet dialog's balance true: a payout that lands while it is open (the awaken
// envelope on coming back, a claim opened over it) redraws it. Follows the coin or the cash
// balance from Follow() until the dialog goes.
class BalanceWatch {
  public:
    enum class Balance { coins, cash };
    BalanceWatch() = default;
    BalanceWatch(const BalanceWatch&) = delete;
    BalanceWatch& operator=(const BalanceWatch&) = delete;
    ~BalanceWatch();

    // `redraw` runs now and after every change of the balance.
    void Follow(Balance which, std::function<void()> redraw);

  private:
    Balance which_ = Balance::coins;
    eng::ListenerId id_ = 0;
    bool following_ = false;
};

}  // namespace economy
