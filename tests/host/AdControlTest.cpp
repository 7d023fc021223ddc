/*
 * Drives the ad calls from both ends: a test makes a request, reads what reached the scripted
 * host, and then plays the host's answer back by receiver and callback name. Answers carry no
 * request id, so they go to whichever callbacks were stored last, and several tests pin down who
 * owns a slot at a given moment. The video flag and the video experience in MyGameInfo are shared
 * state that requests and answers change. With a plain TestWorld there is no scripted host, and
 * requests are answered in place or not at all. The last test waits for a video from a coroutine
 * instead of passing callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/AdControl.h"
#include "player/MyGameInfo.h"
#include "support/HostWorld.h"

using testing_support::HostWorld;
using testing_support::TestWorld;

namespace {
std::string Placement(const host::HostCall& c) {
    return c.args.empty() ? std::string("<none>") : std::get<std::string>(c.args[0]);
}
}  // namespace

// The second request overwrites the stored completion of the first, so the first caller is never
// told, although both requests reached the host.
TEST(AdControl, OnlyTheLatestRewardedRequestHearsTheCompletion) {
    HostWorld w;
    auto& ad = host::AdControl::Instance();
    int first = 0, second = 0;
    ad.ShowRwAd("win_hb_video", [&] { ++first; });
    ad.ShowRwAd("", [&] { ++second; });
    auto calls = w.Host().CallsOf("showRwAd");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(Placement(calls[0]), "win_hb_video");
    EXPECT_TRUE(calls[1].args.empty()) << "an empty placement key is sent as no argument";
    EXPECT_TRUE(player::MyGameInfo::instance().isVedioing);

    // Taken after both requests and before the answer, so the 50 points can only come from the
    // completion.
    int expBefore = player::MyGameInfo::instance().VideoExp();
    w.Answer("AndroidHelper", "AdCompleteCallback", "35.5");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(player::MyGameInfo::instance().isVedioing);
    EXPECT_EQ(player::MyGameInfo::instance().VideoExp(), expBefore + 50);
    // Firing does not empty the slot: a repeated answer reaches the caller again.
    w.Answer("AndroidHelper", "AdCompleteCallback", "35.5");
    // A caller that must act once has to guard against this itself.
    EXPECT_EQ(second, 2);
}

TEST(AdControl, UserIdRequestEmptiesTheSharedFailSlot) {
    HostWorld w;
    auto& ad = host::AdControl::Instance();
    int intFail = 0, rwFail = 0;
    std::string id;
    // The last argument is the failure callback. ShowIntAd below stores its own in the same slot,
    // which cuts this one off even though the two requests are for different kinds of ad.
    ad.ShowRwAd(
        "revive_video", [] {}, {}, [&] { ++rwFail; });
    ad.ShowIntAd("win_hb_half", {}, [&] { ++intFail; });
    w.Answer("AndroidHelper", "AdErrorCallback");
    EXPECT_EQ(intFail, 1) << "the latest of the two requests owns the fail slot";
    EXPECT_EQ(rwFail, 0);

    ad.GetAndroidID([&](const std::string& t) { id = t; });
    // The same error is sent again: with the slot emptied, the count stays at 1 instead of going
    // to 2.
    w.Answer("AndroidHelper", "AdErrorCallback");
    EXPECT_EQ(intFail, 1) << "GetAndroidID emptied the fail slot";
    w.Answer("AndroidHelper", "IntAdExtraParamsCallback", "u-42");
    EXPECT_EQ(id, "u-42");
    // Callback names the game does not use, and unknown receivers, are accepted quietly.
    w.Answer("AndroidHelper", "AdSkipCallback", "x");
    w.Answer("SomeoneElse", "Whatever");
}

TEST(AdControl, InterstitialCloseClearsVedioingAndBannerSwapsWithMessageAd) {
    HostWorld w;
    auto& ad = host::AdControl::Instance();
    ad.ShowIntAd("tx_half");
    EXPECT_TRUE(player::MyGameInfo::instance().isVedioing);
    w.Answer("AndroidHelper", "AdIntCloseCallback");
    EXPECT_FALSE(player::MyGameInfo::instance().isVedioing);

    // Drops the interstitial's calls so that the list below starts with the banner and index 2 is
    // the message ad.
    w.Host().ClearCalls();
    ad.ShowBanner();
    ad.ShowMessageAd("hb1_msg", 0, 0);
    std::vector<std::string> methods;
    for (auto& c : w.Host().Calls()) methods.push_back(c.method);
    // Each request shows its own ad first and then hides the other kind, so the two calls give
    // four host methods in this order.
    EXPECT_EQ(methods,
              (std::vector<std::string>{"showBanner", "hideMessageAd", "showMessageAd", "hideBanner"}));
    EXPECT_EQ(host::DescribeArgs(w.Host().Calls()[2].args), R"(["hb1_msg",0,0])");
    ad.RYGameTime(60000);
    EXPECT_EQ(host::DescribeArgs(w.Host().CallsOf("ryGameTime")[0].args), "[60000]");
    // The printed text does not tell the integer's width, so the variant is asked directly that
    // the time is passed as 64 bits.
    EXPECT_TRUE(std::holds_alternative<int64_t>(w.Host().CallsOf("ryGameTime")[0].args[0]));
}

TEST(AdControl, OffDeviceAnswers) {
    auto o = testing_support::TestOptions();
    // Settings have to be in place before the world is built from them; this one comes back from
    // GetAppid below.
    o.settings["project-id"] = "20077";
    TestWorld w(o);
    auto& ad = host::AdControl::Instance();
    auto& info = player::MyGameInfo::instance();
    int done = 0;
    int exp = info.VideoExp();
    // Off-device the completion runs before ShowRwAd returns. The flag is set only after that, so
    // nothing clears it again, unlike on a device where the answer arrives later.
    ad.ShowRwAd("win_hb_video", [&] {
        ++done;
        EXPECT_FALSE(info.isVedioing) << "the completion runs inside ShowRwAd, before the flag is set";
    });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(info.VideoExp(), exp + 50);
    EXPECT_TRUE(info.isVedioing) << "set after the request, and it stays set";

    // Reset by hand, because the flag left over from the rewarded request would make the next
    // check pass by itself.
    info.isVedioing = false;
    ad.ShowIntAd("win_hb_half");
    EXPECT_TRUE(info.isVedioing);
    int ok = 0;
    ad.ShowIntAd("win_hb_half", [&] { ++ok; });
    EXPECT_EQ(ok, 1);

    // The id starts as a word no answer would give, so a callback that never ran can be told from
    // one that ran with an empty text.
    std::string dyn, dyn2, id = "unset";
    ad.GetAdIntDynamicParams([&](const std::string& t) { dyn = t; });
    ad.GetAdIntDynamicParams2([&](const std::string& t) { dyn2 = t; });
    ad.GetAndroidID([&](const std::string& t) { id = t; });
    w.Advance(1);
    EXPECT_EQ(dyn, "100:10:200:1");
    EXPECT_EQ(dyn2, "100:10:200:1");
    EXPECT_EQ(id, "unset") << "no answer off-device";
    EXPECT_EQ(ad.GetAppid(), "20077");
    EXPECT_EQ(ad.GetABFlag(), "B");
}

namespace {
// The log is a reference held in the suspended coroutine, so it must still exist when the answer
// arrives.
eng::Task WatchVideo(const char* placement, std::vector<std::string>& log) {
    host::RewardedVideo video(placement);
    auto result = co_await video;
    // Indexed by the result's numeric value, so the order of the names has to follow the enum: 0
    // completed, 1 closed, 2 failed.
    const char* names[] = {"completed", "closed", "failed"};
    log.push_back(std::string(placement) + " " + names[int(result)]);
}
}  // namespace

// A sequence awaits the video and hears how it ended: its first answer only (a completed video
// is also closed afterwards), and nothing once a later request has taken the host's answers.
TEST(AdControl, AnAwaitedVideoAnswersHowItEnded) {
    struct Case {
        const char* answer;
        const char* heard;
    } cases[] = {{"AdCompleteCallback", "a completed"},
                 {"AdCloseCallback", "a closed"},
                 {"AdErrorCallback", "a failed"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.answer);
        HostWorld w;
        eng::SequenceOwner owner;
        std::vector<std::string> log;
        owner.StartSequence(WatchVideo("a", log), "video");
        EXPECT_TRUE(log.empty()) << "waits for the host";
        w.Answer("AndroidHelper", c.answer, "10");
        // A second answer for the same video. The sequence has already ended, so the log must keep
        // its single line, also in the case where the first answer was a close as well.
        w.Answer("AndroidHelper", "AdCloseCallback", "");
        EXPECT_EQ(log, (std::vector<std::string>{c.heard}));
    }

    HostWorld w;
    // One owner for each sequence, so that both are in flight together and the one left waiting
    // can be counted separately.
    eng::SequenceOwner first, second;
    std::vector<std::string> log;
    first.StartSequence(WatchVideo("a", log), "first");
    second.StartSequence(WatchVideo("b", log), "second");
    w.Answer("AndroidHelper", "AdCompleteCallback", "10");
    EXPECT_EQ(log, (std::vector<std::string>{"b completed"}));
    // The first sequence stays suspended at its co_await; code after such a wait must not be
    // relied on to run.
    EXPECT_EQ(first.RunningCount(), 1u) << "the replaced request is never answered";
}
