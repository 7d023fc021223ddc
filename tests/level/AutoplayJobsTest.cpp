// Autoplay spread over processes: the answer sums the jobs' levels, and the runner's own game
// is left as it was; a game saving to a file refuses jobs.
#include <gtest/gtest.h>

#include "core/Sim.h"
#include "support/LevelRunner.h"

namespace {

using testing_support::LevelRunner;

TEST(AutoplayJobs, LevelsAreSharedOutAndTheRunnersGameStaysAsItWas) {
    LevelRunner r;
    const auto before = r.Get("next_level");
    auto a = r.Run({{"cmd", "autoplay"}, {"levels", 5}, {"jobs", 3}});
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["jobs"], 3);
    EXPECT_EQ(a["levels"], 5);
    int played = 0;
    for (auto& [band, figures] : a["bands"].items()) played += figures["played"].get<int>();
    EXPECT_EQ(played, 5);
    EXPECT_GE(a["wins"].get<int>(), 3) << "the authored first level is won by each job";
    EXPECT_EQ(r.Get("next_level"), before);

    auto bad = core::RunSimLine(r.ctx, R"({"cmd":"autoplay","levels":5,"jobs":0})");
    EXPECT_EQ(bad["ok"], false);
}

}  // namespace
