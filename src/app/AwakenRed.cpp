// The awaken red envelope: offered when the player comes back to the game (the application
// manager's onComeBack), unless an envelope is already open or the player is still new. It
// spans the manager, the claim dialogs, the balance and the player record, so it lives here.
#include "core/World.h"
#include "economy/OpenRedPopup4.h"
#include "economy/RedTwoPopup.h"
#include "economy/RedWithdrawData.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "ui/PuzzleMatchManager.h"

namespace app {
namespace {

void OfferAwakenRed() {
    auto& manager = ui::PuzzleMatchManager::instance();
    auto* s = manager.scene();
    auto& info = player::MyGameInfo::instance();
    if (!s || player::MyGameInfo::instance().isOpenRed || info.isNew() != 0) return;
    host::AdControl::Instance().HideMessageAd();
    int reward = economy::RedWithdrawData::Instance().GetVideoReward();
    s->OpenPopup("Popups/OpenRedPopup4", [reward](ui::Popup& p) {
        auto* red = dynamic_cast<economy::OpenRedPopup4*>(&p);
        if (!red) return;
        red->OnOpen(
            economy::RedType::awakan, "game_awaken_video", reward,
            [reward] {
                if (auto* sc = ui::PuzzleMatchManager::instance().scene()) {
                    sc->OpenPopup("Popups/RedTwoPopup", [](ui::Popup& two) {
                        if (auto* r = dynamic_cast<economy::RedTwoPopup*>(&two)) r->OnOpen("", "", {}, {});
                    });
                }
                auto& gi = player::MyGameInfo::instance();
                gi.SetGameRmb(gi.GameRmb() + float(reward));
                host::UmengDisMgr::Instance().CountOnNumber("awaken_hb_get");
            },
            [] {
                player::MyGameInfo::instance().isVedioing = true;
                host::AdControl::Instance().ShowIntAd("game_awaken_int");
                ui::PuzzleMatchManager::instance().EndVedioingIn1s();
            });
    });
    host::UmengDisMgr::Instance().CountOnNumber("awaken_hb_show");
}

}  // namespace

REDTILE_ON_CREATE(ui::PuzzleMatchManager,
                  [](ui::PuzzleMatchManager& manager) { manager.onComeBack.Add([] { OfferAwakenRed(); }); });

}  // namespace app
