// A player for tuning and benchmarks: it plays the classic level through the real game (input
// path, dialogs, payouts), always taps the largest group, takes every red envelope, and on a
// loss replays from level 1 (or revives when told to and offered). The runner's "autoplay"
// and the autoplay benchmark drive it; it decides nothing the game decides.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Observable.h"

namespace core {
class World;
}

namespace board {

class GameScene;

struct AutoplayBand {
    int played = 0;
    int won = 0;
    // Revives taken, how many of those levels were then won, and the points each was short
    // of the target when it was taken: what tuning the revive bonus needs.
    int revived = 0;
    int wonAfterRevive = 0;
    int64_t reviveGapSum = 0;
};

struct AutoplayStats {
    int levels = 0;  // level ends seen
    int wins = 0;
    int64_t levelScoreSum = 0;
    int64_t coinsEarned = 0;
    int bestLevel = 0;
    double gameSeconds = 0;
    int64_t frames = 0;
    // Bands of level numbers: 1-10, 11-20, 21-30, 31-50, 51 and above.
    std::array<AutoplayBand, 5> bands{};
    static int BandOf(int level);
    static const char* BandName(int band);
};

class FailedPopup;

class AutoPlayer {
  public:
    struct Options {
        bool revive = false;    // take the video revive when it is offered
        double maxStep = 0.1;   // longest frame while something animates or waits
        double skipStep = 5.0;  // longest frame when nothing is due
        // Plays the visual-only looks as a player sees them (they are skipped otherwise, since
        // nobody watches): for checking that they change nothing the game decides.
        bool effects = false;
    };

    explicit AutoPlayer(core::World& world);
    AutoPlayer(core::World& world, Options options);
    ~AutoPlayer();

    // Plays until `levels` level ends were seen (or the game time limit passed); starts the
    // classic scene first when it is not in front.
    AutoplayStats Play(int levels, double gameSecondsLimit = 1e9);

    // The same levels spread over `jobs` processes, each a copy of this game as it is now with
    // its own random stream (the seed and the job's number), each playing its share; answers
    // the sum (the best level: the highest). This game itself is left as it was. Needs a game
    // whose data is in memory (the processes would share a save file otherwise). Throws
    // std::runtime_error when a process cannot be started or fails.
    static AutoplayStats PlayInJobs(core::World& world, Options options, int levels, int jobs,
                                    double gameSecondsLimit = 1e9);

  private:
    GameScene& Scene();
    void Act(GameScene& scene);
    void NoteRevive();
    bool TapLargestGroup(GameScene& scene);
    void Frame();

    core::World& world_;
    Options options_;
    AutoplayStats stats_;
    GameScene* hooked_ = nullptr;
    eng::ListenerId listener_ = 0;
    bool releasePending_ = false;
    int revivedLevel_ = 0;  // the level a revive was taken on, until it ends again
    // The failure dialog asked for a revive: it counts once its video played out.
    std::shared_ptr<FailedPopup> reviveAsked_;
    int reviveLevel_ = 0, reviveGap_ = 0;
};

}  // namespace board
