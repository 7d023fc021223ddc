// The runner's daily features: "spin" presses the wheel's spin button, "draw" the lucky box's
// draws, "task" a row's button of the task list, each through the real input path (a "click");
// and state.daily, what the player record counts for them today.
#include <nlohmann/json.hpp>

#include "core/Sim.h"
#include "features/DailyTasks.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"

namespace features {
namespace {

using nlohmann::json;

// Presses the node at the path as the runner's "click" does; its refusal is this command's.
json Click(core::SimContext& ctx, const std::string& path) {
    // Goes back through the runner's own line interpreter, so a press made here follows the same
    // route as a "click" command typed by hand.
    auto answer = core::RunSimLine(ctx, json{{"cmd", "click"}, {"path", path}}.dump());
    // An answer without "ok" counts as a refusal, and one without "error" gets the fallback text.
    // Throwing here also stops a caller that had more presses to make.
    if (!answer.value("ok", false)) throw core::SimError(answer.value("error", "the press failed"));
    // The other fields of the click's answer are passed on as this command's own.
    answer.erase("ok");
    return answer;
}

// Callers run this before pressing, so a closed dialog is reported by its path. It also covers the
// case of no current scene, which lets the code right after it use the scene and the popup without
// null checks.
void RequireOpen(const std::string& path) {
    auto* scene = ui::BaseScene::Current();
    if (!scene || !scene->FindOpenPopup(path)) throw core::SimError(path + " is not open");
}

// Returns as soon as the press is answered; the wheel's turn and its result come later and are not
// waited for.
json Spin(core::SimContext& ctx, const json&) {
    RequireOpen("Popups/LottryPopup");
    return Click(ctx, "Popups/LottryPopup/btnLuck");
}

json Draw(core::SimContext& ctx, const json& cmd) {
    // An unknown kind is refused only at the end, after the open check: "five" with the box closed
    // reports the closed box, not the bad kind.
    auto kind = core::SimString(cmd, "kind");
    RequireOpen("Popups/LuckyBoxUI");
    if (kind == "one") {
        auto answer = Click(ctx, "Popups/LuckyBoxUI/btnLuckyOne");
        // The free draw's card, when it came up: take it.
        auto* box = ui::BaseScene::Current()->FindOpenPopup("Popups/LuckyBoxUI");
        // The card node can exist while hidden, so being found is not enough; it has to be active.
        // The second press's answer is dropped, but its refusal still fails the whole command.
        if (auto* card = box->Find("common"); card && card->ActiveInHierarchy())
            Click(ctx, "Popups/LuckyBoxUI/common/btnOnGetOne");
        return answer;
    }
    if (kind == "ten") return Click(ctx, "Popups/LuckyBoxUI/btnLuckyTen");
    throw core::SimError("kind must be \"one\" or \"ten\"");
}

json Task(core::SimContext& ctx, const json& cmd) {
    int index = core::SimInt(cmd, "index");
    RequireOpen("Popups/DayTaskPopup");
    auto* list = ui::BaseScene::Current()->FindOpenPopup("Popups/DayTaskPopup");
    // Index 2 gives "listItems/item2", and the press goes to
    // "Popups/DayTaskPopup/listItems/item2/btn". The index is not range-checked: -1 simply makes
    // the name "item-1", and the lookup below decides whether such a row exists.
    auto row = "listItems/item" + std::to_string(index);
    if (!list->Find(row)) throw core::SimError("the task list has no row " + std::to_string(index));
    return Click(ctx, "Popups/DayTaskPopup/" + row + "/btn");
}

void State(core::SimContext&, json& state) {
    auto& info = player::MyGameInfo::instance();
    json tasks = json::array();
    auto views = DayTaskViews();
    // The order holds table indices, which can index `views` directly because DayTaskViews gives
    // the view at position i the index i. One set of views serves both the order and the rows, so
    // the two cannot disagree.
    for (int i : DayTaskOrder(views)) {
        auto& v = views[i];
        tasks.push_back({{"index", v.index},
                         {"kind", v.kind},
                         {"text", v.text},
                         {"have", v.have},
                         {"num", v.num},
                         {"state", TaskStateName(v.state)}});
    }
    // Most figures are read straight from the record, but two are derived: "spinsLeft" is the
    // maximum less the day's count, so 10 and 3 would give 7, and "tenDraws" is the stored counter
    // less one, so a counter of 1 is reported as 0.
    state["daily"] = {{"tasks", tasks},
                      {"signins", info.SiginTimes()},
                      {"signedToday", info.IsDaySigin()},
                      {"spinsLeft", info.maxLottery - info.DayLotteryTime()},
                      {"spinsToday", info.TodayLottery()},
                      {"fragments", info.HaveDebris()},
                      {"fragmentSignins", info.PhoneSiginTime()},
                      {"fragmentSignedToday", info.IsPhoneSigin()},
                      {"pot", info.LuckyRmb()},
                      {"oneDrawsLeft", info.LuckyOneTimes()},
                      {"tenDrawsLeft", info.LuckyTenTimes()},
                      {"tenDraws", info.AllLuckyTenTimes() - 1}};
}

}  // namespace
}  // namespace features

// The handlers sit in an unnamed namespace, yet features::Spin can be named here because this is
// the same translation unit; registering them from another file would not compile.
REDTILE_SIM_COMMAND(
    "spin",
    R"({"cmd":"spin"} presses the wheel's spin button of the open Popups/LottryPopup (the video "lottery_video" plays as the host answers; the wheel turns 5 s, then the result dialog pays))",
    features::Spin);
REDTILE_SIM_COMMAND(
    "draw",
    R"({"cmd":"draw","kind":"one"|"ten"} presses a draw of the open Popups/LuckyBoxUI: "one" the free draw and then its card's take button, "ten" the ten-draw (after its video the cards turn; claim with {"cmd":"click","path":"Popups/LuckyBoxUI/advanced/btnGet"}, turn them all at once with .../advanced/btnComplete))",
    features::Draw);
REDTILE_SIM_COMMAND(
    "task",
    R"({"cmd":"task","index":N} presses the button of task row N (its row in the daily-task table, 0-based) of the open Popups/DayTaskPopup: go, claim or nothing when done)",
    features::Task);
REDTILE_SIM_STATE("daily", features::State);
REDTILE_SIM_HELP(
    "state.daily",
    R"(state.daily: today's tasks as the task list shows them, top first ("index" the table row, "kind", "text", "have"/"num", "state" undone, claimable, claimed or none for a kind the game does not know), the sign-in week ("signins", "signedToday"), the wheel ("spinsLeft", "spinsToday"), the phone fragments ("fragments", "fragmentSignins", "fragmentSignedToday") and the lucky box ("pot" in yuan, "oneDrawsLeft", "tenDrawsLeft", "tenDraws" claimed in all))");
