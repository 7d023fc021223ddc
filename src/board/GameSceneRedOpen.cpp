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
    auto firstRedDone = [] { player::MyGameInfo::instance().SetisFirstRed(1); };
    OpenPopup("Popups/OpenRedPopup4", [this, firstRedDone](ui::Popup& p) {
        auto* open = dynamic_cast<economy::OpenRedPopup4*>(&p);
        if (!open) return;
        open->OnOpen(
            economy::RedType::paopao, "xc_hb_video", 0,
            [this, firstRedDone] {
                OpenPopup("Popups/RedTwoPopup", [firstRedDone](ui::Popup& q) {
                    auto* result = dynamic_cast<economy::RedTwoPopup*>(&q);
                    if (!result) return;
                    host::UmengDisMgr::Instance().CountOnNumber("xc_hb_get", LevelAndTurn());
                    // No doubling for a bubble envelope: no placement and no doubling callback.
                    result->OnOpen("", "",
                                   [firstRedDone] {
                                       firstRedDone();
                                       auto& manager = ui::PuzzleMatchManager::instance();
                                       if (manager.HaveIntAd("xc_hb_half_int",
                                                             player::MyGameInfo::instance().Alllevel()))
                                           host::AdControl::Instance().ShowIntAd("xc_hb_half_int");
                                   },
                                   {});
                });
            },
            firstRedDone);
    });
}

void GameScene::ClickRedTile2() {
    // The cash envelope opens even over other dialogs.
    const auto row = economy::RedWithdrawData::Instance().GetRmbConfig();
    host::UmengDisMgr::Instance().CountOnNumber("cash_hb_show", LevelAndTurn());
    const float fm = row ? row->FM : 0.f;
    const float hb = row ? row->HB : 0.f;
    OpenPopup("Popups/BigOpenPopup", [this, fm, hb](ui::Popup& p) {
        auto* offer = dynamic_cast<economy::BigOpenPopup*>(&p);
        if (!offer) return;
        offer->OnShow(fm, [this, hb] {
            host::UmengDisMgr::Instance().CountOnNumber("cash_hb_get", LevelAndTurn());
            auto& info = player::MyGameInfo::instance();
            info.SetAllCashRed(info.AllCashRed() + 1);
            OpenPopup("Popups/BigRewardPopup", [hb](ui::Popup& q) {
                if (auto* reward = dynamic_cast<economy::BigRewardPopup*>(&q)) reward->OnShow(hb);
            });
        });
    });
}

}  // namespace board
