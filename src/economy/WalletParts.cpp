#include "economy/WalletParts.h"

#include "economy/ClaimDialogParts.h"
#include "host/AdControl.h"
#include "player/MyGameInfo.h"
#include "ui/Palette.h"
#include "ui/PuzzleMatchManager.h"

namespace economy {

std::shared_ptr<eng::Button> AddWalletCard(eng::Node& dialog, eng::Vec2 size, const std::string& title) {
    AddTitledCard(dialog, size, title, {0.06f, kWalletOrange, ui::palette::kWarmRed, 120, 80, 56, 260});
    return AddCloseButton(dialog, "btnClose", {size.x * 0.5f - 70, size.y * 0.5f - 80});
}

void ShowIntAdIfDue(const std::string& key) {
    if (ui::PuzzleMatchManager::instance().HaveIntAd(key, player::MyGameInfo::instance().Alllevel()))
        host::AdControl::Instance().ShowIntAd(key);
}

}  // namespace economy
