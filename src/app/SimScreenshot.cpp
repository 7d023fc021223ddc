// The scenario runner's picture of the game: {"cmd":"screenshot","file":"x.png"} draws the
// current scene headless and writes it as PNG, so a script can look at any moment of a run.
#include "core/Sim.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/SdlRenderer.h"

namespace app {
namespace {

nlohmann::json Screenshot(core::SimContext& ctx, const nlohmann::json& cmd) {
    std::string file = core::SimString(cmd, "file");
    if (file.empty()) throw core::SimError("field 'file' must name a PNG file");
    auto& engine = ctx.world.Engine();
    auto* scene = engine.CurrentScene();
    if (!scene) throw core::SimError("there is no scene to draw");
    if (!eng::SaveScreenshot(*scene, &engine.resources, file)) throw core::SimError("cannot write " + file);
    auto size = scene->Screen();
    return {{"file", file}, {"width", size.width}, {"height", size.height}};
}

}  // namespace

REDTILE_SIM_COMMAND("screenshot", R"({"cmd":"screenshot","file":"F.png"} writes a PNG of the current frame)",
                    Screenshot);

}  // namespace app
