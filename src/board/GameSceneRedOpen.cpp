// GameScene: what removing a marked tile opens. A bubble mark opens the bubble red envelope
// unless a dialog is already open; a cash mark opens the cash red envelope whatever is open.
#include "board/GameScene.h"
#include "core/World.h"
#include "economy/BigOpenPopup.h"
#include "economy/BigRewardPopup.h"
#include "economy/OpenRedPopup4.h"
#include "economy/RedTwoPopup.h"
#include "economy/RedWithdrawData.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "player/MyGameInfo.h"
#include "ui/PuzzleMatchManager.h"

namespace board {
namespace {
const std::string& LevelAndTurn() {
    return player::MyGameInfo::instance().levelAndTurn;
}
}  // namespace

// ---- opening the envelopes ---------------------------------------------------------------------

void GameScene::ClickRedTile() {
    // A bubble envelope released while any dialog (or the prop panel) is open is lost.
    if (!currentPopups.empty()) return;
    host::UmengDisMgr::Instance().CountOnNumber("xc_hb_show", LevelAndTurn());
    StartSequence(ClaimBubbleRed(), "bubble envelope");
}

eng::Task GameScene::ClaimBubbleRed() {
    auto envelope = OpenPopup<economy::OpenRedPopup4>(
        "Popups/OpenRedPopup4", [](auto& red) { red.OnOpen(economy::RedType::paopao, "xc_hb_video", 0); });
    if (!envelope) co_return;
    co_await envelope->Closed();
    if (!envelope->Opened()) {
        player::MyGameInfo::instance().SetisFirstRed(1);
        co_return;
    }
    auto result = OpenPopup<economy::RedTwoPopup>("Popups/RedTwoPopup", [](auto& two) {
        host::UmengDisMgr::Instance().CountOnNumber("xc_hb_get", LevelAndTurn());
        two.OnOpen();  // no doubling for a bubble envelope
    });
    if (result) co_await result->Closed();
    player::MyGameInfo::instance().SetisFirstRed(1);
    if (ui::PuzzleMatchManager::instance().HaveIntAd("xc_hb_half_int",
                                                     player::MyGameInfo::instance().Alllevel()))
        host::AdControl::Instance().ShowIntAd("xc_hb_half_int");
}

void GameScene::ClickRedTile2() {
    // The cash envelope opens even over other dialogs.
    const auto row = economy::RedWithdrawData::Instance().GetRmbConfig();
    host::UmengDisMgr::Instance().CountOnNumber("cash_hb_show", LevelAndTurn());
    StartSequence(ClaimCashRed(row ? row->FM : 0.f, row ? row->HB : 0.f), "cash envelope");
}

eng::Task GameScene::ClaimCashRed(float fm, float hb) {
    auto offer = OpenPopup<economy::BigOpenPopup>("Popups/BigOpenPopup", [fm](auto& p) { p.OnShow(fm); });
    if (!offer) co_return;
    co_await offer->Closed();
    if (!offer->Opened()) co_return;
    host::UmengDisMgr::Instance().CountOnNumber("cash_hb_get", LevelAndTurn());
    auto& info = player::MyGameInfo::instance();
    info.SetAllCashRed(info.AllCashRed() + 1);
    // The yuan are credited when this dialog closes, by the dialog.
    OpenPopup<economy::BigRewardPopup>("Popups/BigRewardPopup", [hb](auto& reward) { reward.OnShow(hb); });
}

}  // namespace board
