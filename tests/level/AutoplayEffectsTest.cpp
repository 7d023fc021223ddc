// Autoplay skips what only shows (bursts, floating scores, spins, counting-up texts): with the
// looks played as a player sees them, the same levels must give the same game, frame for
// frame. A look that a rule reads or waits on, or a skipped burst that no longer moves the
// random source on, shows here as a different answer.
#include <gtest/gtest.h>

#include "board/AutoPlayer.h"
#include "core/World.h"
#include "support/TestWorld.h"

namespace {

board::AutoplayStats PlayLevels(bool effects, bool revive) {
    testing_support::TestWorld world(testing_support::TestOptions(5));
    board::AutoPlayer::Options options;
    options.effects = effects;
    options.revive = revive;
    return board::AutoPlayer(world, options).Play(40);
}

TEST(AutoplayEffects, SkippingTheLooksChangesNothingTheGameDecides) {
    for (bool revive : {false, true}) {
        SCOPED_TRACE(revive ? "reviving" : "replaying");
        const auto seen = PlayLevels(true, revive), unseen = PlayLevels(false, revive);
        ASSERT_EQ(unseen.levels, 40);
        EXPECT_EQ(unseen.wins, seen.wins);
        EXPECT_EQ(unseen.levelScoreSum, seen.levelScoreSum);
        EXPECT_EQ(unseen.coinsEarned, seen.coinsEarned);
        EXPECT_EQ(unseen.bestLevel, seen.bestLevel);
        EXPECT_EQ(unseen.frames, seen.frames);
        EXPECT_DOUBLE_EQ(unseen.gameSeconds, seen.gameSeconds);
        for (size_t b = 0; b < seen.bands.size(); ++b) {
            EXPECT_EQ(unseen.bands[b].played, seen.bands[b].played) << "band " << b;
            EXPECT_EQ(unseen.bands[b].won, seen.bands[b].won) << "band " << b;
            EXPECT_EQ(unseen.bands[b].revived, seen.bands[b].revived) << "band " << b;
        }
        EXPECT_GT(seen.coinsEarned, 0) << "the levels must reach their envelopes";
    }
}

}  // namespace
