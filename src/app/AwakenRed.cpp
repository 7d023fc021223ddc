// The awaken red envelope: offered when the player comes back to the game (the application
// manager's onComeBack), unless an envelope is already open or the player is still new. It
// spans the manager, the claim dialogs, the balance and the player record, so it lives here.
#include "core/World.h"
#include "economy/OpenRedPopup4.h"
#include "economy/RedTwoPopup.h"
#include "economy/RedWithdrawData.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "platform/Database.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "ui/PuzzleMatchManager.h"

namespace app {
namespace {

eng::Task AwakenRed(ui::BaseScene& scene) {
    const int reward = economy::RedWithdrawData::Instance().GetVideoReward();
    auto envelope = scene.OpenPopup<economy::OpenRedPopup4>("Popups/OpenRedPopup4", [reward](auto& red) {
        red.OnOpen(economy::RedType::awakan, "game_awaken_video", reward);
    });
    host::UmengDisMgr::Instance().CountOnNumber("awaken_hb_show");
    if (!envelope) co_return;
    co_await envelope->Closed();
    if (!envelope->Opened()) {
        player::MyGameInfo::instance().isVedioing = true;
        host::AdControl::Instance().ShowIntAd("game_awaken_int");
        ui::PuzzleMatchManager::instance().EndVedioingIn1s();
        co_return;
    }
    {
        // The result dialog's credit and the awaken reward's record land together.
        platform::Database::WriteGroup paid(core::World::Current().Db());
        scene.OpenPopup<economy::RedTwoPopup>("Popups/RedTwoPopup", [](auto& two) { two.OnOpen(); });
        auto& gi = player::MyGameInfo::instance();
        gi.SetGameRmb(gi.GameRmb() + float(reward));
    }
    host::UmengDisMgr::Instance().CountOnNumber("awaken_hb_get");
}

void OfferAwakenRed() {
    auto* s = ui::PuzzleMatchManager::instance().scene();
    auto& info = player::MyGameInfo::instance();
    if (!s || info.isOpenRed || info.isNew() != 0) return;
    host::AdControl::Instance().HideMessageAd();
    // The scene owns the claim: leaving it ends the flow with nothing more opened or paid.
    s->StartSequence(AwakenRed(*s), "awaken envelope");
}

}  // namespace

REDTILE_ON_CREATE(ui::PuzzleMatchManager,
                  [](ui::PuzzleMatchManager& manager) { manager.onComeBack.Add([] { OfferAwakenRed(); }); });

}  // namespace app
