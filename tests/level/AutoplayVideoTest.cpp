// Autoplay when the rewarded videos do not play out (closed early, failed, never answered): the
// player does what a person would, puts the envelope aside or replays the level, and goes on
// playing instead of asking for the same video under the same dialog for ever.
#include <gtest/gtest.h>

#include "support/LevelRunner.h"

namespace {

using testing_support::Checkerboard;
using testing_support::LevelRunner;

TEST(AutoplayVideo, EnvelopesWhoseVideoDoesNotPlayOutAreSetAsideAndPlayGoesOn) {
    for (const char* ended : {"close", "fail", "none"}) {
        LevelRunner r;
        r.Run({{"cmd", "host"}, {"rewarded", ended}});
        r.Run({{"cmd", "start"}});
        // Bounded in game time: a player stuck under an envelope answers fewer levels.
        auto a = r.Run({{"cmd", "autoplay"}, {"levels", 4}, {"gameSeconds", 3600}});
        EXPECT_EQ(a["levels"], 4) << ended << " " << a.dump();
        // Only the first envelope, which opens without a video, paid anything.
        EXPECT_EQ(a["coinsEarned"], 1888) << ended;
        auto state = r.State();
        EXPECT_TRUE(state["popups"].empty()) << ended << " " << state["popups"].dump();
        EXPECT_EQ(r.Get("HaveClickRed"), a["wins"].get<int>() - 1)
            << ended << ": every later level envelope waits as a stored envelope";
    }
}

TEST(AutoplayVideo, ARevivesCountsOnlyWhenItsVideoPlayedOut) {
    struct Case {
        const char* ended;
        int revived;
    };
    for (auto c : {Case{"complete", 1}, Case{"fail", 0}}) {
        LevelRunner r;
        r.Prefs({{"isNew", 1}});
        r.Run({{"cmd", "host"}, {"rewarded", c.ended}});
        r.Run({{"cmd", "start"}});
        // Not one group: the level is lost with every tile left, so the revive is offered.
        r.Run({{"cmd", "board"}, {"rows", Checkerboard()}});
        auto a = r.Run({{"cmd", "autoplay"}, {"levels", 2}, {"revive", true}, {"gameSeconds", 3600}});
        EXPECT_EQ(a["levels"], 2) << c.ended << " " << a.dump();
        EXPECT_EQ(a["bands"]["1-10"]["revived"], c.revived) << c.ended << " " << a.dump();
        EXPECT_TRUE(r.State()["popups"].empty()) << c.ended;
    }
}

}  // namespace
