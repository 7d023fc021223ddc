// The scenario runner's view of the versus mode: while GameScene2 is the scene, "state" has
// the board's rows and a "versus" object (whose turn, moves left, both hit points, the move
// timer, the hint). "tap" presses its board (board::TapTarget) and "advance" runs the
// computer's turns, which move on their own timers.
#include <nlohmann/json.hpp>

#include "board/Block.h"
#include "board/BoardEnums.h"
#include "board/FiredTriggers.h"
#include "board/TileEntity.h"
#include "core/Sim.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "modes/GameScene2.h"

namespace modes {
namespace {

using nlohmann::json;

void State(core::SimContext& ctx, json& state) {
    auto* scene = dynamic_cast<GameScene2*>(ctx.world.Engine().CurrentScene());
    if (!scene) return;
    json rows = json::array();
    for (int y = 0; y < scene->height; ++y) {
        std::string row;
        for (int x = 0; x < scene->width; ++x) {
            const board::TileEntity* t = scene->tileEntities[x + y * scene->width];
            const board::Block* b = t ? t->AsBlock() : nullptr;
            row += !b ? '.' : board::IsColor(b->type) ? char('1' + board::ColorIndex(b->type)) : 'E';
        }
        rows.push_back(row);
    }
    state["rows"] = rows;
    const StateID id = scene->fsmSystem.CurrentStateID();
    auto* turn = dynamic_cast<const TurnState*>(scene->fsmSystem.CurrentState());
    json hint = json::array();
    for (auto* t : scene->suggestedMatchBlocks)
        if (int cell = scene->IndexOf(t); cell >= 0) hint.push_back(cell);
    state["triggers"] = board::TriggersJson(scene->TakeTriggers(), false);
    state["versus"] = {
        {"turn", id == StateID::PlayerMoving ? "player"
                 : id == StateID::AIMoving   ? "computer"
                                             : "none"},
        {"movesLeft", turn ? turn->currStep : 0},
        {"playerHP", scene->playerHP},
        {"aiHp", scene->aiHp},
        {"timer", turn && turn->tween.Running() ? turn->tween.Left() : 0.0f},
        {"hint", hint},
        {"gameStarted", scene->gameStarted},
        {"gameFinished", scene->gameFinished},
        {"knockOuts", scene->gameUi->koShown},
        {"switchRequests", scene->switchRequests},
    };
}

}  // namespace

REDTILE_SIM_STATE("versus", State);
REDTILE_SIM_HELP("state.versus",
                 R"(while the scene is GameScene2: "rows" (as for the classic board, the computer's )"
                 R"(half on top), "triggers", and "versus": {"turn": "player"|"computer", "movesLeft", )"
                 R"("playerHP", "aiHp", "timer" (seconds left on the move timer), "hint" (cells of the )"
                 R"(shown hint), "gameStarted", "gameFinished", "knockOuts", "switchRequests"}. Open it )"
                 R"(with {"cmd":"scene","name":"GameScene2"}; "advance" runs the computer's turns.)");

}  // namespace modes
