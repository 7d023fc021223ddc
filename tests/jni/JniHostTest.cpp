// The game inside a Java host: a desktop JVM plays the phone's host application (the simulated
// Java host answers as the game's off-device simulation does) and the game's bridges talk to
// it through JniHost, as they would on Android.
#include <gtest/gtest.h>

#include <string>

#include "host/AdControl.h"
#include "host/HostActivity.h"
#include "host/WeChatContral.h"
#include "host/jni/JniHost.h"
#include "jni/DesktopJvm.h"
#include "player/MyGameInfo.h"
#include "support/TestWorld.h"
#include "ui/PuzzleMatchManager.h"

namespace {

using testing_support::Env;

// Gives each test its own world, its own Java object and a JniHost joining the two. Calls out of
// the game are read back as text through TakeCalls, Tell prepares what the Java side will answer,
// and Frame lets the game act on answers that have come in.
class JniHostTest : public ::testing::Test {
  protected:
    // NewJavaObject hands over a global reference, which the VM keeps until it is deleted, and the
    // VM outlives every test.
    ~JniHostTest() override { Env()->DeleteGlobalRef(javaHost); }

    // The calls the Java host heard since the previous take, one a line.
    std::string TakeCalls() {
        JNIEnv* env = Env();
        jclass c = env->GetObjectClass(javaHost);
        auto s = static_cast<jstring>(
            env->CallObjectMethod(javaHost, env->GetMethodID(c, "takeCalls", "()Ljava/lang/String;")));
        // This native thread does not return to Java between tests, so local references would pile
        // up unless deleted by hand.
        env->DeleteLocalRef(c);
        std::string out = host::jni::ToUtf8(env, s);
        env->DeleteLocalRef(s);
        return out;
    }
    // Calls a set-up method of the Java host with texts only ("setEcpm", "(Ljava/lang/String;)V").
    template <class... Texts>
    void Tell(const char* method, const char* signature, const Texts&... texts) {
        JNIEnv* env = Env();
        jclass c = env->GetObjectClass(javaHost);
        // The arguments go through C varargs, which nothing checks: the signature must name
        // exactly one String for each text, and "()V" goes with none.
        env->CallVoidMethod(javaHost, env->GetMethodID(c, method, signature),
                            host::jni::ToJava(env, texts)...);
        // An ASSERT leaves only Tell, not the calling test, which runs on with the failure
        // recorded.
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(c);
    }
    void Frame() { world.Advance(1.0 / 60.0); }

    // Members are built in the order declared, and jni's initialiser uses both world and javaHost,
    // so it must stay last.
    testing_support::TestWorld world;
    jobject javaHost = testing_support::NewJavaObject("org/redtile/test/SimulatedHost");
    host::jni::JniHost& jni =
        world.Install<host::HostActivity, host::jni::JniHost>(testing_support::DesktopJvm(), javaHost);
};

TEST_F(JniHostTest, ARewardedVideoAnsweredFromTheHostsOwnThreadPaysOnTheFrameLoop) {
    Tell("answerFromOwnThread", "()V");
    Tell("setEcpm", "(Ljava/lang/String;)V", std::string("35.5"));
    auto& info = player::MyGameInfo::instance();
    int exp = info.VideoExp();
    std::string figure;
    int completed = 0, closed = 0;
    host::AdControl::Instance().onRewardedVideoCompleted.Add([&](const std::string& e) { figure = e; });
    host::AdControl::Instance().ShowRwAd(
        "win_hb_video", [&] { ++completed; }, [&] { ++closed; });
    // The set-up calls made through Tell do not appear in the list, so the whole text can be
    // compared.
    EXPECT_EQ(TakeCalls(), "showRwAd win_hb_video");
    EXPECT_TRUE(info.isVedioing);

    Tell("finishAnswers", "()V");
    EXPECT_EQ(completed, 0) << "an answer from another thread waits for the frame loop";
    Frame();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(figure, "35.5");
    // VideoExp was read before the video was shown, so 50 is the gain from this one completion.
    EXPECT_EQ(info.VideoExp(), exp + 50);
    EXPECT_FALSE(info.isVedioing);
}

TEST_F(JniHostTest, AWeChatLoginCarriesTheNicknameWholeAndAsksForTheHistory) {
    // Nicknames hold emoji: characters outside Java's 16-bit range must survive both ways.
    Tell("setLoginAnswer", "(Ljava/lang/String;)V", std::string("小明😀#http://example.invalid/a.png#778899"));
    auto& wx = host::WeChatContral::Instance();
    bool ok = false;
    wx.Login([&](bool answer) { ok = answer; });
    EXPECT_EQ(TakeCalls(), "wxLogin");
    Frame();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(wx.mWexinIsLogin.Get());
    // The emoji is U+1F600: two 16-bit units in Java and four bytes in UTF-8. JNI's own modified
    // UTF-8 would spell it in six bytes, and this comparison would fail.
    EXPECT_EQ(wx.UserName.Get(), "小明😀");
    // The answer's fields are parted by '#': the first becomes the name and the third the id.
    EXPECT_EQ(wx.userId, "778899");
    EXPECT_EQ(TakeCalls(), "wxTixianHistory") << "the history follows a login";
}

TEST_F(JniHostTest, TheInterstitialScheduleIsAskedPlacementByPlacementAndFollowed) {
    Tell("setSchedule", "(Ljava/lang/String;Ljava/lang/String;)V", std::string("tx_half"), std::string("2"));
    Tell("setSchedule", "(Ljava/lang/String;Ljava/lang/String;)V", std::string("win_qt_half"),
         std::string("3:2"));
    auto& manager = ui::PuzzleMatchManager::instance();
    // The wait grows with the number of placements: ten of them would take 0.5 + 1.5 + 0.2 = 2.2
    // s.
    world.Advance(0.5 + 0.15 * double(ui::PuzzleMatchManager::intIds.size()) + 0.2);
    // The added line end lets the last call match too; searching with the line end keeps a
    // placement from matching a longer one that starts with the same text.
    std::string calls = TakeCalls() + "\n";
    for (auto& placement : ui::PuzzleMatchManager::intIds)
        EXPECT_NE(calls.find("GetExtraParams " + placement + "\n"), std::string::npos) << placement << calls;
    // "3:2" reads as start level 3 and interval 2, so level 4 is already inside the schedule.
    EXPECT_EQ(manager.IsIntAD("win_qt_half", 4), 2);
    EXPECT_EQ(manager.GetStartId("win_qt_half"), 3);
    std::string shown;
    // Asking has a side effect: each call moves the placement's count on, so with interval 2 the
    // answers alternate, starting with a no.
    for (int i = 0; i < 4; ++i) shown += manager.HaveIntAd("tx_half", 1) ? 'y' : '.';
    EXPECT_EQ(shown, ".y.y") << "every second time";

    auto& info = player::MyGameInfo::instance();
    int done = 0;
    host::AdControl::Instance().ShowIntAd("tx_half", [&] { ++done; });
    EXPECT_TRUE(info.isVedioing);
    Frame();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(info.isVedioing) << "the interstitial closed";
}

TEST_F(JniHostTest, ArgumentsKeepTheirJavaTypesAndAFailingHostChangesNothing) {
    auto& ad = host::AdControl::Instance();
    EXPECT_EQ(ad.GetAppid(), "10001") << "answered at once, as the method's return";
    ad.ShowMessageAd("hb1_msg", 3, -4);
    ad.RYGameTime(60000);
    // The L marks the game time as having arrived as a Java long, while 3 and -4 arrived without
    // it.
    EXPECT_EQ(TakeCalls(), "GetAppid\nshowMessageAd hb1_msg 3 -4\nhideBanner\nryGameTime 60000L");

    // Drops what was logged earlier, so that the count below covers only the three failing calls.
    eng::log::ClearCaptured();
    // A method the host lacks, and one that throws: both answer nothing and the game goes on.
    EXPECT_EQ(jni.Call("showProtocol", {}), "");
    EXPECT_EQ(jni.Call("showProtocol", {}), "");
    EXPECT_EQ(jni.Call("showUser", {}), "");
    EXPECT_FALSE(Env()->ExceptionCheck()) << "no Java exception is left pending";
    auto logged = eng::log::TakeCaptured();
    // This must be an ASSERT, as the next lines index both entries.
    ASSERT_EQ(logged.size(), 2u) << "the missing method is reported once";
    EXPECT_NE(logged[0].text.find("no method showProtocol()"), std::string::npos) << logged[0].text;
    EXPECT_NE(logged[1].text.find("user centre not ready"), std::string::npos) << logged[1].text;
    // The missing method never reached the host, while showUser was noted before it threw.
    EXPECT_EQ(TakeCalls(), "showUser");
}

TEST(JniHostDefault, AGameThatInstalledNoHostGetsTheJavaHost) {
    // As the Android entry point does before the game starts.
    jobject javaHost = testing_support::NewJavaObject("org/redtile/test/SimulatedHost");
    // Set before the world exists, because the world below installs no host itself and must pick
    // up this default.
    host::jni::UseJavaHost(testing_support::DesktopJvm(), javaHost);
    {
        testing_support::TestWorld world;
        EXPECT_TRUE(host::HostActivity::Instance().Connected());
        EXPECT_NE(dynamic_cast<host::jni::JniHost*>(&host::HostActivity::Instance()), nullptr);
        EXPECT_EQ(host::AdControl::Instance().GetABFlag(), "B");
    }
    // The default outlives the world, so without this reset later tests in the process would get
    // the Java host too.
    host::HostActivity::SetDefault({});
    {
        testing_support::TestWorld world;
        EXPECT_FALSE(host::HostActivity::Instance().Connected()) << "off-device again";
    }
    testing_support::Env()->DeleteGlobalRef(javaHost);
}

TEST(JniHostGone, AnswersAfterTheGameEndedAreRefusedQuietly) {
    jobject javaHost = testing_support::NewJavaObject("org/redtile/test/SimulatedHost");
    {
        testing_support::TestWorld world;
        // The world, and the JniHost installed in it, end with this block while the Java object
        // lives on.
        world.Install<host::HostActivity, host::jni::JniHost>(testing_support::DesktopJvm(), javaHost);
    }
    JNIEnv* env = Env();
    jclass c = env->GetObjectClass(javaHost);
    // The test plays the game's part and calls the Java object directly; its answer then finds no
    // game to take it.
    env->CallVoidMethod(javaHost, env->GetMethodID(c, "showRwAd", "(Ljava/lang/String;)V"),
                        host::jni::ToJava(env, "win_hb_video"));
    // Checked before the next call, since JNI does not allow calling a method while an exception
    // is pending.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(env->CallIntMethod(javaHost, env->GetMethodID(c, "refusedAnswers", "()I")), 1);
    env->DeleteLocalRef(c);
    env->DeleteGlobalRef(javaHost);
}

}  // namespace
