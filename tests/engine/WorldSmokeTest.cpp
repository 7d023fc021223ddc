/*
 * Stores an integer preference, reads it back, and checks that an absent key gives the caller's
 * default.
 */
#include <gtest/gtest.h>

#include "platform/PrefsStore.h"
#include "support/TestWorld.h"

TEST(World, PrefsReadBackInSameRun) {
    testing_support::TestWorld w;
    w.Prefs().SetInt("Alllevel", 4);
    EXPECT_EQ(w.Prefs().GetInt("Alllevel", 1), 4);
    EXPECT_EQ(w.Prefs().GetInt("missing", 7), 7);
}
