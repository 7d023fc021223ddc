/*
 * Plays the host's side of the tuning exchange: answers are injected with Answer and the calls
 * made to the host are read back with CallsOf. The first test follows one video through two
 * chained figure requests, and the second raises the cash envelope count step by step to see which
 * steps are reported.
 */
#include <gtest/gtest.h>

#include "economy/ConfigMgr.h"
#include "host/AndroidHelper.h"
#include "player/MyGameInfo.h"
#include "support/HostWorld.h"

using economy::ConfigMgr;
using testing_support::HostWorld;

TEST(HostTuning, TheSecondFigureRequestWaitsForTheFirstAnswer) {
    HostWorld w;
    auto& config = ConfigMgr::Instance();
    auto& info = player::MyGameInfo::instance();
    // The reported 150 falls inside the interval 100,200, which is why this record supplies the
    // coefficient and the maximum.
    config.SetServerConfig(economy::ServerConfig::ListFromJson(nlohmann::json::parse(
        R"([{"id":"a","ecpmInterval":"100,200","coefficientValue":1.4,"maxValue":600,"minValue":1}])")));
    w.Host().ClearCalls();

    // The host reports a completed video worth 150: its record applies before any answer.
    w.Answer(host::AndroidHelper::kName, "AdCompleteCallback", "150");
    EXPECT_EQ(config.coefficientValue, 1.4f);
    EXPECT_EQ(config.maxValue, 600);
    EXPECT_EQ(info.VideoExp(), 50);
    EXPECT_EQ(w.Host().CallsOf("GetDynamicInfo").size(), 1u);
    EXPECT_TRUE(w.Host().CallsOf("GetDynamicInfo2").empty()) << "one answer slot: the second waits";

    w.Answer(host::AndroidHelper::kName, "DynamicInfoCallback", "180:20:12:1");
    EXPECT_EQ(config.ecpm, 180.f);
    EXPECT_EQ(info.AllVideo(), 12);
    EXPECT_EQ(info.TodayVideo(), 1);
    EXPECT_EQ(w.Host().CallsOf("GetDynamicInfo2").size(), 1u);

    // Both answers arrive under the same callback name, so the second request goes out only after
    // the first is answered.
    w.Answer(host::AndroidHelper::kName, "DynamicInfoCallback", "170:5:3");
    EXPECT_EQ(config.dayEcpm, 170.f);
    EXPECT_EQ(info.TodayVideo(), 3);
    EXPECT_EQ(config.ecpm, 180.f) << "the daily answer leaves the total figures alone";
}

TEST(HostTuning, CashMilestonesAreReportedToTheHost) {
    HostWorld w;
    auto& info = player::MyGameInfo::instance();
    std::vector<int> reported;
    for (int n = 1; n <= 11; ++n) {
        w.Host().ClearCalls();
        info.SetAllCashRed(n);
        for (auto& call : w.Host().CallsOf("submitEvent1To5")) {
            ASSERT_EQ(call.args.size(), 1u);
            // Packs the count and the milestone into one number: 62 means milestone 2 was sent at
            // the 6th envelope.
            reported.push_back(n * 10 + std::get<int32_t>(call.args[0]));
        }
    }
    // At the 1st, 6th and 10th cash red envelope: milestones 1, 2 and 3.
    EXPECT_EQ(reported, (std::vector<int>{11, 62, 103}));
    EXPECT_EQ(info.TodayCashRed(), 11);
}
