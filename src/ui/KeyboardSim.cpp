// The runner's keyboard and controller: "key" presses a navigation key (or the back key) for
// one frame, as the window's keyboard or a controller would, and runs the tap it makes; and
// the "cursor" and "focus" fields of "state".
#include <nlohmann/json.hpp>

#include <map>

#include "core/Sim.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "ui/BaseScene.h"
#include "ui/KeyboardNav.h"

namespace ui {
namespace {

using nlohmann::json;

// A node's path below `root`, as "click" names it.
std::string PathBelow(const eng::Node& node, const eng::Node& root) {
    std::string path;
    // Walks up from the node and puts each name in front, leaving the root's own name out: a
    // button inside "panel" gives "panel/button". The root itself gives an empty path.
    for (auto* n = &node; n && n != &root; n = n->Parent()) path = n->name + (path.empty() ? "" : "/" + path);
    return path;
}

json CursorJson(const KeyboardNav& nav) {
    auto c = nav.CursorCell();
    if (!c) return nullptr;
    json j = {{"x", c->x}, {"y", c->y}, {"visible", c->shown}};
    // The board is named only when its name is not empty, which a scene with a single board leaves
    // it.
    if (!c->board.empty()) j["board"] = c->board;
    return j;
}

json FocusJson(const BaseScene& scene, const KeyboardNav& nav) {
    auto* f = nav.Focused();
    if (!f) return nullptr;
    json j = {{"name", f->name}, {"visible", nav.RingShown()}};
    auto paths = scene.OpenPopupPaths();
    // Searches from the topmost popup down for one that contains the focused node. The index runs
    // over the popups and their paths together, so both lists must keep the same order.
    for (size_t i = scene.currentPopups.size(); i-- > 0;) {
        auto& p = *scene.currentPopups[i];
        for (auto* n = f->Parent(); n; n = n->Parent())
            if (n == &p) {
                // Falls back to the popup's own name when there is no path for its index.
                j["path"] = (i < paths.size() ? paths[i] : p.name) + "/" + PathBelow(*f, p);
                return j;
            }
    }
    // No open popup contains the node, so its path is given below the scene's canvas.
    j["path"] = PathBelow(*f, *scene.canvas);
    return j;
}

// Presses the key, runs the frame that handles it, then two more frames if that made a tap, and
// reports the state after them.
json Key(core::SimContext& ctx, const json& cmd) {
    auto name = core::SimString(cmd, "key");
    auto key = KeyFromName(name);
    // An unknown name fails before any frame runs, and the error lists the names that work.
    if (!key) throw core::SimError("no key '" + name + "' (there are: " + KeyNameList() + ")");
    auto& engine = ctx.world.Engine();
    engine.input.KeyPress(*key);
    engine.Step(ctx.frameSeconds);
    // A tap the key made: its press in the next frame, the release in the one after.
    bool tapped = engine.input.GetMouseButtonDown();
    if (tapped) {
        engine.Step(ctx.frameSeconds);
        engine.Step(ctx.frameSeconds);
    }
    json answer = {{"time", engine.time.total}, {"tapped", tapped}};
    // The scene is asked for only after the frames have run, since the tap may have changed it;
    // without one the answer has no cursor or focus.
    if (auto* scene = BaseScene::Current()) {
        answer["cursor"] = CursorJson(*scene->keyboard);
        answer["focus"] = FocusJson(*scene, *scene->keyboard);
    }
    return answer;
}

}  // namespace
}  // namespace ui

REDTILE_SIM_COMMAND(
    "key",
    R"({"cmd":"key","key":"left"} presses a key for one frame as the keyboard or a game controller would: "left", "right", "up", "down" (arrows, d-pad "pad-left"...) move the cursor on the board, or the focus while a popup is open; "tab" and "shift-tab" (shoulders "rb", "lb") move the focus ring through the buttons of the scene, or of the topmost popup while one is open; "enter", "space" or "a" press the focused button, else tap the cell under the cursor, through the pointer's path (press in the next frame, release in the one after, both run before the answer); "back", "escape" or "b" are the back key. Answers "tapped" (whether a tap was made), "cursor" and "focus" as in "state")",
    ui::Key);
REDTILE_SIM_STATE("keyboard", [](core::SimContext&, nlohmann::json& state) {
    auto* scene = ui::BaseScene::Current();
    // Here the fields are left out altogether, while null means the scene has a keyboard but no
    // cursor or focus to report.
    if (!scene || !scene->keyboard) return;
    state["cursor"] = ui::CursorJson(*scene->keyboard);
    state["focus"] = ui::FocusJson(*scene, *scene->keyboard);
});
REDTILE_SIM_HELP(
    "state.cursor",
    R"(the keyboard's cursor on the scene's board: {"x","y": the cell (column, row 0 on top), "visible": drawn now (after a key, until the pointer is used), "board": which board, in the swap mode}; null on a scene without a built board. Before the first arrow it reports the board's centre, where it appears.)");
REDTILE_SIM_HELP(
    "state.focus",
    R"(the button the focus ring is on: {"name", "path": as "click" names it (a popup's buttons under the popup's path), "visible": the ring is drawn}; null while no button has the focus.)");
