/*
 * Plays through login, withdrawal, history and avatar, with the host scripted or absent. On a
 * device every request waits for a named callback, and the stored handler gives the answer its
 * meaning: the same completion callback carries a login, a history list or a withdrawal. A
 * successful login sets the user's fields, writes the user record and asks for the history. The
 * avatar follows its address: it is downloaded over real HTTP from a server process, and its bytes
 * are stored beside the record for the next start.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "host/Base64.h"
#include "host/WeChatContral.h"
#include "host/Wechat.h"
#include "net/HttpRequester.h"
#include "platform/RecordStore.h"
#include "player/MyGameInfo.h"
#include "support/HostWorld.h"
#include "support/NetWait.h"
#include "support/ServerProcess.h"
#include "ui/BaseScene.h"

using testing_support::HostWorld;
using testing_support::TestWorld;

namespace {
// The receiver name under which the host addresses its login, withdrawal and history answers.
constexpr const char* kHelps = "WeChat_AndroidHelps";

// Records the events of a history replay. The handlers capture this object's address, so it must
// stay in place and alive for as long as the events can fire.
struct Replay {
    int clears = 0;
    std::vector<std::string> keys;
    std::vector<float> fees;
    void Attach(host::WeChatContral& wx) {
        wx.OnClear.Add([this] { ++clears; });
        wx.OnAddWithdraw.Add([this](const std::string& k, const std::string&, float fee, int) {
            keys.push_back(k);
            fees.push_back(fee);
        });
    }
};
}  // namespace

TEST(WeChat, WithdrawalWhileLoggedOutLogsInAndReportsNothingHappened) {
    HostWorld w;
    auto scene = std::make_shared<ui::BaseScene>("Test");
    w.Engine().SetScene(scene);
    // SetScene only queues the change; it has to be applied before the controller can show its
    // message on the scene.
    w.Engine().ApplyPendingChanges();
    auto& wx = host::WeChatContral::Instance();
    std::vector<std::string> answers;
    // Logged out, the request turns into a login. The caller still gets exactly one answer from
    // it, the empty text that stands for no withdrawal.
    wx.Withdraw("tx_0.3", [&](const std::string& t) { answers.push_back(t); });
    EXPECT_TRUE(player::MyGameInfo::instance().isVedioing);
    EXPECT_EQ(w.Host().CallsOf("wxLogin").size(), 1u);
    EXPECT_TRUE(w.Host().CallsOf("wxTixian").empty()) << "the withdrawal itself is not sent";

    w.Answer(kHelps, "OnFaildCallback", "cancelled");
    EXPECT_EQ(answers, (std::vector<std::string>{""}));
    EXPECT_EQ(scene->TakeShownTexts(), (std::vector<std::string>{"登陆失败"}));
    EXPECT_FALSE(wx.mWexinIsLogin.Get());
    // Just past the 2 s, so the delayed reset of the flag has run.
    w.Advance(2.1);
    EXPECT_FALSE(player::MyGameInfo::instance().isVedioing) << "cleared 2 s later";

    // Logged in now: the withdrawal goes out, and a refusal passes the host's text on.
    wx.Login({});
    // The answer is name, picture address and user id separated by '#'. The trailing '#' makes the
    // third field present but empty.
    w.Answer(kHelps, "OnCompleteCallback", "小明#http://example.invalid/a.png#");
    EXPECT_TRUE(wx.mWexinIsLogin.Get());
    EXPECT_EQ(wx.UserName.Get(), "小明");
    EXPECT_EQ(wx.userId, "") << "an empty third field stores the empty user id";
    EXPECT_EQ((*w.Records().Load(host::WeChatContral::kUserRecord))["userId"], "");
    EXPECT_EQ(w.Host().CallsOf("wxTixianHistory").size(), 1u) << "the history follows a login";
    wx.Withdraw("tx_0.3", [&](const std::string& t) { answers.push_back(t); });
    ASSERT_EQ(w.Host().CallsOf("wxTixian").size(), 1u);
    EXPECT_EQ(host::DescribeArgs(w.Host().CallsOf("wxTixian")[0].args), R"(["tx_0.3"])");
    // Both answers go to the same request: the refusal hands on the host's text as it is, while
    // the completion is reported as "1" whatever the host wrote. The handler is not dropped after
    // the first answer.
    w.Answer(kHelps, "OnFaildCallback", "code:40012");
    w.Answer(kHelps, "OnCompleteCallback", "ok");
    EXPECT_EQ(answers, (std::vector<std::string>{"", "code:40012", "1"}));
}

TEST(WeChat, HistoryReplayStopsAtABadEntryAndSkipsClearForAnEmptyList) {
    HostWorld w;
    auto& wx = host::WeChatContral::Instance();
    Replay r;
    r.Attach(wx);
    int done = 0;
    wx.GetHistory([&] { ++done; });
    // With nothing to replay, the clear event is skipped too, so a listener keeps showing what it
    // had.
    w.Answer(kHelps, "OnCompleteCallback", R"({"data":[]})");
    EXPECT_EQ(r.clears, 0);
    EXPECT_EQ(done, 1) << "an empty list still calls back";

    wx.GetHistory([&] { ++done; });
    // A fee may be a number or a text holding one, so entries a and b are both passed on. Entry c
    // has no fee and ends the replay, which is why d is never reached. What was passed on before
    // the stop is not taken back.
    w.Answer(kHelps, "OnCompleteCallback",
             R"({"data":[{"waKey":"a","fee":0.3,"updatedAt":"t1","status":1},)"
             R"({"waKey":"b","fee":"0.5","updatedAt":"t2","status":2},)"
             R"({"waKey":"c","updatedAt":"t3","status":1},{"waKey":"d","fee":1,"status":1}]})");
    EXPECT_EQ(r.clears, 1);
    EXPECT_EQ(r.keys, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(r.fees[1], 0.5f);
    EXPECT_EQ(done, 1) << "the replay stopped at the entry without a fee: no callback";

    wx.GetHistory([&] { ++done; });
    // Too short, unreadable and failed answers all end quietly: the callback count stays at 1.
    w.Answer(kHelps, "OnCompleteCallback", "x");  // shorter than 2 characters
    w.Answer(kHelps, "OnCompleteCallback", "not json");
    w.Answer(kHelps, "OnFaildCallback", "offline");
    EXPECT_EQ(done, 1);
}

// Numbers the game cannot hold (found by fuzzing: a status past the range of an int, a fee
// past the range of a float, not-a-number) make the entry unusable, like a missing field.
TEST(WeChat, HistoryEntriesWithNumbersOutOfRangeAreUnusable) {
    // Numbers written as text are checked like plain ones. 4294967297 is 2^32 + 1 and would turn
    // into a harmless-looking 1 if cut to 32 bits; 1e39 fits a double but exceeds the largest
    // float, about 3.4e38.
    const char* bad[] = {
        R"({"waKey":"x","fee":1,"status":"011111111111111111111"})",
        R"({"waKey":"x","fee":1,"status":4294967297})",
        R"({"waKey":"x","fee":1,"status":-1e300})",
        R"({"waKey":"x","fee":"1e300","status":1})",
        R"({"waKey":"x","fee":1e39,"status":1})",
        R"({"waKey":"x","fee":"nan","status":1})",
        R"({"waKey":"x","fee":"-inf","status":1})",
        R"({"waKey":"x","fee":1,"status":"inf"})",
    };
    for (const char* entry : bad) {
        HostWorld w;
        auto& wx = host::WeChatContral::Instance();
        Replay r;
        r.Attach(wx);
        int done = 0;
        // OnHistory is fed directly, without a host request. The good entry in front proves that
        // the replay ran and stopped at the bad one, rather than refusing the whole list.
        wx.OnHistory(std::string(R"({"data":[{"waKey":"a","fee":0.3,"status":1},)") + entry + "]}",
                     [&] { ++done; });
        EXPECT_EQ(r.keys, (std::vector<std::string>{"a"})) << entry;
        EXPECT_EQ(done, 0) << entry;
    }
}

TEST(WeChat, OffDeviceLoginAndWithdrawalAndAvatarFromTheServer) {
    testing_support::ServerProcess server;
    ASSERT_TRUE(server.Running());
    auto o = testing_support::TestOptions();
    // The avatar comes from this server, so its address has to be in the settings before the world
    // is built.
    o.settings["server"] = server.Url();
    TestWorld w(o);
    auto& wx = host::WeChatContral::Instance();
    wx.mInit();
    EXPECT_EQ(wx.UserUrl_sprite.Get().resource, "Game/tx");
    bool loggedIn = false;
    wx.Login([&](bool ok) { loggedIn = ok; });
    // The download runs over a real connection and takes an unknown number of frames, so the world
    // is stepped until the picture is there.
    ASSERT_TRUE(testing_support::StepUntil(w, [&] { return wx.UserUrl_sprite.Get().Downloaded(); }));
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(wx.userId, "123456000");
    EXPECT_EQ(wx.UserUrl_sprite.Get().width, 96);
    std::string got = "unset";
    wx.Withdraw("tx_1", [&](const std::string& t) { got = t; });
    EXPECT_EQ(got, "1") << "off-device a withdrawal succeeds at once";

    // The picture's bytes are kept beside the record, not as text in it.
    auto rec = w.Records().Load(host::WeChatContral::kUserRecord);
    ASSERT_TRUE(rec);
    EXPECT_EQ((*rec)["userId"], "123456000");
    EXPECT_FALSE((*rec)["UrlSprite"].contains("data"));
    // The bytes are stored under the same id as the record but are loaded by a separate call.
    auto bytes = w.Records().LoadBytes(host::WeChatContral::kUserRecord);
    ASSERT_TRUE(bytes);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(bytes->substr(1, 3), "PNG");
    EXPECT_EQ(*bytes, wx.UserUrl_sprite.Get().encoded);
}

// The next start shows the stored picture without a download, from the bytes beside the record
// and from a record of an older version that carries the picture as base64 text.
TEST(WeChat, TheStoredPictureIsShownAtTheNextStartInEitherForm) {
    testing_support::ServerProcess server;
    ASSERT_TRUE(server.Running());
    // Declared outside the block so that the downloaded bytes outlive the first world.
    std::string png;
    {
        auto o = testing_support::TestOptions();
        o.settings["server"] = server.Url();
        TestWorld w(o);
        auto& wx = host::WeChatContral::Instance();
        wx.mInit();
        wx.Login({});
        ASSERT_TRUE(testing_support::StepUntil(w, [&] { return wx.UserUrl_sprite.Get().Downloaded(); }));
        png = wx.UserUrl_sprite.Get().encoded;
    }
    ASSERT_FALSE(png.empty());
    for (bool oldForm : {false, true}) {
        TestWorld w;
        auto& records = w.Records();
        // Both forms share this description of the picture; they differ only in where the bytes
        // are, in a "data" field or beside the record.
        nlohmann::json picture = {{"resource", "avatar.png"}, {"width", 96}, {"height", 96}};
        if (oldForm)
            picture["data"] = host::Base64Encode(png);
        else
            records.SaveBytes(host::WeChatContral::kUserRecord, png);
        // Written before mInit, which reads the stored login.
        records.Save(host::WeChatContral::kUserRecord,
                     {{"name", "小明"}, {"UrlSprite", picture}, {"userId", "7"}});
        auto& wx = host::WeChatContral::Instance();
        wx.mInit();
        EXPECT_EQ(wx.UserUrl_sprite.Get().width, 96)
            << (oldForm ? "base64 in the record" : "bytes beside it");
        // No frame is advanced after mInit, so the picture must already be complete when it
        // returns.
        EXPECT_EQ(wx.UserUrl_sprite.Get().encoded, png);
        EXPECT_EQ(wx.UserName.Get(), "小明");
    }
}

TEST(WeChat, AStoredLoginWithFieldsOfTheWrongTypeShowsTheDefaultsInsteadOfAbortingTheStart) {
    TestWorld w;
    // Each field is judged by itself: the number as name gives an empty name, the unusable picture
    // gives the default one, and the valid user id is still taken over.
    w.Records().Save(host::WeChatContral::kUserRecord,
                     {{"name", 5}, {"UrlSprite", {{"resource", 7}, {"data", false}}}, {"userId", "7"}});
    auto& wx = host::WeChatContral::Instance();
    wx.mInit();
    EXPECT_EQ(wx.UserName.Get(), "");
    EXPECT_EQ(wx.UserUrl_sprite.Get().resource, "Game/tx");
    EXPECT_EQ(wx.userId, "7");
}

TEST(WeChat, AvatarFromBadAddressesChangesNothing) {
    // The server is told to answer 404 for the avatar, so even its proper address fails.
    testing_support::ServerProcess server({"--status", "avatar=404"});
    ASSERT_TRUE(server.Running());
    TestWorld w;
    auto& wx = host::WeChatContral::Instance();
    wx.mInit();
    const std::string bad[] = {"file:///etc/hostname", server.Url() + "avatar.png",
                               server.Url() + "param/get?key=x", "ftp://127.0.0.1/a.png",
                               "https://127.0.0.1:1/a.png"};
    for (auto& url : bad) {
        // Assigning the address is what starts the download.
        wx.UserUrl = url;
        // Waits until no request is pending; an address refused before any request is sent passes
        // straight through.
        testing_support::StepUntil(w, [&] { return net::HttpRequester::Instance().Pending() == 0; });
        EXPECT_EQ(wx.UserUrl_sprite.Get().resource, "Game/tx") << url;
        // The record is not written for a failed picture, so the next start finds no half-filled
        // login.
        EXPECT_FALSE(w.Records().Has(host::WeChatContral::kUserRecord)) << url;
    }
}
