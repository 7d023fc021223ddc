// The runner's view of the screens and popups: the open popups (bottom first) and the scene
// messages shown; a press on any button by its node path or name through the real input path;
// opening any popup by path as its caller would; every text on screen; a scene switch by name;
// and the level screen's extras (tutorial, pickups, marquee) while they exist.
#include <nlohmann/json.hpp>

#include <deque>
#include <functional>

#include "core/Sim.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "ui/BaseScene.h"
#include "ui/PopupArgs.h"
#include "ui/ScreenReport.h"
#include "ui/Transition.h"

namespace ui {
namespace {

using nlohmann::json;

BaseScene& CurrentScene() {
    auto* scene = BaseScene::Current();
    if (!scene) throw core::SimError("no scene is showing");
    return *scene;
}

// Presses at a screen point and releases in the next frame, as a finger would.
void PressAt(core::SimContext& ctx, eng::Vec2 screen) {
    auto& engine = ctx.world.Engine();
    engine.input.PointerMove(screen);
    engine.input.PointerDown(screen);
    engine.Step(ctx.frameSeconds);
    engine.input.PointerUp(screen);
    engine.Step(ctx.frameSeconds);
}

bool IsOpenPopup(const BaseScene& scene, const eng::Node& node) {
    for (auto& p : scene.currentPopups)
        if (p.get() == &node) return true;
    return false;
}

// The node of the scene's own UI (not of a popup) with that name, nearest the canvas first:
// the HUD's buttons sit in rows and panels, and scenarios name them plainly. A shown one
// before a hidden one, so that a hidden button answers that it is not active.
eng::Node* FindByName(BaseScene& scene, const std::string& name) {
    eng::Node* hidden = nullptr;
    std::deque<eng::Node*> queue{scene.canvas.get()};
    while (!queue.empty()) {
        auto* n = queue.front();
        queue.pop_front();
        for (auto& c : n->Children()) {
            if (c->IsDestroyed() || IsOpenPopup(scene, *c)) continue;
            if (c->name == name) {
                if (c->ActiveInHierarchy()) return c.get();
                if (!hidden) hidden = c.get();
            }
            queue.push_back(c.get());
        }
    }
    return hidden;
}

bool OnCanvas(const BaseScene& scene, const eng::Node& node) {
    for (auto* n = &node; n; n = n->Parent())
        if (n == scene.canvas.get()) return true;
    return false;
}

eng::Vec2 ScreenPosition(const BaseScene& scene, const eng::Node& node) {
    return OnCanvas(scene, node) ? scene.canvas->CanvasToScreen(node.WorldPosition())
                                 : scene.camera.WorldToScreen(node.WorldPosition());
}

json Click(core::SimContext& ctx, const json& cmd) {
    auto path = core::SimString(cmd, "path");
    auto& scene = CurrentScene();
    eng::Node* target = nullptr;
    // "Popups/ExitPopup/btnOk": the longest open popup path that prefixes it, then the rest.
    std::string best;
    for (auto& p : scene.OpenPopupPaths())
        if (path.rfind(p + "/", 0) == 0 && p.size() > best.size()) best = p;
    if (!best.empty()) {
        if (auto* popup = scene.FindOpenPopup(best)) target = popup->Find(path.substr(best.size() + 1));
    } else if (path.rfind("Popups/", 0) == 0) {
        throw core::SimError("no open popup holds '" + path + "'");
    } else {
        // A node of the scene's own UI: its path from the canvas ("btnSetting"), or a name.
        target = scene.canvas->Find(path);
        if (!target && path.find('/') == std::string::npos) target = FindByName(scene, path);
    }
    if (!target) throw core::SimError("nothing at '" + path + "'");
    if (!target->ActiveInHierarchy()) throw core::SimError("'" + path + "' is not active");
    core::SimRequireEnabled(*target, "'" + path + "'");
    auto screen = scene.canvas->CanvasToScreen(target->WorldPosition());
    auto* hit = scene.HitTestUI(screen);
    PressAt(ctx, screen);
    json answer = {{"x", screen.x}, {"y", screen.y}};
    if (hit != target) answer["covered"] = true;  // something in front took the press
    return answer;
}

json Open(core::SimContext&, const json& cmd) {
    auto path = core::SimString(cmd, "path");
    json args = cmd.contains("args") ? cmd["args"] : json::object();
    bool darken = true, guide = false;
    if (auto it = cmd.find("darken"); it != cmd.end()) {
        if (!it->is_boolean()) throw core::SimError("field 'darken' must be true or false");
        darken = it->get<bool>();
    }
    if (auto it = cmd.find("guide"); it != cmd.end()) {
        if (!it->is_boolean()) throw core::SimError("field 'guide' must be true or false");
        guide = it->get<bool>();
    }
    auto& scene = CurrentScene();
    if (!BaseScene::CanOpen(path)) throw core::SimError("no popup is registered under '" + path + "'");
    PopupOpening opening;
    try {
        PopupArgs read(args);
        if (auto* reader = FindPopupArgs(path))
            opening = (*reader)(read);
        else if (!args.empty())
            throw core::SimError("'" + path + "' takes no args");
    } catch (const PopupArgsError& e) {
        throw core::SimError(path + ": " + e.what());
    }
    if (guide) {
        scene.OpenGuide(path, opening, darken);
    } else if (!scene.OpenPopup(path, opening, darken)) {
        throw core::SimError("'" + path + "' is not a popup");
    }
    return {{"path", path}};
}

json Texts(core::SimContext&, const json&) {
    auto& scene = CurrentScene();
    json texts = json::array();
    // The layers and their nodes in the order they are drawn: what is listed later covers
    // what is listed earlier.
    std::vector<eng::NodePtr> layers = scene.Children();
    std::stable_sort(layers.begin(), layers.end(), [](auto& a, auto& b) { return a->order < b->order; });
    for (auto& layer : layers) {
        layer->ForEachInDrawOrder([&](eng::Node& n) {
            auto* label = dynamic_cast<eng::Label*>(&n);
            if (!label || !label->visible || label->text.empty()) return;
            if (label->color.a * label->EffectiveOpacity() <= 0) return;
            auto at = ScreenPosition(scene, *label);
            texts.push_back({{"path", label->Path()}, {"text", label->text}, {"x", at.x}, {"y", at.y}});
        });
    }
    return {{"texts", texts}};
}

json SceneCommand(core::SimContext& ctx, const json& cmd) {
    auto name = core::SimString(cmd, "name");
    auto& engine = ctx.world.Engine();
    if (!engine.resources.HasScene(name)) {
        std::string known;
        for (auto& n : engine.resources.SceneNames()) known += (known.empty() ? "" : ", ") + n;
        throw core::SimError("no scene is called '" + name + "' (there are: " + known + ")");
    }
    Transition::LoadLevel(name);
    engine.Step(ctx.frameSeconds);  // the switch happens at its point of the frame
    auto* now = engine.CurrentScene();
    if (!now || now->name != name) throw core::SimError("the scene '" + name + "' did not start");
    return {{"scene", name}, {"time", engine.time.total}};
}

// Every node of the tree, shown or not: a hidden pickup still reports that it is hidden.
void ForEachNode(eng::Node& node, const std::function<void(eng::Node&)>& fn) {
    if (node.IsDestroyed()) return;
    fn(node);
    for (auto& c : node.Children()) ForEachNode(*c, fn);
}

bool Shows(const eng::Node& node) {
    return node.ActiveInHierarchy() && node.visible && node.EffectiveOpacity() > 0;
}

void ScreenExtras(BaseScene& scene, json& state) {
    json pickups = json::object();
    ForEachNode(scene, [&](eng::Node& n) {
        if (auto* guide = dynamic_cast<const ReportsGuide*>(&n); guide && n.ActiveInHierarchy()) {
            auto r = guide->GuideReport();
            json g = {{"step", r.step}, {"caption", r.caption}};
            if (r.spotlight.w > 0 && r.spotlight.h > 0) {
                // Screen pixels, y down: the canvas corners converted, top left first.
                auto a = scene.canvas->CanvasToScreen({r.spotlight.x, r.spotlight.y + r.spotlight.h});
                auto b = scene.canvas->CanvasToScreen({r.spotlight.x + r.spotlight.w, r.spotlight.y});
                g["spotlight"] = {{"x", a.x}, {"y", a.y}, {"w", b.x - a.x}, {"h", b.y - a.y}};
            } else {
                g["spotlight"] = nullptr;
            }
            state["guide"] = g;
        }
        if (dynamic_cast<const ReportsPickup*>(&n)) {
            auto at = ScreenPosition(scene, n);
            pickups[n.name] = {{"x", at.x}, {"y", at.y}, {"visible", Shows(n)}};
        }
        if (auto* marquee = dynamic_cast<const ReportsMarquee*>(&n))
            state["marquee"] = {{"text", marquee->MarqueeText()}, {"visible", Shows(n)}};
    });
    if (!pickups.empty()) state["pickups"] = pickups;
}

}  // namespace
}  // namespace ui

REDTILE_SIM_COMMAND(
    "click",
    R"({"cmd":"click","path":"Popups/ExitPopup/btnCancel"} presses a button at its centre through the real input path (press, release in the next frame): a button of an open popup by the popup's path and the button's, or one of the scene's own UI by its path from the canvas ("btnSetting") or by its node name alone ("btnWD", see "click names"); answers the screen point, and "covered":true when something in front took the press)",
    ui::Click);
REDTILE_SIM_COMMAND(
    "open",
    R"({"cmd":"open","path":"Popups/AcquirePropPopup","args":{"type":"Color"}} opens the popup registered under the path on the current scene as the game would: its opening step runs with "args", what its caller passes (see "open args"); what the caller does once it closes is not run. "darken":false opens it over a clear panel, "guide":true as a tutorial overlay. Answers "path"; an unknown path, a popup that takes no args or a bad arg is an error and opens nothing)",
    ui::Open);
REDTILE_SIM_COMMAND(
    "texts",
    R"({"cmd":"texts"} answers "texts": every text shown on screen, bottom layer first in drawing order (later ones cover earlier ones), each as {"path": node path from the scene, "text": as shown with its rich-text tags, "x","y": screen point of its centre})",
    ui::Texts);
REDTILE_SIM_COMMAND(
    "scene",
    R"({"cmd":"scene","name":"GameScene"} switches to the scene of that name as the game's scene change does (the old scene and its popups go, the new one starts) and runs one frame; an unknown name is an error that lists the scenes there are)",
    ui::SceneCommand);

REDTILE_SIM_HELP(
    "state.guide",
    R"(while a tutorial guide is in front of the level: {"step": index of its next step, "caption": the caption as shown, "spotlight": {"x","y","w","h"} in screen pixels (top left, size) or null when the hole is closed}; absent otherwise.)");
REDTILE_SIM_HELP(
    "state.pickups",
    R"(once a bonus pickup exists on the level screen: {node name: {"x","y": screen point, "visible"}} for each (hidden ones too); absent while there is none. The classic level's are "BubbleRed" and "FlyBox"; "click" taps them by "BubbleRed" and "Pickups/FlyBox/btnClick".)");
REDTILE_SIM_HELP("state.marquee",
                 R"(while the marquee exists: {"text": the line it scrolls, "visible"}; absent otherwise.)");
REDTILE_SIM_HELP(
    "state.popups",
    R"(the open popups, bottom first: {"path"} and what each popup shows of itself; "messages": the scene messages shown since the previous state.)");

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
    if (scene) ui::ScreenExtras(*scene, state);
});
