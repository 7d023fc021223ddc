#include "features/LevelPickups.h"

#include <algorithm>

#include "features/BubbleRed.h"
#include "features/FlyBox.h"
#include "host/AdControl.h"
#include "player/MyGameInfo.h"
#include "ui/PuzzleMatchManager.h"

namespace features {

LevelPickups AddLevelPickups(eng::Node& canvas, eng::Rect band, int order) {
    LevelPickups p;
    p.root = canvas.Create<eng::Node>("Pickups");
    p.root->stretch = true;
    p.root->order = order;

    // The bubble drifts over the band, kept clear of the board's top row and the screen's sides.
    p.bubble = p.root->Add(std::make_shared<BubbleRed>());
    const float side = 30, gap = 20;
    p.bubble->areaTarget = {band.x + side, band.y + gap, band.w - 2 * side, band.h - gap};
    p.bubble->position = {band.x + band.w / 2, band.y + band.h / 2};
    p.bubble->Begin();

    // The box enters from just past the right edge at the band's middle height: on a phone's
    // screen its swings (±200) stay between the board and the top edge.
    const eng::Vec2 start{band.x + band.w + 80, band.y + band.h / 2};
    p.box = p.root->Add(std::make_shared<FlyBox>(start));
    p.box->StartFly();
    return p;
}

void PickupClaimClosed(const char* halfKey) {
    auto& info = player::MyGameInfo::instance();
    if (ui::PuzzleMatchManager::instance().HaveIntAd(halfKey, info.Alllevel()))
        host::AdControl::Instance().ShowIntAd(halfKey);
    info.SetisFirstRed(1);
}

}  // namespace features
