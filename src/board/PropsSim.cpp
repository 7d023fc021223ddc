// The scenario runner's prop commands and state: "prop" presses the HUD's prop buttons
// through the real input path, and "state" reports the prop counts, prop mode and the hint.
#include <nlohmann/json.hpp>

#include "board/GameScene.h"
#include "board/PropBar.h"
#include "board/PropPopup.h"
#include "core/Sim.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "player/MyGameInfo.h"

namespace board {
namespace {

using nlohmann::json;

GameScene* Scene(core::SimContext& ctx) {
    return dynamic_cast<GameScene*>(ctx.world.Engine().CurrentScene());
}

// A press and a release on a canvas node, a frame apart, as a finger would.
bool Press(core::SimContext& ctx, GameScene& scene, const eng::Node& node) {
    if (!node.ActiveInHierarchy()) return false;
    auto& engine = ctx.world.Engine();
    const eng::Vec2 at =
        scene.canvas->CanvasToScreen(scene.canvas->InverseTransformPoint(node.WorldPosition()));
    // Something over the button (a dialog, the prop panel) would take the press instead.
    if (scene.HitTestUI(at) != &node) return false;
    engine.input.PointerDown(at);
    engine.Step(ctx.frameSeconds);
    engine.input.PointerUp(at);
    engine.Step(ctx.frameSeconds);
    return true;
}

json Prop(core::SimContext& ctx, const json& cmd) {
    const std::string type = core::SimString(cmd, "type");
    auto* scene = Scene(ctx);
    if (!scene) throw core::SimError("no classic level: send 'boot' or 'board' first");
    auto* bar = PropBar::Of(*scene);
    if (!bar) throw core::SimError("the level screen has no prop buttons");
    eng::Button* button = nullptr;
    if (type == "Boom")
        button = bar->btnBoom.get();
    else if (type == "Color")
        button = bar->btnColor.get();
    else if (type == "Reset")
        button = bar->btnReset.get();
    else
        throw core::SimError("field 'type' must be Boom, Color or Reset");
    json pressed = json::array();
    // The prop buttons sit in the prop panel; a player opens it first.
    if (!bar->PanelOpen()) {
        core::SimRequireEnabled(*bar->btnProp, "the prop panel button btnProp");
        if (!Press(ctx, *scene, *bar->btnProp))
            return {{"ok", false}, {"error", "the prop panel button btnProp cannot be pressed now"}};
        pressed.push_back("btnProp");
    }
    core::SimRequireEnabled(*button, "the prop button " + button->name);
    if (!Press(ctx, *scene, *button))
        return {{"ok", false}, {"error", "the prop button " + button->name + " cannot be pressed now"}};
    pressed.push_back(button->name);
    return {
        {"pressed", pressed}, {"isProping", scene->props().isProping}, {"popups", scene->OpenPopupPaths()}};
}

void State(core::SimContext& ctx, json& state) {
    auto& info = player::MyGameInfo::instance();
    state["props"] = {
        {"Boom", info.PropBooms()}, {"Color", info.PropColors()}, {"Reset", info.PropResetss()}};
    auto* scene = Scene(ctx);
    if (!scene) return;
    const ClassicProps& props = scene->props();
    json hint = json::array();
    if (props.suggestedMatch)
        for (auto* t : props.suggestedMatchBlocks) hint.push_back(scene->IndexOf(t));
    state["hint"] = props.suggestedMatch;
    state["hintCells"] = hint;
    state["isProping"] = props.isProping;
    if (props.isProping) state["propType"] = PropKey(props.propType);
    json choice = json::array();
    for (auto* t : props.listChoice) choice.push_back(scene->IndexOf(t));
    state["propChoice"] = choice;
    if (auto panel = props.propPopup.lock()) state["propColors"] = panel->OfferedColors();
    if (auto* bar = PropBar::Of(*scene)) state["propPanelOpen"] = bar->PanelOpen();
}

}  // namespace

REDTILE_SIM_COMMAND("prop",
                    R"({"cmd":"prop","type":"Boom"|"Color"|"Reset"} presses the level screen's prop button )"
                    R"((opening the prop panel first when it is closed) through the real input path)",
                    Prop);
REDTILE_SIM_STATE("props", State);

}  // namespace board
