// The classic level from start to payout, as members of GameScene: the scene start, the level
// set-up (level file, colours, target score), the goal banner's hand-over, the frame timers and
// the end check, the end-of-level count-off, win and loss, replay and revive, and the win's
// red-envelope payout. The board itself (building, taps, gravity) lives in GameScene.cpp.
#include <algorithm>
#include <numeric>

#include "board/ColorTile.h"
#include "board/FailedPopup.h"
#include "board/GameScene.h"
#include "board/GameUi.h"
#include "board/LevelFallback.h"
#include "board/LevelGoalsPopup.h"
#include "board/TileEntity.h"
#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "economy/OpenRedPopup4.h"
#include "economy/RedTwoPopup.h"
#include "economy/RedWithdrawData.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "features/RedMove.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "net/GameClock2.h"
#include "platform/PrefsStore.h"
#include "player/MyGameInfo.h"
#include "ui/PuzzleMatchManager.h"
#include "util/Format.h"

namespace board {
namespace {

using core::Eng;
platform::PrefsStore& Prefs() {
    return core::World::Current().Prefs();
}
// The pickups draw under the HUD (order 0) and the coin flights (the icon canvas, −5), over the
// score pop-ups (the text canvas, −10).
constexpr int kPickupsOrder = -7;
// Where a level envelope sits in its dialog, in canvas units.
constexpr eng::Vec2 kRedMoveStart{0, 290};

player::MyGameInfo& Info() {
    return player::MyGameInfo::instance();
}
host::UmengDisMgr& Count() {
    return host::UmengDisMgr::Instance();
}

// The level from which the target grows by difficultyAddScore on top of the base.
constexpr int kDifficultyAddStartL = 10;
// The most draws of a level file that try to avoid one already played in this run.
constexpr int kMaxLevelDraws = 10;

}  // namespace

// ---- scene start ----------------------------------------------------------------------------

void GameScene::StartLevelFlow() {
    gameState.score = Info().GameScore();
    Count().CountOnPeoples("FirstEnterLoadingsuccess");
    randomRecord.clear();
    ui::PuzzleMatchManager::instance().RegisterScene(*this);

    if (!gameUi) {
        gameUi = canvas->Add(std::make_shared<GameUi>());
        gameUi->Init();
        onScoreAdded.Add([this](int32_t add, int32_t times) {
            gameUi->UpdateScore(gameState.score, add, times, levelScore);
        });
        onPraise.Add([this](int32_t num) { gameUi->ShowPraise(num); });
    }
    NextLevel();
    if (!pickups.root) {
        // The band above the board, up to the screen's top edge, under the HUD.
        const eng::Rect board = BoardCanvasRect();
        const eng::Vec2 screen = canvas->EffectiveSize();
        const float bottom = board.h > 0 ? board.y + board.h : 0.f;
        pickups = features::AddLevelPickups(*canvas, {-screen.x / 2, bottom, screen.x, screen.y / 2 - bottom},
                                            kPickupsOrder);
    }
}

void GameScene::ShowRedMove() {
    if (!gameUi) return;
    gameUi->ShowRedMove();
    // The envelope put aside shrinks away into the stored envelopes' button.
    if (!redMove_) {
        redMove_ = canvas->Add(std::make_shared<features::RedMove>());
        redMove_->position = kRedMoveStart;
        redMove_->order = kPopupOrder - 2;  // over the HUD, under any dialog
        redMove_->Init();
    }
    redMove_->target = gameUi->btnHaveRed;
    redMove_->Play();
}

void GameScene::MoveToStar(int stars) {
    if (gameUi) gameUi->MoveToStar(stars);
}

void GameScene::OnStarLightOpen() {
    if (gameUi) gameUi->OnStarLightOpen();
}

void GameScene::OnChallengeOpen() {
    if (gameUi) gameUi->OnChallengeOpen();
}

int GameScene::LevelNumber() const {
    return Prefs().GetInt("next_level", 1);
}

void GameScene::NextLevel() {
    SetLevelConfig();
    PrepareLevel();
    UpTiles();
    Info().SetisFirstRed(1);
}

// ---- level set-up ---------------------------------------------------------------------------

int GameScene::TargetScore(const GameConfiguration& c, int L, int addScore) {
    const int s1 = c.star1, s2 = c.star2, s3 = c.star3;
    if (L <= kDifficultyAddStartL) return L * s1;
    int base;
    if (L <= 20)
        base = s1 * 10 + s2 * (L - 10);
    else if (L <= 30)
        base = (s1 + s2) * 10 + (s3 - 200) * (L - 20);
    else
        base = (s1 + s2) * 10 + s3 * (L - 20);
    return base + addScore;
}

void GameScene::SetLevelConfig() {
    auto& info = Info();
    const int L = LevelNumber();
    int d = info.difficulty();
    if (d < 1 || d + 1 > int(gameConfig.difficultyLevels.size()) ||
        d > int(gameConfig.difficultyColorList.size())) {
        eng::log::Error("GameScene: difficulty {} has no level range or colour list; playing difficulty 1",
                        d);
        d = 1;
    }
    if (!gameConfig.difficultyColorList.empty()) colorNums = gameConfig.difficultyColorList[d - 1];

    if (L > kDifficultyAddStartL) {
        // Every level start at a high difficulty raises the stored addition for good.
        const int add[] = {gameConfig.scoreAdd4, gameConfig.scoreAdd5, gameConfig.scoreAdd6};
        if (d >= 4 && d <= 6) info.SetdifficultyAddScore(info.difficultyAddScore() + add[d - 4]);
    }
    goldScore = TargetScore(gameConfig, L, L > kDifficultyAddStartL ? info.difficultyAddScore() : 0);

    std::optional<Level> loaded;
    int lo = 1, hi = 1;
    if (int(gameConfig.difficultyLevels.size()) > d) {
        lo = gameConfig.difficultyLevels[d - 1] + 1;
        hi = gameConfig.difficultyLevels[d];
    }
    if (L == 1 && info.ReStartGameTimes() == 0) {
        levelPath = util::Format("Levels/-{0}/{1}", 1, 0);
        loaded = LoadPlayableLevel(levelPath, lo, hi, colorNums, d);
    } else {
        int c = lo;
        for (int draw = 0; draw < kMaxLevelDraws; ++draw) {
            c = Eng().random.RangeInclusive(lo, hi);
            if (std::find(randomRecord.begin(), randomRecord.end(), c) == randomRecord.end()) break;
        }
        randomRecord.push_back(c);
        levelPath = util::Format("Levels/{0}", c);
        loaded = LoadPlayableLevel(levelPath, lo, hi, colorNums, d);
        if (loaded) {
            if (d == 1) loaded->ChangeAllColor(Eng().random);
            loaded->RotateTiles(Eng().random.RangeInclusive(0, 3));
        }
    }
    if (loaded) {
        level = std::move(*loaded);
    } else {
        // Only a broken install gets here, and the start-up check refuses those.
        eng::log::Error("GameScene: no level file can be played; the board keeps its last layout");
    }

    randomHave.clear();
    const int budgets = std::min<int>(int(colorNums.size()), 5);
    for (int i = 0; i < budgets; ++i) randomHave.emplace_back(i, colorNums[i] - level.BlockCount(i));

    gameState.score = info.GameScore();
    if (gameUi) gameUi->ShowTotal(gameState.score);
    host::AdControl::Instance().MySendEvent(std::to_string(L), 1, 0);
    starTime = net::GameClock2::GameClock().NowTime();
    info.levelAndTurn = util::Format("{0}_{1}", L, info.ReStartGameTimes());
}

void GameScene::PrepareLevel() {
    ResetLevelData();  // stops every sequence, clears the level flags, builds the board
    props_.isReset = false;
    accTime = 0;
    checkTime = 0;
    if (gameUi) gameUi->SetLevel(LevelNumber());
    StartSequence(OpenGoalsAfter(0.25), "LevelGoalsPopup");
    if (gameUi) {
        gameUi->UpdateRed();
        gameUi->SetGoals(goldScore, gameState.score);
    }
    CheckReplaceRed();
    auto all = std::to_string(Info().Alllevel());
    Count().CountOnPeoples("level_inp", all);
    Count().CountOnNumber("level_inu", all);
}

eng::Task GameScene::OpenGoalsAfter(double seconds) {
    co_await eng::Wait(seconds);
    const int goal = goldScore, L = LevelNumber();
    OpenPopup<LevelGoalsPopup>(
        "Popups/LevelGoalsPopup", [goal, L](auto& banner) { banner.OnOpen(L, goal); }, false);
}

void GameScene::OnGoalsShown() {
    StartGame();  // the drop-in; taps from 1.5 s on
    auto& info = Info();
    Count().CountOnPeoples("level_startp", info.levelAndTurn);
    Count().CountOnNumber("level_startu", info.levelAndTurn);
    if (info.isHaveGuide() == 0 && info.Alllevel() == 0) Level1Guide();
    if (info.isHaveGuide() == 1 && info.Alllevel() == 1) Level2Guide();
    auto first = info.FristDataTime();
    if (first.Day() == net::GameClock2::GameClock().NowTime().Day())
        Count().CountOnPeoples("level_startp_fresh", info.levelAndTurn);
}

// ---- frame timers and the end check ---------------------------------------------------------

void GameScene::LevelTimers(double dt) {
    if (props_.isProping) return;
    accTime += dt;
    if (accTime >= 5) {
        accTime = 0;
        HighlightRandomMatch();
    }
    if (checkTime <= 1.5) {
        checkTime += dt;
        if (checkTime >= 1.5 && !gameFinished) {
            checkTime = 0;
            UpdateHint();
        }
    }
    // The headless runner skips time to the next wake-up; these frame-counted timers ask for it.
    double due = std::min(5 - accTime, checkTime <= 1.5 ? 1.5 - checkTime : 5.0);
    Eng().RequestWakeAt(Eng().time.total + std::max(due, 0.0));
}

bool GameScene::AnyGroupLeft() {
    return tileEntities.board().AnyGroup();
}

void GameScene::UpdateHint() {
    if (!AnyGroupLeft()) {
        gameFinished = true;
        StartSequence(EndGameAsync(), "EndGameAsync");
    } else {
        props_.CheckResetOffer();
    }
    player::MyGameInfo::instance().UpdateDayTasks();
}

// ---- end of level ---------------------------------------------------------------------------

int GameScene::DeductFor(size_t i) const {
    return i < listScore.size() ? listScore[i].deductScore : 0;
}

int GameScene::ProjectedReward(size_t residue) const {
    int p = rewardScore;
    for (size_t i = 0; i < residue; ++i) p -= DeductFor(i);
    return p;
}

int GameScene::SecondsSinceStart() const {
    auto now = net::GameClock2::GameClock().NowTime();
    return int(now.MillisecondsSince(starTime) / 1000);
}

eng::Task GameScene::EndGameAsync() {
    auto& info = Info();
    std::vector<TileEntity*> residue;
    for (auto* t : tileEntities)
        if (t) residue.push_back(t);
    const int L = LevelNumber();
    if (residue.size() > listScore.size())
        eng::log::Warn("GameScene: {} tiles left but the score table has {} rows", residue.size(),
                       listScore.size());
    lastResidue = int(residue.size());
    const int projected = ProjectedReward(residue.size());

    if (projected <= 0 && gameState.score < goldScore) {
        // Nothing left to win back on the board: lose at once, with the revive offered.
        co_await eng::NextFrame();
        info.SetGameMaxScore(std::max(info.GameMaxScore(), gameState.score));
        info.SetRecord(L, info.GameScore());
        if (gameUi) gameUi->ShowFaild();
        OpenLosePopup(false);
        onLevelEnd.Invoke(L, false, levelScore, gameState.score);
        co_return;
    }

    if (gameUi) gameUi->ShowEndGame(rewardScore, int(residue.size()));
    co_await eng::Wait(0.2);
    int reward = rewardScore;
    if (residue.empty()) {
        AddEndBonus(reward);
    } else {
        for (auto* t : residue) t->SetTrigger("SuggestedMatch");
        co_await eng::Wait(0.5);
        for (size_t k = 0; k < residue.size(); ++k) {
            residue[k]->SetTrigger("Reset");
            DestroyTileEntity(*residue[k], true, true);
            reward -= DeductFor(k);
            if (gameUi) gameUi->UpdateRewardScore(reward);
            co_await eng::Wait(reward > 0 ? 0.2 : 0.01);
        }
        if (reward > 0) AddEndBonus(reward);
    }

    if (gameState.score < goldScore) {
        info.SetRecord(L, info.GameScore());
        info.SetGameMaxScore(std::max(info.GameMaxScore(), gameState.score));
        if (gameUi) gameUi->ShowFaild();
        OpenLosePopup(true);
        host::AdControl::Instance().MySendEvent(std::to_string(L), 3, SecondsSinceStart());
        onLevelEnd.Invoke(L, false, levelScore, gameState.score);
    } else {
        if (gameUi) gameUi->ShowWin(levelScore);
        StartSequence(OpenWinPopupAsync(), "OpenWinPopupAsync");
        Prefs().SetInt("next_level", L + 1);
        info.SetAlllevel(info.Alllevel() + 1);
        info.SetLevelExp(info.LevelExp() + 10);
        info.SetGameScore(gameState.score);
        host::AdControl::Instance().MySendEvent(std::to_string(L), 2, SecondsSinceStart());
        Count().CountOnPeoples("level_win", info.levelAndTurn);
        Count().CountOnPeoples("leve_result", info.levelAndTurn);
        onLevelEnd.Invoke(L, true, levelScore, gameState.score);
    }
}

void GameScene::AddEndBonus(int reward) {
    AddToScores(reward);
    if (gameUi) gameUi->ShowTotal(gameState.score);
}

// ---- loss -----------------------------------------------------------------------------------

void GameScene::OpenLosePopup(bool hideRevive) {
    auto& info = Info();
    Count().CountOnPeoples("leve_result", info.levelAndTurn);
    const int score = gameState.score, goal = goldScore, extra = gameConfig.ReviveBonus();
    OpenPopup<FailedPopup>("Popups/FailedPopup", [score, goal, extra, hideRevive](auto& failed) {
        failed.SetLevel(score, goal, extra);
        if (hideRevive)
            failed.HintFH(goal - score);
        else
            failed.SetDelay();
    });
    Count().CountOnPeoples("level_failp", info.levelAndTurn);
    Count().CountOnNumber("level_failu", info.levelAndTurn);
}

void GameScene::ReStartGame() {
    auto& info = Info();
    info.SetReStartGameTimes(info.ReStartGameTimes() + 1);
    info.SetIsFailding(1);
    info.SetGameScore(0);
    info.SetdifficultyUpdateScore(0);
    info.SetdifficultyUpdatePro(0);
    gameState.score = 0;
    Prefs().SetInt("next_level", 1);
    NextLevel();
    isShowReset = true;
}

void GameScene::ResurgenceGame() {
    gameFinished = false;
    checkTime = 0;
    AddScore(gameConfig.ReviveBonus(), 0);
    std::vector<int> empty;
    for (int i = 0; i < int(tileEntities.size()); ++i)
        if (!tileEntities[i]) empty.push_back(i);
    // Ten tiles when ten cells are free; with fewer free cells, as many as fit.
    const int place = std::min<int>(10, int(empty.size()));
    for (int n = 0; n < place; ++n) {
        ColorTile* tile = gamePools->GetTileEntity2(colorNums);
        if (!tile) break;
        int pick = Eng().random.Range(0, int(empty.size()));
        int cell = empty[pick];
        empty.erase(empty.begin() + pick);
        tile->Spawn();
        tile->visible = true;
        tile->opacity = 1;
        tile->position = tilePositions[cell];
        tile->order = (cell % width) * 10 + cell / width;
        tileEntities.Place(cell, tile);
    }
    ApplyGravity();
    StartSequence(ResetStarAfter(blockFallSpeed), "ResetStar");
}

eng::Task GameScene::ResetStarAfter(double seconds) {
    co_await eng::Wait(seconds);
    ResetStar();
}

// ---- win payout -----------------------------------------------------------------------------

// Owned by the scene: leaving the scene ends it wherever it waits, and nothing it would still
// have opened or paid happens. Starting the next level stops the scene's sequences, so that is
// always this sequence's last step.
eng::Task GameScene::OpenWinPopupAsync() {
    co_await eng::Wait(1.5);
    auto envelope = OpenWinPopup();
    if (!envelope) {
        NextLevel();
        co_return;
    }
    co_await envelope->Closed();

    auto& manager = ui::PuzzleMatchManager::instance();
    auto& ads = host::AdControl::Instance();
    const int all = Info().Alllevel();
    if (envelope->Opened()) {
        co_await ClaimLevelResult();
        NextLevel();
        if (manager.HaveIntAd("win_hb_half", all)) ads.ShowIntAd("win_hb_half");
        co_return;
    }

    // Put aside unopened.
    if (all >= manager.GetStartId("win_qt_video")) closeLevels += 1;
    const int n = manager.IsIntAD("win_qt_video", all);
    if (n <= 0 || closeLevels < n) {
        NextLevel();
        if (closeLevels == manager.IsIntAD("win_qt_half", all))
            ads.ShowIntAd("win_qt_half");
        else if (closeLevels == manager.IsIntAD("win_qt_int", all))
            ads.ShowIntAd("win_qt_int");
        co_return;
    }
    // Enough envelopes were put aside: this one comes with a video.
    host::RewardedVideo video("win_qt_video");
    if (co_await video == host::VideoResult::completed) {
        closeLevels = 0;
        co_await ClaimLevelResult();
    }
    NextLevel();
}

std::shared_ptr<economy::OpenRedPopup4> GameScene::OpenWinPopup() {
    // Bounded: a popup that is already gone cannot close itself again.
    for (size_t n = currentPopups.size(); n > 0 && !currentPopups.empty(); --n) CloseCurrentPopup();
    const int reward = economy::RedWithdrawData::Instance().GetVideoReward();
    auto envelope = OpenPopup<economy::OpenRedPopup4>("Popups/OpenRedPopup4", [reward](auto& red) {
        red.OnOpen(economy::RedType::level, "win_hb_video", reward);
    });
    Count().CountOnPeoples("win_hb_show", Info().levelAndTurn);
    return envelope;
}

eng::Task GameScene::ClaimLevelResult() {
    auto result = OpenPopup<economy::RedTwoPopup>("Popups/RedTwoPopup",
                                                  [](auto& two) { two.OnOpen("", "level_up_double_video"); });
    Count().CountOnPeoples("win_hb_get", Info().levelAndTurn);
    if (result) co_await result->Closed();
}

bool GameScene::PayoutPending() const {
    for (auto& name : RunningNames())
        if (name == "OpenWinPopupAsync") return true;
    return false;
}

}  // namespace board
