// The scenario runner's view of the swap mode: "state.swap" while MJScene2 is in front. The
// scene is opened with the runner's "scene" command and pressed with "tap" and its "board"
// field (MJScene2 names its boards through ui::ReportsBoards); nothing here decides a rule.
#include <nlohmann/json.hpp>

#include "board/Block.h"
#include "board/BoardEnums.h"
#include "board/FiredTriggers.h"
#include "board/GameUi.h"
#include "board/TileEntity.h"
#include "core/Sim.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "modes/MJScene2.h"
#include "modes/MajiaUI.h"

namespace modes {
namespace {

using nlohmann::json;

// Rows top first: '1'..'6' Block1..Block6, 'E' Empty, '.' no tile.
json Rows(const board::TileGrid& grid, int width, int height) {
    json rows = json::array();
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(x + y * width);
            // A grid with fewer than width × height entries yields null past its end, so the
            // output keeps its full size with '.' there. With width 10, x 3 and y 2 read index 23.
            const board::TileEntity* t = i < grid.size() ? grid[i] : nullptr;
            const board::Block* b = t ? t->AsBlock() : nullptr;
            // A tile for which AsBlock gives null also prints as '.'. This test comes first
            // because the next branches dereference the block.
            if (!b)
                row += '.';
            else if (board::IsColor(b->type))
                row += char('1' + board::ColorIndex(b->type));
            else
                row += 'E';
        }
        rows.push_back(row);
    }
    return rows;
}

// Writes nothing when another scene is in front or the display does not exist yet, so the whole
// "swap" key is then absent. A call is not a pure read, since it empties the scene's list of fired
// triggers.
void State(core::SimContext& ctx, json& state) {
    auto* scene = dynamic_cast<MJScene2*>(ctx.world.Engine().CurrentScene());
    if (!scene || !scene->majiaUI) return;
    const MajiaUI& ui = *scene->majiaUI;
    json selection = nullptr;
    // A negative index leaves the selection null. Otherwise the index is split by the row width:
    // 37 with width 10 becomes x 7, y 3.
    if (int i = scene->tileEntities.IndexOf(scene->pitchTile); i >= 0)
        selection = {{"x", i % scene->width}, {"y", i / scene->width}};
    const bool goalColour = board::IsColor(scene->level.goalType);
    state["swap"] = {
        {"level", scene->LevelNumber()},
        {"levelText", ui.txtLevel->text},
        {"goal", goalColour ? std::string(1, char('1' + board::ColorIndex(scene->level.goalType))) : "E"},
        {"goalPicture", ui.imgGoal->picture},
        {"figure", Rows(scene->tileEntities, scene->width, scene->height)},
        {"palette", Rows(scene->tileEntities2, scene->width, scene->height)},
        {"selection", selection},
        {"countdown", ui.TimeLeft()},
        {"countdownText", ui.txtTime->text},
        {"countdownRunning", ui.CountdownRunning()},
        {"gameStarted", scene->gameStarted},
        {"gameMoveinge", scene->gameMoveinge},
        {"winning", scene->Winning()},
        {"clearText", ui.DC->Showing()},
        {"guideStep", scene->isGuide ? json(scene->currSteps) : json(nullptr)},
        {"guideCaption", scene->GuideCaption()},
        {"guidePanel", scene->GuidePanel().visible},
        {"triggers", board::TriggersJson(scene->TakeTriggers(), true)},
    };
}

}  // namespace
}  // namespace modes

REDTILE_SIM_STATE("swap", modes::State);
// The key names are repeated by hand in this text, so a key added or renamed in State must be
// changed here too.
REDTILE_SIM_HELP(
    "state.swap",
    R"(while the swap mode (scene "MJScene2") is in front: "level" (the stored level 1..5), "levelText" ("第{0}关"), "goal" (the colour the figure must show, '1'..'6'), "goalPicture", "figure" and "palette" (ten rows each, top first: '1'..'6' colours, 'E' background, '.' none), "selection" ({"x","y"} of the selected figure tile or null), "countdown" (seconds left), "countdownText" ("{0}秒"), "countdownRunning", "gameStarted", "gameMoveinge", "winning" (a completing swap's win sequence runs), "clearText" (the level-clear text shown: "e1" or ""), "guideStep" (index of the guide's next step, null when no guide runs), "guideCaption", "guidePanel" (the dark sheet over the boards shows), "triggers" ([{"board","cell","trigger"}] since the previous state). Taps: {"cmd":"tap","board":"figure"|"palette","x":X,"y":Y}.)");
