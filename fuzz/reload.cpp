// The files `--watch` reads again while a game runs: a tuning sheet (GameConfig/*.json) or a
// level file changed by a designer. The input's first line names the file as the watcher does
// ("GameConfig/ECPMConfig.json", "Levels/-1/0.json"), the rest is its new text.
// A text that loads is played with at once as the next level start would (a level, an
// envelope's payout, a few frames), then the shipped file is put back so that every input
// starts from the same game.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FuzzWorld.h"
#include "board/AssetWatch.h"
#include "core/Sim.h"

namespace {

namespace fs = std::filesystem;

struct Watched {
    fs::path dir;  // a private copy of the shipped assets
    std::vector<std::string> files;
    std::vector<std::string> shipped;
    std::unique_ptr<core::World> world;
    std::unique_ptr<core::SimContext> ctx;

    void Write(size_t i, const std::string& text) const {
        std::ofstream(dir / files[i], std::ios::binary | std::ios::trunc) << text;
    }
    void Play() const {
        for (const char* line : {R"({"cmd":"start"})", R"({"cmd":"reward"})",
                                 R"({"cmd":"advance","frames":30})", R"({"cmd":"state"})"})
            (void)core::RunSimLine(*ctx, line);
    }
};

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Watched& Game() {
    static Watched* w = [] {
        eng::log::SetQuiet(true);
        auto* g = new Watched;  // kept for the whole run, as a game keeps its assets
        g->dir = fs::temp_directory_path() / ("redtile-fuzz-reload-" + std::to_string(::getpid()));
        fs::remove_all(g->dir);
        fs::copy(core::DefaultAssetsDir(), g->dir, fs::copy_options::recursive);
        for (auto& e : fs::directory_iterator(g->dir / "GameConfig"))
            if (e.path().extension() == ".json")
                g->files.push_back("GameConfig/" + e.path().filename().string());
        std::sort(g->files.begin(), g->files.end());
        g->files.push_back("Levels/-1/0.json");  // the first level, the one "start" plays
        for (auto& f : g->files) g->shipped.push_back(Read(g->dir / f));
        core::WorldOptions o;
        o.inMemory = true;
        o.headless = true;
        o.seed = 1;
        o.assetsDir = g->dir.string();
        g->world = std::make_unique<core::World>(o);
        g->ctx = std::make_unique<core::SimContext>(core::SimContext{*g->world});
        core::SetupSim(*g->ctx);
        (void)core::RunSimLine(*g->ctx, R"({"cmd":"start"})");
        std::atexit([] { fs::remove_all(w->dir); });
        return g;
    }();
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzz::Text(data, size);
    const size_t eol = input.find('\n');
    if (eol == std::string::npos) return 0;
    auto& g = Game();
    auto known = std::find(g.files.begin(), g.files.end(), input.substr(0, eol));
    if (known == g.files.end()) return 0;
    const auto i = static_cast<size_t>(known - g.files.begin());
    g.Write(i, input.substr(eol + 1));
    if (board::AssetWatch::Apply({g.files[i]}).empty()) {
        // The new text is in use: play with it, then go back to the shipped one.
        g.Play();
        g.Write(i, g.shipped[i]);
        if (!board::AssetWatch::Apply({g.files[i]}).empty()) __builtin_trap();  // the shipped file must load
    }
    fuzz::ForgetLog();
    return 0;
}
