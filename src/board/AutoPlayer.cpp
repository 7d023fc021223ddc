#include "board/AutoPlayer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "board/FailedPopup.h"
#include "board/GameScene.h"
#include "board/TileEntity.h"
#include "core/World.h"
#include "economy/RedWithdrawData.h"
#include "engine/Engine.h"
#include "platform/Database.h"
#include "ui/BaseScene.h"

namespace board {

int AutoplayStats::BandOf(int level) {
    if (level <= 10) return 0;
    if (level <= 20) return 1;
    if (level <= 30) return 2;
    if (level <= 50) return 3;
    return 4;
}

const char* AutoplayStats::BandName(int band) {
    static const char* names[] = {"1-10", "11-20", "21-30", "31-50", "51+"};
    return names[std::clamp(band, 0, 4)];
}

AutoPlayer::AutoPlayer(core::World& world) : AutoPlayer(world, Options{}) {}
AutoPlayer::AutoPlayer(core::World& world, Options options) : world_(world), options_(options) {}

AutoPlayer::~AutoPlayer() {
    if (hooked_ && world_.Engine().CurrentScene() == hooked_) hooked_->onLevelEnd.Remove(listener_);
}

GameScene& AutoPlayer::Scene() {
    auto& engine = world_.Engine();
    // Asked every frame: the scene it already listens to needs no cast.
    if (hooked_ && engine.CurrentScene() == hooked_) return *hooked_;
    auto* scene = dynamic_cast<GameScene*>(engine.CurrentScene());
    if (!scene) {
        engine.SetScene(engine.resources.CreateScene("GameScene"));
        engine.ApplyPendingChanges();
        scene = dynamic_cast<GameScene*>(engine.CurrentScene());
    }
    if (scene && scene != hooked_) {
        hooked_ = scene;
        listener_ = scene->onLevelEnd.Add([this](int32_t level, bool won, int32_t levelScore, int32_t) {
            stats_.levels += 1;
            stats_.wins += won ? 1 : 0;
            stats_.levelScoreSum += levelScore;
            stats_.bestLevel = std::max(stats_.bestLevel, int(level));
            auto& band = stats_.bands[AutoplayStats::BandOf(level)];
            band.played += 1;
            band.won += won ? 1 : 0;
            if (revivedLevel_ == level) {
                band.revived += 1;
                band.wonAfterRevive += won ? 1 : 0;
                revivedLevel_ = 0;
            }
        });
    }
    return *scene;
}

void AutoPlayer::Frame() {
    auto& engine = world_.Engine();
    constexpr double kFrame = 1.0 / 60.0;
    double dt;
    if (engine.input.AnyThisFrame())
        dt = kFrame;  // a press or release is a frame of its own
    else if (engine.tweens.AnyActive())
        // Something animating: longer frames are still correct (every wait and tween runs on
        // game time), they only land later within the frame. Asked first, as it nearly always
        // holds (the level screen's looks never end) and is cheaper than what is due when.
        dt = options_.maxStep;
    else
        dt = engine.NeedsFrame() ? kFrame : std::min(engine.SecondsUntilWake(), options_.skipStep);
    dt = std::clamp(dt, kFrame, std::max(options_.skipStep, kFrame));
    engine.Step(dt);
    stats_.gameSeconds += dt;
    stats_.frames += 1;
}

bool AutoPlayer::TapLargestGroup(GameScene& scene) {
    // The groups the scene's GetMatches finds, read by cell from its board: the first largest
    // group in cell order, tapped at the cell it was found from. No tile is on its way out
    // when a tap is due, so the board's own one-pass walk finds them; a tile still leaving is
    // never where a group is started from, which only the walk by cell below keeps.
    const Board& board = scene.tileEntities.board();
    bool leaving = false;
    for (size_t i = 0; i < scene.tileEntities.size() && !leaving; ++i)
        leaving = scene.tileEntities[i] && scene.tileEntities[i]->isRemoveing;
    int cell = -1;
    if (!leaving) {
        Board::Groups groups;
        board.FindGroups(groups);
        size_t bestSize = 0;
        for (size_t k = 0; k < groups.Count(); ++k) {
            auto group = groups.Group(k);
            if (group.size() > bestSize) {
                bestSize = group.size();
                cell = group.front();
            }
        }
    } else {
        std::array<bool, Board::kMaxCells> seen{};
        Board::CellList group, best;
        for (size_t i = 0; i < scene.tileEntities.size(); ++i) {
            auto* t = scene.tileEntities[i];
            if (!t || seen[i] || t->isRemoveing) continue;
            group.clear();
            board.GetMatches(static_cast<int>(i), group);
            for (uint8_t k : group) seen[k] = true;
            if (group.size() > best.size()) best = group;
        }
        if (!best.empty()) cell = best.front();
    }
    if (cell < 0) return false;
    eng::Vec2 at = scene.camera.WorldToScreen(scene.tilePositions[cell]);
    auto& input = world_.Engine().input;
    input.PointerDown(at);
    releasePending_ = true;
    return true;
}

void AutoPlayer::NoteRevive() {
    // A revive whose video did not play out ends in the replay: it was not taken.
    if (!reviveAsked_ || !reviveAsked_->Done()) return;
    if (reviveAsked_->Revived()) {
        revivedLevel_ = reviveLevel_;
        stats_.bands[AutoplayStats::BandOf(reviveLevel_)].reviveGapSum += reviveGap_;
    }
    reviveAsked_.reset();
}

void AutoPlayer::Act(GameScene& scene) {
    NoteRevive();
    auto& input = world_.Engine().input;
    if (releasePending_) {
        input.PointerUp(input.MousePosition());
        releasePending_ = false;
        return;
    }
    if (!scene.currentPopups.empty()) {
        auto& top = scene.currentPopups.back();
        if (!top || top->IsDestroyed() || !top->Started()) return;
        // Each dialog knows the choice: envelopes are taken, other offers declined.
        auto keep = top;
        auto* failed = dynamic_cast<FailedPopup*>(keep.get());
        const bool reviving = options_.revive && failed && failed->btnRevive->ActiveInHierarchy();
        // Read before the dialog acts: a revive may add its points at once.
        const int level = scene.LevelNumber(), gap = scene.goldScore - scene.gameState.score;
        if (keep->AutoplayAction({options_.revive}) && reviving && !reviveAsked_) {
            reviveAsked_ = std::shared_ptr<FailedPopup>(keep, failed);
            reviveLevel_ = level;
            reviveGap_ = gap;
        }
        return;
    }
    if (!scene.gameStarted || scene.gameFinished || scene.gameMoveinge) return;
    if (scene.IsRunning("DestroyBlockAsync")) return;
    TapLargestGroup(scene);
}

AutoplayStats AutoPlayer::Play(int levels, double gameSecondsLimit) {
    stats_ = {};
    // Nobody watches autoplay: visual-only animations are skipped (every timed wait stays).
    auto& engine = world_.Engine();
    struct Restore {
        eng::Engine& e;
        bool was;
        ~Restore() { e.effects = was; }
    } restore{engine, engine.effects};
    engine.effects = options_.effects;
    int64_t coins0 = economy::RedWithdrawData::Instance().redData.redIcon;
    Scene();
    while (stats_.levels < levels && stats_.gameSeconds < gameSecondsLimit) {
        auto& scene = Scene();
        Act(scene);
        Frame();
    }
    // The last level's payout is part of the level: its envelope is opened and credited before
    // the figures are read.
    while (stats_.gameSeconds < gameSecondsLimit && Scene().PayoutPending()) {
        Act(Scene());
        Frame();
    }
    stats_.coinsEarned = economy::RedWithdrawData::Instance().redData.redIcon - coins0;
    return stats_;
}

namespace {

// The figures travel from a job to its parent as they are in memory: same program, same layout.
static_assert(std::is_trivially_copyable_v<AutoplayStats>);

bool ReadAll(int fd, void* to, size_t n) {
    auto* p = static_cast<char*>(to);
    while (n > 0) {
        ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

void WriteAll(int fd, const void* from, size_t n) {
    auto* p = static_cast<const char*>(from);
    while (n > 0) {
        ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        p += put;
        n -= size_t(put);
    }
}

void Add(AutoplayStats& sum, const AutoplayStats& s) {
    sum.levels += s.levels;
    sum.wins += s.wins;
    sum.levelScoreSum += s.levelScoreSum;
    sum.coinsEarned += s.coinsEarned;
    sum.bestLevel = std::max(sum.bestLevel, s.bestLevel);
    sum.gameSeconds += s.gameSeconds;
    sum.frames += s.frames;
    for (size_t b = 0; b < sum.bands.size(); ++b) {
        sum.bands[b].played += s.bands[b].played;
        sum.bands[b].won += s.bands[b].won;
    }
}

}  // namespace

AutoplayStats AutoPlayer::PlayInJobs(core::World& world, Options options, int levels, int jobs,
                                     double gameSecondsLimit) {
    if (jobs <= 1) return AutoPlayer(world, options).Play(levels, gameSecondsLimit);
    if (!world.Db().InMemory())
        throw std::runtime_error("jobs need the game's data in memory (no --data-dir)");
    jobs = std::min(jobs, levels);
    struct Job {
        pid_t pid = -1;
        int fd = -1;
    };
    std::vector<Job> started;
    auto reap = [&](bool kill) {
        for (auto& j : started) {
            if (j.fd >= 0) ::close(j.fd);
            if (j.pid > 0) {
                if (kill) ::kill(j.pid, SIGKILL);
                int status = 0;
                while (::waitpid(j.pid, &status, 0) < 0 && errno == EINTR) {
                }
            }
        }
        started.clear();
    };
    for (int i = 0; i < jobs; ++i) {
        int fds[2];
        if (::pipe(fds) != 0) {
            reap(true);
            throw std::runtime_error("cannot start the autoplay jobs (no pipe)");
        }
        pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            reap(true);
            throw std::runtime_error("cannot start the autoplay jobs (fork failed)");
        }
        if (pid == 0) {
            // The job: its share of the levels on its own random stream, then straight out
            // (nothing of the copied game is saved or torn down).
            ::close(fds[0]);
            world.Engine().random.Seed(world.Options().seed * 1000003ull + uint64_t(i) + 1);
            const int share = levels / jobs + (i < levels % jobs ? 1 : 0);
            AutoplayStats s = AutoPlayer(world, options).Play(share, gameSecondsLimit);
            WriteAll(fds[1], &s, sizeof s);
            ::_exit(0);
        }
        ::close(fds[1]);
        started.push_back({pid, fds[0]});
    }
    AutoplayStats sum;
    bool ok = true;
    for (auto& j : started) {
        AutoplayStats s;
        if (ReadAll(j.fd, &s, sizeof s))
            Add(sum, s);
        else
            ok = false;
    }
    reap(false);
    if (!ok) throw std::runtime_error("an autoplay job failed");
    return sum;
}

}  // namespace board
