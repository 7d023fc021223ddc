// The scenario runner's board commands: "board" builds the classic board from a layout and
// drops it in, "tap" presses a cell through the real input path, and the board's fields of
// "state". They drive the real GameScene; nothing here decides a rule.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/ColorTile.h"
#include "board/FiredTriggers.h"
#include "board/GameScene.h"
#include "board/TapTarget.h"
#include "core/Sim.h"
#include "core/World.h"
#include "engine/Engine.h"

namespace board {
namespace {

using nlohmann::json;

// The cast gives null for no scene as well as for a scene of another kind, so callers need only
// one test.
GameScene* CurrentGameScene(core::SimContext& ctx) {
    return dynamic_cast<GameScene*>(ctx.world.Engine().CurrentScene());
}

// Keeps a classic scene that is already current; any other scene is replaced.
GameScene& EnsureGameScene(core::SimContext& ctx) {
    auto& engine = ctx.world.Engine();
    if (auto* scene = CurrentGameScene(ctx)) return *scene;
    engine.SetScene(engine.resources.CreateScene("GameScene"));
    // The new scene is looked up on the next line, so the change has to take effect now and not in
    // a later frame.
    engine.ApplyPendingChanges();
    auto* scene = CurrentGameScene(ctx);
    if (!scene) throw core::SimError("the scene GameScene cannot be created");
    return *scene;
}

// A missing field counts as an empty list, while a wrong one raises SimError. Order and duplicates
// are kept.
std::vector<int> CellList(const json& cmd, const char* field) {
    std::vector<int> cells;
    auto it = cmd.find(field);
    if (it == cmd.end()) return cells;
    if (!it->is_array())
        throw core::SimError(std::string("field '") + field + "' must be a list of cell indices");
    for (auto& v : *it) {
        // The integer test has to come first: get<int> would throw the JSON library's own error on
        // a string and would cut 3.7 to 3.
        if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() >= 100)
            throw core::SimError(std::string("field '") + field + "' holds a cell index outside 0..99");
        cells.push_back(v.get<int>());
    }
    return cells;
}

// Tiles are appended row by row, so the cell at column 3 of row 2 gets index 23, the same x + 10 y
// numbering the mark lists use.
Level LevelFromRows(const json& cmd) {
    auto it = cmd.find("rows");
    if (it == cmd.end() || !it->is_array() || it->size() != 10)
        throw core::SimError("field 'rows' must be a list of ten strings");
    Level level;
    level.width = level.height = Level::kSide;
    for (size_t y = 0; y < 10; ++y) {
        const auto& row = (*it)[y];
        if (!row.is_string() || row.get<std::string>().size() != 10)
            throw core::SimError("field 'rows': row " + std::to_string(y) + " must be a string of ten cells");
        for (char ch : row.get<std::string>()) {
            BlockTile t;
            // '4' - '1' is 3, which ColorBlock turns into Block4.
            if (ch >= '1' && ch <= '6')
                t.type = ColorBlock(ch - '1');
            else if (ch == 'R')
                t.type = BlockType::RandomBlock;
            else if (ch == 'E')
                t.type = BlockType::Empty;
            else
                throw core::SimError(std::string("field 'rows': '") + ch + "' is not one of 1..6, R, E");
            level.tiles.push_back(t);
        }
    }
    // The pointers stand in ColorIndex order, so a '3' in the layout has index 2 and raises
    // block3. 'R' and 'E' cells are not counted.
    int32_t* counts[] = {&level.block1, &level.block2, &level.block3,
                         &level.block4, &level.block5, &level.block6};
    for (auto& t : level.tiles)
        if (IsColor(t.type)) ++*counts[ColorIndex(t.type)];
    return level;
}

// Rows, marks and "wait" are read before EnsureGameScene, so an error in them leaves the current
// scene as it was.
json BoardCommand(core::SimContext& ctx, const json& cmd) {
    Level level = LevelFromRows(cmd);
    auto bubble = CellList(cmd, "bubble");
    auto cash = CellList(cmd, "cash");
    bool wait = true;
    if (auto it = cmd.find("wait"); it != cmd.end()) {
        if (!it->is_boolean()) throw core::SimError("field 'wait' must be true or false");
        wait = it->get<bool>();
    }
    GameScene& scene = EnsureGameScene(ctx);
    std::vector<int32_t> colors;
    if (auto it = cmd.find("colors"); it != cmd.end()) {
        if (!it->is_array() || it->empty() || it->size() > 6)
            throw core::SimError("field 'colors' must be a list of one to six tile counts");
        for (auto& v : *it) {
            if (!v.is_number_integer()) throw core::SimError("field 'colors' must hold integers");
            colors.push_back(v.get<int32_t>());
        }
    } else if (!scene.gameConfig.difficultyColorList.empty()) {
        // This copies the list, so moving colors into PlayLevel below leaves the configuration
        // intact.
        colors = scene.gameConfig.difficultyColorList[0];
    } else {
        // 34 + 33 + 33 = 100, one tile for each cell of the ten by ten board.
        colors = {34, 33, 33};
    }

    // Marks are set on the tiles of the new level, so this has to run before them. Both arguments
    // are moved from and must not be read afterwards.
    scene.PlayLevel(std::move(level), std::move(colors));
    auto mark = [&](const std::vector<int>& cells, bool cashMark) {
        for (int i : cells) {
            // The cast is null for an empty cell and for a tile that is not a ColorTile; both are
            // reported as an error.
            auto* tile = dynamic_cast<ColorTile*>(scene.tileEntities[i]);
            if (!tile) throw core::SimError("cell " + std::to_string(i) + " holds no tile to mark");
            cashMark ? tile->ShowRed2() : tile->ShowRed();
        }
    };
    mark(bubble, false);
    mark(cash, true);

    auto& engine = ctx.world.Engine();
    if (wait) {
        // The limit is ten seconds of engine time, not of real time. It ends the loop if the board
        // never settles; reaching it raises no error, and the reply only carries the time.
        double limit = engine.time.total + 10;
        while ((!scene.gameStarted || scene.gameMoveinge) && engine.time.total < limit)
            engine.Step(ctx.frameSeconds);
    }
    return {{"time", engine.time.total}};
}

// The board a tap on a scene with boards of its own means: "board", else the first it names.
std::string BoardOf(const TapTarget& target, const json& cmd) {
    // Without a "board" field the first name is taken, or an empty string if the scene names none.
    // An unknown name raises an error that lists the choices, such as "there are: figure,
    // palette".
    const auto names = target.BoardNames();
    if (!cmd.contains("board")) return names.empty() ? std::string() : names.front();
    const std::string board = core::SimString(cmd, "board");
    if (std::find(names.begin(), names.end(), board) != names.end()) return board;
    std::string known;
    for (auto& n : names) known += (known.empty() ? "" : ", ") + n;
    throw core::SimError(
        "field 'board': this scene has no board '" + board + "'" +
        (known.empty() ? std::string(" (it has one board)") : " (there are: " + known + ")"));
}

// Finds the screen point of a cell and presses it. Only two frames are stepped, so movement
// started by the tap may still be running when the reply is returned.
json Tap(core::SimContext& ctx, const json& cmd) {
    int x = core::SimInt(cmd, "x");
    int y = core::SimInt(cmd, "y");
    auto& engine = ctx.world.Engine();
    eng::Vec2 at;
    // This test comes first, so a scene that is a TapTarget resolves the cell itself and never
    // reaches the classic branch.
    if (auto* other = dynamic_cast<TapTarget*>(engine.CurrentScene())) {
        auto point = other->CellOnScreen(BoardOf(*other, cmd), x, y);
        if (!point) throw core::SimError("there is no cell (x, y) on this board");
        at = *point;
    } else {
        auto* scene = CurrentGameScene(ctx);
        if (!scene || scene->tilePositions.empty())
            throw core::SimError("no board: send a 'board' command first");
        if (cmd.contains("board")) throw core::SimError("field 'board': the classic level has one board");
        // Needed before the index is formed: x = 10, y = 0 would give 10, which is cell (0, 1).
        if (!scene->IsValidTileEntity(x, y)) throw core::SimError("x and y must be between 0 and 9");
        // The point comes from the cell's own position and not from its tile, so an empty or still
        // falling cell can be pressed too.
        at = scene->camera.WorldToScreen(scene->tilePositions[x + y * scene->width]);
    }
    // A press in one frame and the release in the next, as a finger would.
    engine.input.PointerDown(at);
    engine.Step(ctx.frameSeconds);
    engine.input.PointerUp(at);
    engine.Step(ctx.frameSeconds);
    return {{"time", engine.time.total}};
}

// Adds nothing unless the classic scene is current, so the absence of these keys tells that case
// apart from an empty board.
void State(core::SimContext& ctx, json& state) {
    auto* scene = CurrentGameScene(ctx);
    if (!scene) return;
    json rows = json::array();
    json bubble = json::array(), cash = json::array();
    for (int y = 0; y < scene->height; ++y) {
        std::string row;
        for (int x = 0; x < scene->width; ++x) {
            int i = x + y * scene->width;
            // Cells beyond the end of tileEntities read as empty, which keeps this usable while
            // the list is shorter than width times height.
            TileEntity* t =
                i < static_cast<int>(scene->tileEntities.size()) ? scene->tileEntities[i] : nullptr;
            // '.' stands for no tile or a tile that is not a Block, and 'E' for every Block
            // without a colour. Block3 has index 2 and prints '3', the character the "board"
            // command reads for it.
            const Block* b = t ? t->AsBlock() : nullptr;
            if (!b)
                row += '.';
            else if (IsColor(b->type))
                row += char('1' + ColorIndex(b->type));
            else
                row += 'E';
            // The cast accepts null, so empty cells need no test of their own. The two marks are
            // independent, and a tile with both appears in both lists.
            if (auto* c = dynamic_cast<ColorTile*>(t)) {
                if (c->isRed) bubble.push_back(i);
                if (c->isRed2) cash.push_back(i);
            }
        }
        rows.push_back(row);
    }
    // Assignment replaces a key that is already in the object, so these names must stay distinct
    // from those of other writers.
    state["rows"] = rows;
    state["score"] = scene->gameState.score;
    state["levelScore"] = scene->levelScore;
    state["gameStarted"] = scene->gameStarted;
    state["gameFinished"] = scene->gameFinished;
    state["gameMoveinge"] = scene->gameMoveinge;
    state["bubble"] = bubble;
    state["cash"] = cash;
    state["triggers"] = TriggersJson(scene->TakeTriggers(), false);
}

}  // namespace

// The adjacent literals join into one help text, so each piece needs its own trailing space. The
// ranges and defaults it states are enforced in BoardCommand and its helpers and have to be
// changed together with them.
REDTILE_SIM_COMMAND(
    "board",
    R"({"cmd":"board","rows":[ten strings of ten]} builds the classic board from a layout, row 0 )"
    R"(first: '1'..'6' Block1..Block6, 'R' RandomBlock, 'E' Empty. Optional "colors":[counts] )"
    R"((the colour list for RandomBlock budgets; default the first difficulty's), "bubble" and )"
    R"("cash":[cell indices] (red-envelope marks, index x + 10 y), "wait":false (do not run the )"
    R"(drop-in until taps are accepted))",
    BoardCommand);
// The default named here is not set in Tap: BoardOf takes the first entry of BoardNames, so the
// text holds only while "figure" comes first there.
REDTILE_SIM_COMMAND(
    "tap",
    R"({"cmd":"tap","x":X,"y":Y} presses the centre of cell (x, y) (column, row; row 0 on top) of the )"
    R"(classic or the versus board through the real input path: press in one frame, release in the )"
    R"(next. In the swap mode "board" names the board: "figure" (the default) or "palette")",
    Tap);
REDTILE_SIM_STATE("board", State);

}  // namespace board
