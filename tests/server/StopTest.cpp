// A server told to stop right after it said it listens must end: ./play stops it as soon as a
// game that ended at once (./play --help) returns, and every test here stops one at its end.
// The signal used to be lost when it came before the server's accept loop had begun, and the
// stop waited for ever (a hang of the test run, about one start in three under load).
#include <gtest/gtest.h>

#include "support/ServerProcess.h"

TEST(ServerStop, ASignalRightAfterStartUpEndsTheServer) {
    for (int i = 0; i < 20; ++i) {
        testing_support::ServerProcess server;
        ASSERT_TRUE(server.Running());
        // Leaving the scope sends SIGTERM at once and waits for the process to end.
    }
}
