// The runner's view of the popups: the open ones (bottom first), the scene messages shown, and
// a press on a popup's button by its node path through the real input path.
#include <nlohmann/json.hpp>

#include "core/Sim.h"
#include "core/World.h"
#include "ui/BaseScene.h"

namespace ui {
namespace {

// Presses at a screen point and releases in the next frame, as a finger would.
void PressAt(core::SimContext& ctx, eng::Vec2 screen) {
    auto& engine = ctx.world.Engine();
    engine.input.PointerMove(screen);
    engine.input.PointerDown(screen);
    engine.Step(ctx.frameSeconds);
    engine.input.PointerUp(screen);
    engine.Step(ctx.frameSeconds);
}

nlohmann::json Click(core::SimContext& ctx, const nlohmann::json& cmd) {
    auto path = core::SimString(cmd, "path");
    auto* scene = BaseScene::Current();
    if (!scene) throw core::SimError("no scene is showing");
    eng::Node* target = nullptr;
    // "Popups/ExitPopup/btnOk": the longest open popup path that prefixes it, then the rest.
    std::string best;
    for (auto& p : scene->OpenPopupPaths())
        if (path.rfind(p + "/", 0) == 0 && p.size() > best.size()) best = p;
    if (!best.empty()) {
        if (auto* popup = scene->FindOpenPopup(best)) target = popup->Find(path.substr(best.size() + 1));
    } else if (path.rfind("Popups/", 0) == 0) {
        throw core::SimError("no open popup holds '" + path + "'");
    } else {
        target = scene->canvas->Find(path);  // a node of the scene's own UI ("btnSetting")
    }
    if (!target) throw core::SimError("nothing at '" + path + "'");
    if (!target->ActiveInHierarchy()) throw core::SimError("'" + path + "' is not active");
    core::SimRequireEnabled(*target, "'" + path + "'");
    auto screen = scene->canvas->CanvasToScreen(target->WorldPosition());
    auto* hit = scene->HitTestUI(screen);
    PressAt(ctx, screen);
    nlohmann::json answer = {{"x", screen.x}, {"y", screen.y}};
    if (hit != target) answer["covered"] = true;  // something in front took the press
    return answer;
}

}  // namespace
}  // namespace ui

REDTILE_SIM_COMMAND(
    "click",
    R"({"cmd":"click","path":"Popups/ExitPopup/btnCancel"} presses a button of an open popup (or of the scene's canvas, e.g. "btnSetting") at its centre through the real input path: press, release in the next frame)",
    ui::Click);

REDTILE_SIM_STATE("popups", [](core::SimContext&, nlohmann::json& state) {
    auto* scene = ui::BaseScene::Current();
    // Open popups bottom first, as {"path": ...}; the level runner may describe them further
    // under the same key, and then its richer entries stand.
    if (!state.contains("popups")) {
        nlohmann::json popups = nlohmann::json::array();
        if (scene)
            for (auto& p : scene->OpenPopupPaths()) popups.push_back({{"path", p}});
        state["popups"] = popups;
    }
    state["messages"] = scene ? scene->TakeShownTexts() : std::vector<std::string>{};
});
