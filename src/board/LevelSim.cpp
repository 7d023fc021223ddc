// The scenario runner's level commands: "start" runs the classic scene's start with the player
// record as it is, "autoplay" plays levels with the greedy player, "press" presses a button of
// an open dialog through the real input path, "pause" sends the application pause, "intad" asks the interstitial schedule; and the level's, the HUD's and
// the dialogs' fields of "state".
#include <nlohmann/json.hpp>

#include <cmath>

#include "board/ActivityPopup.h"
#include "board/AutoPlayer.h"
#include "board/GameScene.h"
#include "board/GameUi.h"
#include "board/LevelFallback.h"
#include "core/Sim.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "platform/PrefsStore.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "ui/PuzzleMatchManager.h"

namespace board {
namespace {

using nlohmann::json;

// Answers null when the current scene is of another kind, so callers must test the result before
// using it.
GameScene* Classic(core::SimContext& ctx) {
    return dynamic_cast<GameScene*>(ctx.world.Engine().CurrentScene());
}

// A missing field takes the default, while a value of the wrong type, such as 1 or "false", is
// reported to the script instead of being converted.
bool WaitFlag(const json& cmd, bool def) {
    auto it = cmd.find("wait");
    if (it == cmd.end()) return def;
    if (!it->is_boolean()) throw core::SimError("field 'wait' must be true or false");
    return it->get<bool>();
}

json Start(core::SimContext& ctx, const json& cmd) {
    auto& engine = ctx.world.Engine();
    auto scene = engine.resources.CreateScene("GameScene");
    if (!scene) throw core::SimError("the scene GameScene cannot be created");
    engine.SetScene(scene);
    // The scene switch is applied here so that the lookup on the next line does not have to wait
    // for a frame.
    engine.ApplyPendingChanges();
    auto* classic = Classic(ctx);
    if (WaitFlag(cmd, true)) {
        // The goal banner, then the drop-in, until taps are accepted.
        double limit = engine.time.total + 15;
        // Both flags are needed: the level must have started and the tiles must have stopped
        // moving in. Running into the 15-second limit of game time is not an error; the answer
        // then describes the scene as it stands.
        while (classic && (!classic->gameStarted || classic->gameMoveinge) && engine.time.total < limit)
            engine.Step(ctx.frameSeconds);
    }
    // If the current scene is not the classic one, the fields fall back to 0 and an empty path, so
    // the answer keeps its shape.
    return {{"time", engine.time.total},
            {"level", classic ? classic->LevelNumber() : 0},
            {"levelPath", classic ? classic->levelPath : ""},
            {"goldScore", classic ? classic->goldScore : 0}};
}

// Finds the popup by path and a node in it by name, then taps that node's position. Each check
// throws its own message before any input is sent, so a failed press leaves the game untouched.
json Press(core::SimContext& ctx, const json& cmd) {
    auto path = core::SimString(cmd, "popup");
    auto button = core::SimString(cmd, "button");
    auto* scene = ui::BaseScene::Current();
    if (!scene) throw core::SimError("no scene");
    auto* popup = scene->FindOpenPopup(path);
    if (!popup) throw core::SimError("no open popup " + path);
    auto* node = popup->Find(button);
    if (!node || !node->ActiveInHierarchy())
        throw core::SimError("popup " + path + " shows no button " + button);
    // A visible but disabled button is refused here, since a tap on it would otherwise look to the
    // script like a press that worked.
    core::SimRequireEnabled(*node, "button " + button + " of " + path);
    auto& engine = ctx.world.Engine();
    // Subtracting the canvas's own world position gives the point relative to the canvas, which is
    // what the screen conversion is handed.
    eng::Vec2 at = scene->canvas->CanvasToScreen(node->WorldPosition() - scene->canvas->WorldPosition());
    // Down and up each get a frame of their own, so the game sees a press and then a release. The
    // command therefore moves the game on by two steps.
    engine.input.PointerDown(at);
    engine.Step(ctx.frameSeconds);
    engine.input.PointerUp(at);
    engine.Step(ctx.frameSeconds);
    return {{"time", engine.time.total}};
}

json Pause(core::SimContext& ctx, const json& cmd) {
    auto it = cmd.find("paused");
    // There is no default here: a command without the field is refused, so a script has to say
    // which way it switches.
    if (it == cmd.end() || !it->is_boolean()) throw core::SimError("field 'paused' must be true or false");
    auto& engine = ctx.world.Engine();
    engine.input.SetPaused(it->get<bool>());
    // One step runs after the switch so that the game can react before the time is answered.
    engine.Step(ctx.frameSeconds);
    return {{"time", engine.time.total}};
}

json IntAd(core::SimContext&, const json& cmd) {
    auto key = core::SimString(cmd, "key");
    int level = cmd.contains("level") ? core::SimInt(cmd, "level") : 0;
    auto& m = ui::PuzzleMatchManager::instance();
    // These two answers are taken before HaveIntAd is called, so they show the schedule as it was
    // before this command's own call is counted.
    json answer = {{"IsIntAD", m.IsIntAD(key, level)}, {"GetStartId", m.GetStartId(key)}};
    // Only a literal false leaves the call out. A missing "ask", or another value such as 0, still
    // makes it and so changes the count.
    if (!cmd.contains("ask") || cmd["ask"] != false) answer["HaveIntAd"] = m.HaveIntAd(key, level);
    return answer;
}

// Checks the arguments it limits before the first level is played, then turns the collected totals
// into rates and means. The sums stay in AutoplayStats, and the divisions happen here.
json Autoplay(core::SimContext& ctx, const json& cmd) {
    int levels = core::SimInt(cmd, "levels");
    if (levels < 1 || levels > 100000) throw core::SimError("levels must be between 1 and 100000");
    std::string player = cmd.contains("player") ? core::SimString(cmd, "player") : "greedy";
    if (player != "greedy") throw core::SimError("the only player is \"greedy\"");
    AutoPlayer::Options options;
    // Only a literal true turns revives on; 1 or "true" gives false without an error.
    if (cmd.contains("revive")) options.revive = cmd["revive"] == true;
    int jobs = cmd.contains("jobs") ? core::SimInt(cmd, "jobs") : 1;
    // With the field left out there is one job. Values outside 1..64 are refused, not clamped.
    if (jobs < 1 || jobs > 64) throw core::SimError("jobs must be between 1 and 64");
    // A bound on game time (each job's own), so a stuck game answers instead of running on.
    int gameSeconds = cmd.contains("gameSeconds") ? core::SimInt(cmd, "gameSeconds") : 3600 * 24 * 30;
    if (gameSeconds < 1) throw core::SimError("gameSeconds must be at least 1");
    AutoplayStats stats;
    try {
        // The game-time bound can end the run early, so the level count in the answer comes from
        // the stats and not from the request.
        stats = AutoPlayer::PlayInJobs(ctx.world, options, levels, jobs, gameSeconds);
    } catch (const std::runtime_error& e) {
        // Rethrown as the error type the other checks in this command use, so a failed run reaches
        // the script as a command error with its message.
        throw core::SimError(e.what());
    }
    json bands = json::object();
    for (int b = 0; b < int(stats.bands.size()); ++b) {
        auto& band = stats.bands[b];
        // Bands without a played level are left out of the answer, which also keeps the win rate
        // below from dividing by zero.
        if (band.played == 0) continue;
        // The cast comes before the division: 3 wins in 4 levels give 0.75, where whole numbers
        // would give 0.
        json row = {{"played", band.played}, {"won", band.won}, {"winRate", double(band.won) / band.played}};
        // The revive figures appear only when revives were asked for. The mean gap is the sum over
        // the revives taken, so 3 revives with a sum of 600 give 200, and a band without revives
        // gives 0.
        if (options.revive) {
            row["revived"] = band.revived;
            row["wonAfterRevive"] = band.wonAfterRevive;
            row["meanReviveGap"] = band.revived ? double(band.reviveGapSum) / band.revived : 0.0;
        }
        bands[AutoplayStats::BandName(b)] = row;
    }
    // The totals are guarded against a run that finished no level, in which case the rate and the
    // mean are 0. "gameSeconds" is the time from the stats, rounded, not the bound that was passed
    // in.
    return {{"levels", stats.levels},
            {"wins", stats.wins},
            {"winRate", stats.levels ? double(stats.wins) / stats.levels : 0.0},
            {"bands", bands},
            {"meanLevelScore", stats.levels ? double(stats.levelScoreSum) / stats.levels : 0.0},
            {"coinsEarned", stats.coinsEarned},
            {"bestLevel", stats.bestLevel},
            {"gameSeconds", std::round(stats.gameSeconds)},
            {"jobs", jobs}};
}

// Fills the snapshot in two parts: the open popups for whichever ui::BaseScene is current, then
// the level fields, which need the classic scene. On another scene the level keys are absent, so a
// script must not expect them there.
void State(core::SimContext& ctx, json& state) {
    if (auto* scene = ui::BaseScene::Current()) {
        json popups = json::array();
        auto paths = scene->OpenPopupPaths();
        for (size_t i = 0; i < scene->currentPopups.size(); ++i) {
            json p = scene->currentPopups[i]->Describe();
            // Descriptions and paths come from two lists matched by position. The test keeps a
            // shorter path list from being read past its end and gives an empty path instead.
            p["path"] = i < paths.size() ? paths[i] : "";
            popups.push_back(p);
        }
        state["popups"] = popups;
    }
    auto* classic = Classic(ctx);
    if (!classic) return;
    state["goldScore"] = classic->goldScore;
    // This is the stored "next_level" preference, or 1 when none is stored, whereas the start
    // command answers the scene's own LevelNumber().
    state["level"] = ctx.world.Prefs().GetInt("next_level", 1);
    state["levelPath"] = classic->levelPath;
    // Level starts that could not use the file drawn for them (it did not load).
    state["levelFileFallbacks"] = LevelFileFallbacks::Instance().count;
    state["residue"] = classic->lastResidue;
    state["closeLevels"] = classic->closeLevels;
    auto& info = player::MyGameInfo::instance();
    // The CanOpen results are compared with 0 so that "ready" is a plain true or false, while
    // "opened" and the props keep their numbers.
    state["boxes"] = {
        {"starlight",
         {{"stars", info.StarBoxs()},
          {"need", info.openStars},
          {"ready", info.CanOpenStarBoxs() != 0},
          {"opened", info.OpenStarBoxs()}}},
        {"challenge", {{"ready", info.CanOpenChallengeBoxs() != 0}, {"opened", info.OpenChallengeBoxs()}}},
        {"props", {{"Boom", info.PropBooms()}, {"Color", info.PropColors()}, {"Reset", info.PropResetss()}}}};
    // Taken once, so that stage and step describe the same moment.
    const auto activity = ActivityPopup::Now();
    state["activity"] = {{"stage", activity.stage}, {"step", ActivityPopup::StepName(activity.step)}};
    // The whole "hud" object is missing when the scene has no game UI. Most values are the label
    // texts as displayed, so numbers arrive as formatted strings.
    if (auto& hud = classic->gameUi) {
        state["hud"] = {{"total", hud->txtAllSocres->text},
                        {"goal", hud->txtGoalScore->text},
                        {"goalState", hud->txtGoalState->text},
                        {"hitTimes", hud->txtHitTimes->text},
                        {"reward", hud->txtReward->text},
                        {"residue", hud->txtResidue->text},
                        {"stars", hud->StarsOn()},
                        {"levelGold", hud->txtLevelGold->text},
                        {"dayGold", hud->txtDayGold->text},
                        {"level", hud->txtLevel->text},
                        {"haveRed", hud->txtHaveRed->text},
                        {"praise", hud->praise->Showing()},
                        {"win", hud->DC->Showing()}};
        json buttons = json::array();
        for (auto& b : hud->FeatureButtons()) {
            json entry = {{"name", b->name}, {"visible", b->ActiveInHierarchy()}};
            // The "text" key is present only for a button that has a label child of that name, so
            // readers of the list must allow for its absence.
            if (auto* text = b->FindAs<eng::Label>("Text")) entry["text"] = text->text;
            buttons.push_back(entry);
        }
        // Added after "hud" has been assigned above; that assignment replaces the whole object and
        // would discard anything stored in it earlier.
        state["hud"]["buttons"] = buttons;
        state["hud"]["newHint"] = hud->newHint->ActiveInHierarchy();
        state["hud"]["userLevel"] = hud->txtUserLevel->text;
        // "ready" reads the animation node's own active flag, while "finger" asks for the whole
        // hierarchy, so the two can differ when a parent is hidden.
        state["hud"]["starBox"] = {{"text", hud->txtxXingxing->text},
                                   {"fill", hud->imgStarlightPro->fillAmount},
                                   {"ready", hud->aniStarligthBox->ActiveSelf()},
                                   {"finger", hud->finger->ActiveInHierarchy()}};
        // The same label text as "reward" inside "hud", repeated at the top level, so the two
        // values agree within one snapshot.
        state["rewardShown"] = hud->txtReward->text;
    }
}

}  // namespace

// The description is a raw string, which lets the JSON examples keep their quotes unescaped. The
// defaults named in it are set in the handler, so a change to one needs the other.
REDTILE_SIM_COMMAND(
    "start",
    R"({"cmd":"start"} starts the classic scene with the player record as stored (the normal level start) and runs the goal banner and the drop-in until taps are accepted ("wait":false does not run it); answers the level, its file and target)",
    Start);
REDTILE_SIM_COMMAND(
    "press",
    R"({"cmd":"press","popup":"Popups/OpenRedPopup4","button":"btnOpen"} presses a button of an open dialog through the real input path)",
    Press);
REDTILE_SIM_COMMAND(
    "pause", R"({"cmd":"pause","paused":true} sends the game to the background (false: back to the front))",
    Pause);
// The text warns that HaveIntAd counts a call: a script that only wants to look at the schedule
// has to pass "ask":false.
REDTILE_SIM_COMMAND(
    "intad",
    R"({"cmd":"intad","key":"tx_half","level":3} answers the interstitial schedule: IsIntAD, GetStartId and HaveIntAd (which counts a call; "ask":false leaves it out))",
    IntAd);
// The 30 days named here are the 2,592,000 seconds used as the default in Autoplay.
REDTILE_SIM_COMMAND(
    "autoplay",
    R"({"cmd":"autoplay","levels":N,"player":"greedy"} plays N levels: the largest group each tap, every envelope taken, a loss replayed (a video that does not play out is not asked for again: its envelope is put aside once the close button shows, a revive falls back to the replay; "revive":true takes the video revive when offered; "jobs":J spreads the levels over J processes, each a copy of the game as it is with its own random stream, and leaves the runner's game as it was; data in memory only; "gameSeconds":S stops after S seconds of game time, 30 days when left out); answers the win rate per level band (with "revive": the revives taken per band, how many of those levels were won after it, and the mean points short at the revive), the mean level score and the coins earned)",
    Autoplay);
// Registered under the name "level", yet State also writes "popups", and does so on scenes other
// than the classic one.
REDTILE_SIM_STATE("level", State);
// The help entries from here on are text without a handler. Nothing ties them to the code, so a
// renamed button has to be changed here by hand.
REDTILE_SIM_HELP(
    "click names",
    R"(the level screen's buttons, for "click" by name: btnWD (withdraw, Popups/WithdrawPopup), btnLevelWD (small withdrawal, Popups/LittleWDPopup), btnFH (big withdrawal, Popups/BigWDPopup); the new players' row cButtons: btnSigin (Popups/SiginPopup), btnDayTask (Popups/DayTaskPopup), btnLottery (Popups/LottryPopup), btnLuckyBox (Popups/LuckyBoxUI), btnNewWD (Popups/NewManPopup); btnHaveRed (a stored red envelope), btnStarBox (the star box: opens Popups/PropBoxPopup once ready), btnLimt (the timed reward), btnXS (the activity, Popups/ActivityPopup), btnPigMoney (Popups/PigMoneyPopup), btnRecord (Popups/RecordPopup); btnProp and btnBoom, btnColor, btnReset (the props); btnSetting. A dialog this build does not have is logged as unknown in "log" and nothing opens.)");
// Describes the keys State writes under "hud"; a key added or renamed there needs the same change
// in this text.
REDTILE_SIM_HELP(
    "state.hud",
    R"(on the classic level: its labels (total, goal, goalState, hitTimes, reward, residue, stars, levelGold, dayGold, level, haveRed, praise, win) and "buttons": every feature button in screen order as {"name", "visible", "text": its caption}, with "newHint": whether the new players' hint shows, "userLevel": the LV:{0} label, and "starBox": the star box's progress {"text" ("{0}/{1}" or 点击打开), "fill", "ready": its ready animation on, "finger": its finger showing}.)");
REDTILE_SIM_HELP(
    "state.boxes",
    R"(on the classic level: "boxes": {"starlight": {"stars" collected, "need" for the next, "ready", "opened" so far}, "challenge": {"ready", "opened"}, "props": the props owned {"Boom","Color","Reset"}}; the win envelope (Popups/OpenRedPopup4) shows "starBox"/"challengeBox" while its box buttons btnStarlight/btnChallenge are up, and Popups/PropBoxPopup shows its draw (colorNum, resetNum, boomNum, the labels txtColor/txtRest/txtBoom, collectShown for btnNo, videoShown for btnVideo, getShown for btnGet, doubled).)");
// The step words listed here come from ActivityPopup::StepName, so they have to follow that
// function.
REDTILE_SIM_HELP(
    "state.activity",
    R"(on the classic level: "activity": {"stage": 1 or 2, "step": apply (not applied for), applied (applied for today), collect (applied for on an earlier server day), done (both stages collected)}; Popups/ActivityPopup shows the same with "button": the one of btnApply, btnApplyed, btnGet, btnHaveGet it shows, "hongbao", "hint" (empty while hidden).)");

}  // namespace board
