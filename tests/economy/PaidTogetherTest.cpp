// A credit and the record that says it was paid are one store write (and a withdrawal, its
// coins, its place in the day's quota and its record): a game killed at any
// moment of a payout keeps both or neither, so a restart neither pays again (the first
// envelope's 1888 coins to a player who is still "new") nor loses what was paid. The kill is
// real: a child process plays the payout on a save file and dies at its n-th commit, for every
// n the payout makes; the parent then reads what the file holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/GameUi.h"
#include "economy/OpenRedPopup4.h"
#include "economy/RedTwoPopup.h"
#include "economy/RedWithdrawData.h"
#include "economy/WithdrawFeedback.h"
#include "features/DayTaskPopup.h"
#include "features/LottryPopup.h"
#include "features/LuckyBoxUI.h"
#include "platform/Database.h"
#include "platform/PrefsStore.h"
#include "platform/RecordStore.h"
#include "player/MyGameInfo.h"
#include "support/EconomyWorld.h"
#include "support/KillAtCommit.h"
#include "ui/BaseScene.h"
#include "ui/PuzzleMatchManager.h"

using namespace testing_support;

namespace {

struct Payout {
    const char* what;
    std::function<void()> before;                                     // the player's state before it
    std::function<void(ui::BaseScene&)> pay;                          // the payout, played to its end
    std::function<std::vector<bool>(platform::Database&)> paidMarks;  // each says "paid" on the file
};

int Coins(platform::Database& db) {
    auto rec = platform::RecordStore(db).Load("redDataKey");
    return rec ? (*rec)["redIcon"].get<int>() : 0;
}

void OpenTopEnvelope(ui::BaseScene& scene) {
    auto* envelope = scene.TopPopup<economy::OpenRedPopup4>();
    ASSERT_NE(envelope, nullptr);
    envelope->OnOpenPrss();  // its video completes at once off the device
    ASSERT_NE(scene.TopPopup<economy::RedTwoPopup>(), nullptr);
}

const Payout kPayouts[] = {
    {"the first envelope's result dialog", [] {},
     [](ui::BaseScene& scene) {
         scene.OpenPopup<economy::RedTwoPopup>("Popups/RedTwoPopup", [](auto& two) { two.OnOpen(); });
     },
     [](platform::Database& db) {
         return std::vector<bool>{Coins(db) == 1888, platform::PrefsStore(db).GetInt("isNew") == 1};
     }},
    {"the awaken envelope", [] {},
     [](ui::BaseScene&) {
         ui::PuzzleMatchManager::instance().onComeBack.Invoke();  // back in the game
         OpenTopEnvelope(*ui::PuzzleMatchManager::instance().scene());
     },
     [](platform::Database& db) {
         platform::PrefsStore prefs(db);
         return std::vector<bool>{Coins(db) == 1888, prefs.GetInt("isNew") == 1,
                                  prefs.GetFloat("RMB") == 1888.f};
     }},
    {"a stored envelope", [] { player::MyGameInfo::instance().SetHaveClickRed(1); },
     [](ui::BaseScene& scene) {
         auto hud = std::make_shared<board::GameUi>();
         scene.canvas->AddChild(hud);
         hud->Init();
         hud->OnHaveRedClick();
         OpenTopEnvelope(scene);
     },
     [](platform::Database& db) {
         platform::PrefsStore prefs(db);
         return std::vector<bool>{Coins(db) == 1888, prefs.GetInt("isNew") == 1,
                                  prefs.GetInt("HaveClickRed") == 0};
     }},
    {"a withdrawal booked from the server's answer",
     [] { economy::RedWithdrawData::Instance().UpdateRedIcon(3000); },
     [](ui::BaseScene&) {
         economy::WithdrawFeedback::Instance().Withdraw(0.3f, "wd0030_1",
                                                        [](const std::string& key, float rmb, int state) {
                                                            economy::RedWithdrawData::Instance().OnRedIconWD(
                                                                key, rmb, state);
                                                        },
                                                        {});  // off the device the service accepts at once
     },
     [](platform::Database& db) {
         auto day = platform::RecordStore(db).Load("redDayDataKey");
         auto red = platform::RecordStore(db).Load("redDataKey");
         return std::vector<bool>{Coins(db) == 0, (*day)["todayWDs"][0]["times"] == 1,
                                  (*red)["records"].size() == 1};
     }},
};

// The daily features compare against the server day that the start of a run takes.
void KnowToday() {
    player::MyGameInfo::instance().today = util::DateTime::FromCivil(2026, 5, 4, 12);
}

template <class T>
T& OpenFeature(ui::BaseScene& scene, const char* path) {
    auto popup = scene.OpenPopup<T>(path);
    EXPECT_NE(popup, nullptr) << path;
    return *popup;
}

const Payout kDailyPayouts[] = {
    {"a daily task", [] { KnowToday(), player::MyGameInfo::instance().SetTodaylevel(5); },
     [](ui::BaseScene& scene) {
         OpenFeature<features::DayTaskPopup>(scene, "Popups/DayTaskPopup").OnGet(1);
         OpenTopEnvelope(scene);
     },
     [](platform::Database& db) {
         platform::PrefsStore prefs(db);
         return std::vector<bool>{Coins(db) == 1888, prefs.GetInt("IsGetTodayTask1") == 1,
                                  prefs.GetInt("TodayHaveGetTasks") == 1};
     }},
    {"the daily sign-in", KnowToday,
     [](ui::BaseScene& scene) {
         OpenFeature<features::DayTaskPopup>(scene, "Popups/DayTaskPopup").OnSigin();
         OpenTopEnvelope(scene);
     },
     [](platform::Database& db) {
         platform::PrefsStore prefs(db);
         return std::vector<bool>{Coins(db) == 1888, prefs.GetInt("SiginTimes") == 1,
                                  prefs.GetInt("IsGetTodayTask0") == 1,
                                  !prefs.GetString("SiginDataTime").empty()};
     }},
    {"a lottery spin", [] {},
     [](ui::BaseScene& scene) { OpenFeature<features::LottryPopup>(scene, "Popups/LottryPopup").JieS(); },
     [](platform::Database& db) {
         platform::PrefsStore prefs(db);
         return std::vector<bool>{Coins(db) == 1888, prefs.GetInt("DayLotteryTime") == 1,
                                  prefs.GetInt("TodayLottery") == 1};
     }},
    {"a phone-fragment sign-in", KnowToday,
     [](ui::BaseScene& scene) { OpenFeature<features::LottryPopup>(scene, "Popups/LottryPopup").OnSigin(); },
     [](platform::Database& db) {
         platform::PrefsStore prefs(db);
         return std::vector<bool>{prefs.GetInt("HaveDebris") == 5, prefs.GetInt("PhoneSiginTime") == 1,
                                  !prefs.GetString("PhoneDataTime").empty()};
     }},
    {"a lucky-box ten-draw", [] {},
     [](ui::BaseScene& scene) {
         auto& box = OpenFeature<features::LuckyBoxUI>(scene, "Popups/LuckyBoxUI");
         box.OnTen();  // its video completes at once off the device
         box.OnGet();
     },
     [](platform::Database& db) {
         platform::PrefsStore prefs(db);
         return std::vector<bool>{Coins(db) > 0, prefs.GetFloat("LuckyRmb") > 0,
                                  prefs.GetInt("LuckyTenTimes", 5) == 4,
                                  prefs.GetInt("AllLuckyTenTimes", 1) == 2};
     }},
    {"a lucky-box one-draw", [] {},
     [](ui::BaseScene& scene) {
         auto& box = OpenFeature<features::LuckyBoxUI>(scene, "Popups/LuckyBoxUI");
         box.OnOne();
         box.OnGetOne();
     },
     [](platform::Database& db) {
         platform::PrefsStore prefs(db);
         return std::vector<bool>{prefs.GetFloat("LuckyRmb") > 0, prefs.GetInt("LuckyOneTimes", 3) == 2};
     }},
};

// Plays the payout in a world over `data` (dying at its killAt-th commit); answers the commits
// it made.
int Play(const Payout& p, const TempDir& data, int killAt = 0) {
    TestWorld w(EconomyOptions(nullptr, &data));
    SetServerNow(2026, 5, 4);
    auto scene = std::make_shared<ui::BaseScene>("GameScene");
    w.E().SetScene(scene);
    w.E().ApplyPendingChanges();
    ui::PuzzleMatchManager::instance().RegisterScene(*scene);
    economy::RedWithdrawData::Instance();
    p.before();
    return CountCommits(
        w.Db().Handle(), [&] { p.pay(*scene); }, killAt);
}

}  // namespace

TEST(PaidTogether, AKillAtAnyCommitOfAPayoutKeepsTheCreditAndItsRecordTogether) {
    std::vector<const Payout*> payouts;
    for (const auto& p : kPayouts) payouts.push_back(&p);
    for (const auto& p : kDailyPayouts) payouts.push_back(&p);
    for (const auto* payout : payouts) {
        const auto& p = *payout;
        SCOPED_TRACE(p.what);
        int commits = 0;
        {
            TempDir data;
            commits = Play(p, data);
            platform::Database db((data.Path() / "redtile.db").string());
            ASSERT_EQ(p.paidMarks(db), std::vector<bool>(p.paidMarks(db).size(), true))
                << "played whole, it pays";
        }
        for (int kill = 1; kill <= commits; ++kill) {
            SCOPED_TRACE("killed at commit " + std::to_string(kill) + " of " + std::to_string(commits));
            TempDir data;
            ASSERT_EQ(InChild([&] { Play(p, data, kill); }), kKilledAtCommit)
                << "the game must die at that commit";
            platform::Database db((data.Path() / "redtile.db").string());
            auto marks = p.paidMarks(db);
            for (size_t i = 1; i < marks.size(); ++i)
                EXPECT_EQ(marks[i], marks[0]) << "mark " << i << " disagrees with the credit";
        }
    }
}
