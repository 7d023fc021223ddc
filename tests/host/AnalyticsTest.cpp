/*
 * Checks how events are counted, sent to the host and stored. UmengDisMgr keeps two dictionaries,
 * one that lets a key and label through once per installation and one that counts occurrences,
 * while UMCheck keeps a tally of its own beside them. Counting changes memory and calls the host
 * at once, but the records are written at the end of a frame, so a test has to advance the world
 * before it reads them. The last test builds two worlds on one data directory to see what a
 * restart keeps.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/UMCheck.h"
#include "host/UmengDisMgr.h"
#include "platform/RecordStore.h"
#include "support/HostWorld.h"

using testing_support::HostWorld;

namespace {
// Flattens the sent events to text in sending order, so one comparison covers key, label, number
// and order together.
std::vector<std::string> Events(host::ScriptedHost& h) {
    std::vector<std::string> out;
    for (auto& c : h.CallsOf("umengOnEvent")) out.push_back(host::DescribeArgs(c.args));
    return out;
}
}  // namespace

TEST(Analytics, PerPersonOncePerKeyAndLabelIncludingJoinedCollisions) {
    HostWorld w;
    auto& u = host::UmengDisMgr::Instance();
    u.CountOnPeoples("wechat_click");
    u.CountOnPeoples("wechat_click");
    u.CountOnPeoples("level_startp", "1_0");
    u.CountOnPeoples("level_startp", "2_0");
    // "ab" + "c" and "a" + "bc" join to one person key: only the first is ever sent.
    u.CountOnPeoples("ab", "c");
    u.CountOnPeoples("a", "bc");
    u.CountOnPeoples("");  // no key: logged and ignored
    EXPECT_EQ(Events(w.Host()), (std::vector<std::string>{R"(["wechat_click"])", R"(["level_startp","1_0"])",
                                                          R"(["level_startp","2_0"])", R"(["ab","c"])"}));
    // The record can already be loaded but has no entries until the frame ends.
    EXPECT_EQ(w.Records().Load(host::UmengDisMgr::kPeopleKey)->size(), 0u) << "saved at the frame's end";
    w.Advance(1.0 / 60);
    auto stored = w.Records().Load(host::UmengDisMgr::kPeopleKey);
    ASSERT_TRUE(stored);
    // Four joined keys remain: wechat_click, level_startp1_0, level_startp2_0 and abc.
    EXPECT_EQ(stored->size(), 4u);
    EXPECT_TRUE(stored->contains("abc"));
}

// The game window saves each frame's counts at its end; both dictionaries and the tally
// together, however many events the frame counted.
TEST(Analytics, WindowedGameSavesEveryFrameThatCounted) {
    auto o = testing_support::TestOptions();
    // Saving at the end of the frame must work the same with a window as in the headless runs of
    // the other tests.
    o.headless = false;
    HostWorld w(o);
    auto& u = host::UmengDisMgr::Instance();
    for (int frame = 1; frame <= 3; ++frame) {
        u.CountOnNumber("level_startu");
        // The label changes with every frame, so this dictionary gains an entry each time, while
        // the number above grows under a single key. After frame 3 that is three entries against
        // one entry of value 3.
        u.CountOnPeoples("level_startp", std::to_string(frame));
        w.Advance(1.0 / 60);
        EXPECT_EQ((*w.Records().Load(host::UmengDisMgr::kNumberKey))["level_startu"], frame);
        EXPECT_EQ(w.Records().Load(host::UmengDisMgr::kPeopleKey)->size(), size_t(frame));
        auto tally = w.Records().Load(host::UMCheck::kRecordId);
        ASSERT_TRUE(tally);
        EXPECT_EQ((*tally)["umengKeyLabel"]["level_startp"].size(), size_t(frame));
    }
}

TEST(Analytics, PerOccurrenceCountsTheKeyWhateverTheLabel) {
    HostWorld w;
    auto& u = host::UmengDisMgr::Instance();
    u.CountOnNumber("level_startu", "1_0");
    u.CountOnNumber("level_startu", "1_1");
    u.CountOnNumber("level_startu");
    EXPECT_EQ(Events(w.Host()).size(), 3u);
    EXPECT_EQ(u.mDic_OnNumber["level_startu"], 3);
    w.Advance(1.0 / 60);
    EXPECT_EQ((*w.Records().Load(host::UmengDisMgr::kNumberKey))["level_startu"], 3);
    auto& tally = host::UMCheck::Instance().Tally();
    // The tally splits what the dictionary adds up: one call came without a label and two with
    // different labels, giving 1 and 2 where the dictionary has 3.
    EXPECT_EQ(tally.umengKey.at("level_startu"), 1);
    EXPECT_EQ(tally.umengKeyLabel.at("level_startu").size(), 2u);
}

TEST(Analytics, DictionariesSurviveARestartAndTheStoredTallyReplacesTheFirstHalfSecond) {
    auto o = testing_support::TestOptions();
    o.inMemory = false;
    // The process id keeps test processes running side by side out of each other's directory.
    o.dataDir = ::testing::TempDir() + "/redtile-analytics-" + std::to_string(::getpid());
    std::filesystem::remove_all(o.dataDir);
    {
        // No frame is advanced in this scope. The counts reach the disk by the time the world is
        // torn down, and the second world reads them from there.
        HostWorld w(o);
        host::UmengDisMgr::Instance().CountOnPeoples("restartp", "3");
        host::UmengDisMgr::Instance().CountOnNumber("stop_iconu");
    }
    HostWorld w(o);
    auto& u = host::UmengDisMgr::Instance();
    u.CountOnPeoples("restartp", "3");
    EXPECT_TRUE(w.Host().CallsOf("umengOnEvent").empty()) << "sent once per installation, ever";

    auto& check = host::UMCheck::Instance();
    check.Init();
    u.CountOnNumber("early_event");  // within the first half second
    EXPECT_EQ(check.Tally().umengKey.count("early_event"), 1u);
    // 0.6 s passes the half-second mark at which the stored tally is loaded over the one in
    // memory. The dictionaries are not affected by this, only the tally.
    w.Advance(0.6);
    EXPECT_EQ(check.Tally().umengKey.count("early_event"), 0u) << "replaced by the stored tally";
    EXPECT_EQ(check.Tally().umengKey.at("stop_iconu"), 1);
    EXPECT_EQ(check.Tally().umengKeyLabel.at("restartp").at("3"), 1);
    std::filesystem::remove_all(o.dataDir);
}
