// The win's red envelope seen from the wallet: the result dialog credits its amount once, and
// its progress bar calls a balance that reaches the withdrawal tier exactly "可提现". Driven
// through the runner (win a level, open the envelope) and the dialog's public interface.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "economy/RedTwoPopup.h"
#include "economy/RedWithdrawData.h"
#include "support/LevelRunner.h"
#include "ui/BaseScene.h"

namespace {

using nlohmann::json;
using testing_support::ClearTwoHalves;
using testing_support::LevelRunner;

// Wins the started level 1 and opens its envelope (a new player's first: no video, 1888 coins); answers
// the state with the result dialog open.
json WinAndOpenTheEnvelope(LevelRunner& r) {
    ClearTwoHalves(r);
    r.Advance(1.0 + 1.5 + 4.0);  // the end, the win's 1.5 s, then longer than any close timer
    EXPECT_FALSE(LevelRunner::Popup(r.State(), "Popups/OpenRedPopup4").is_null());
    r.Run({{"cmd", "press"}, {"popup", "Popups/OpenRedPopup4"}, {"button", "btnOpen"}});
    return r.State();
}

int Coins(LevelRunner& r) {
    return r.Run({{"cmd", "wallet"}})["redIcon"];
}

}  // namespace

TEST(ClaimResult, TheResultDialogPaysOnceHoweverOftenItIsConfigured) {
    LevelRunner r;
    r.Run({{"cmd", "start"}});
    auto s = WinAndOpenTheEnvelope(r);
    auto two = LevelRunner::Popup(s, "Popups/RedTwoPopup");
    ASSERT_FALSE(two.is_null()) << s["popups"].dump();
    ASSERT_EQ(two["reward"], 1888);
    ASSERT_EQ(Coins(r), 1888);

    // A second configuration of the same dialog (a repeated open, a late callback) pays nothing.
    auto* scene = ui::BaseScene::Current();
    ASSERT_NE(scene, nullptr);
    auto* dialog = dynamic_cast<economy::RedTwoPopup*>(scene->FindOpenPopup("Popups/RedTwoPopup"));
    ASSERT_NE(dialog, nullptr);
    dialog->OnOpen("", "", {}, {});
    dialog->OnOpen("", "", {}, {});
    r.Advance(0.5);
    EXPECT_EQ(Coins(r), 1888);
    EXPECT_EQ(LevelRunner::Popup(r.State(), "Popups/RedTwoPopup")["reward"], 1888);

    r.Advance(1.0);
    r.Run({{"cmd", "press"}, {"popup", "Popups/RedTwoPopup"}, {"button", "btnClose"}});
    EXPECT_EQ(Coins(r), 1888) << "closing credits nothing more";
}

// The bar after the credit, with the balance one coin short of the first tier, on it, and one
// coin past it.
TEST(ClaimResult, ABalanceOnTheTierIsReadyToWithdraw) {
    struct Case {
        int offset;  // coins after the credit, relative to the tier
        bool ready;
        const char* title;
    };
    const Case cases[] = {
        {-1, false, nullptr},
        {0, true, "可提现"},
        {1, true, "可提现"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        LevelRunner r;
        r.Run({{"cmd", "start"}});
        // The first tier with withdrawals left today is the one the bar counts towards.
        int tierCoins = 0;
        const json wallet = r.Run({{"cmd", "wallet"}});
        for (auto& tier : wallet["todayWDs"])
            if (tier["times"].get<int>() > 0) {
                tierCoins = static_cast<int>(std::lround(tier["value"].get<double>() * 10000));
                break;
            }
        ASSERT_GT(tierCoins, 1888);
        economy::RedWithdrawData::Instance().UpdateRedIcon(tierCoins + c.offset - 1888);

        WinAndOpenTheEnvelope(r);
        r.Advance(0.5);  // the second bar shows the balance after the credit
        auto two = LevelRunner::Popup(r.State(), "Popups/RedTwoPopup");
        ASSERT_FALSE(two.is_null());
        ASSERT_EQ(two["reward"], 1888);
        ASSERT_EQ(Coins(r), tierCoins + c.offset);
        EXPECT_EQ(two["ready"], c.ready);
        if (c.ready) {
            EXPECT_EQ(two["title"], c.title);
            EXPECT_EQ(two["percent"], "100%");
            EXPECT_EQ(two["remain"], "可提现");
        } else {
            EXPECT_NE(two["title"], "可提现");
            EXPECT_EQ(two["remain"], "还差1金币可提现");
        }
    }
}
