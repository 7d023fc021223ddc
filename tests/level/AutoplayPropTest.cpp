// Autoplay started while a prop waits for its target: the prop is left as the back button
// leaves it (unused, nothing spent) and the levels are played as from the board.
#include <gtest/gtest.h>

#include "support/LevelRunner.h"

namespace {

using testing_support::LevelRunner;

TEST(AutoplayProp, APropWaitingForItsTargetIsLeftAndTheLevelIsPlayed) {
    for (const char* prop : {"Color", "Boom"}) {
        LevelRunner r;
        r.Prefs({{"PropBooms", 1}, {"PropColors", 1}, {"isNew", 1}});
        r.Run({{"cmd", "start"}});
        auto pressed = r.Run({{"cmd", "prop"}, {"type", prop}});
        ASSERT_EQ(pressed["isProping"], true) << prop << " " << pressed.dump();
        // Bounded in game time: a game stuck in prop mode answers with no level played.
        auto a = r.Run({{"cmd", "autoplay"}, {"levels", 1}, {"gameSeconds", 3600}});
        EXPECT_EQ(a["levels"], 1) << prop << " " << a.dump();
        auto state = r.State();
        EXPECT_EQ(state["isProping"], false) << prop;
        EXPECT_EQ(state["props"][prop], 1) << prop << ": leaving the prop spends nothing";
    }
}

}  // namespace
