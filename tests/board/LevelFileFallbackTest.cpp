// A level file that did not load (missing, truncated, garbage, or a board that cannot be built)
// never starts a level: another file of the same difficulty does, or the first level, and the
// replacement is counted and logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "board/LevelFallback.h"
#include "core/Sim.h"
#include "support/EconomyWorld.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// The shipped assets, copied so a test may damage its level files.
struct AssetsCopy {
    // Copies the whole assets folder into the temporary one, so the damage never touches the
    // shipped files. `dir` is declared last but is still constructed before this body runs, so the
    // target path exists.
    AssetsCopy() { fs::copy(core::DefaultAssetsDir(), dir.Path(), fs::copy_options::recursive); }
    // The name may contain a folder: "-1/0" gives Levels/-1/0.json.
    fs::path Level(const std::string& name) const { return dir.Path() / "Levels" / (name + ".json"); }
    TempDir dir;
};

// One way to spoil a level file. `apply` gets the full path, so the same damage can be used on
// several files; `what` labels the failure output.
struct Damage {
    const char* what;
    std::function<void(const fs::path&)> apply;
};

// Built at the first call and kept for the whole run, so the returned reference stays valid for
// both tests.
const std::vector<Damage>& Damages() {
    static const std::vector<Damage> all = {
        {"missing", [](const fs::path& p) { fs::remove(p); }},
        {"truncated",
         [](const fs::path& p) {
             // The text is read to its end and the file closed before it is opened again, since
             // opening with trunc empties it.
             std::ifstream in(p);
             std::string text(std::istreambuf_iterator<char>(in), {});
             in.close();
             std::ofstream(p, std::ios::trunc) << text.substr(0, text.size() / 2);
         }},
        {"garbage",
         [](const fs::path& p) { std::ofstream(p, std::ios::trunc) << "\x89PNG\r\n\x1a\n\xff\xfe garbage"; }},
        {"an empty object", [](const fs::path& p) { std::ofstream(p, std::ios::trunc) << "{}"; }},
        {"a board of the wrong size",
         [](const fs::path& p) {
             // This is valid JSON with known names, and reading a level does not compare the
             // number of tiles with width times height. The fault lies in the board: one tile for
             // 100 cells.
             std::ofstream(p, std::ios::trunc) << R"({"width":10,"height":10,"tiles":[{"type":"Block1"}]})";
         }},
    };
    return all;
}

int FilledCells(const nlohmann::json& state) {
    int filled = 0;
    for (auto& row : state["rows"])
        for (char c : row.get<std::string>()) filled += c != 'E' && c != '.' && c != ' ';
    return filled;
}

}  // namespace

// The path is passed in and changed by the call: it goes in as the wanted file and comes out as
// the one taken. The numbers 1 and 5 bound the files that may stand in, and the search goes
// upwards from the refused one.
TEST(LevelFileFallback, ABrokenFileIsReplacedByTheNextOfItsDifficulty) {
    for (const auto& d : Damages()) {
        SCOPED_TRACE(d.what);
        AssetsCopy assets;
        d.apply(assets.Level("3"));
        auto o = testing_support::TestOptions();
        // Must be set before the world is built from these options, or the world would use the
        // undamaged assets.
        o.assetsDir = assets.dir.Path().string();
        TestWorld w(o);
        const std::vector<int32_t> colors = {30, 30, 20, 20};
        std::string path = "Levels/3";
        auto level = board::LoadPlayableLevel(path, 1, 5, colors, 1);
        ASSERT_TRUE(level.has_value());
        EXPECT_EQ(path, "Levels/4");
        EXPECT_EQ(level->tiles.size(), 100u);
        // A single shared instance, yet each kind of damage expects exactly 1 here, so the count
        // has to be back at zero when a round begins.
        auto& fallbacks = board::LevelFileFallbacks::Instance();
        EXPECT_EQ(fallbacks.count, 1);
        EXPECT_EQ(fallbacks.lastRefused, "Levels/3");
        EXPECT_EQ(fallbacks.lastTaken, "Levels/4");

        // The last of the range wraps round to the first; a sound file is taken as it is.
        d.apply(assets.Level("5"));
        // Levels/3 is still broken at this point. The search from 5 wraps to 1, which is sound,
        // and stops there without reaching it.
        path = "Levels/5";
        ASSERT_TRUE(board::LoadPlayableLevel(path, 1, 5, colors, 1).has_value());
        EXPECT_EQ(path, "Levels/1");
        path = "Levels/2";
        ASSERT_TRUE(board::LoadPlayableLevel(path, 1, 5, colors, 1).has_value());
        EXPECT_EQ(path, "Levels/2");
        // One for Levels/3 and one for Levels/5; taking the sound Levels/2 adds nothing.
        EXPECT_EQ(fallbacks.count, 2);
    }
}

// Plays the fallback through the simulator's commands instead of calling the loader, so it also
// covers what the player would get: a started level, a full board and no instant win.
TEST(LevelFileFallback, TheFirstLevelEverStartsFromAnotherFileWithAFullBoard) {
    for (const auto& d : Damages()) {
        SCOPED_TRACE(d.what);
        AssetsCopy assets;
        d.apply(assets.Level("-1/0"));
        auto o = testing_support::TestOptions();
        o.assetsDir = assets.dir.Path().string();
        TestWorld w(o);
        core::SimContext ctx{w};
        core::SetupSim(ctx);
        core::RunSimLine(ctx, R"({"cmd":"host"})");
        auto started = core::RunSimLine(ctx, R"({"cmd":"start"})");
        // A reply without "ok" counts as a failure, and the test stops there, since the checks
        // below need a running level.
        ASSERT_TRUE(started.value("ok", false)) << started.dump();
        EXPECT_NE(started["levelPath"], "Levels/-1/0");
        EXPECT_EQ(board::LevelFileFallbacks::Instance().count, 1);
        auto state = core::RunSimLine(ctx, R"({"cmd":"state"})");
        // A board with no tiles could pass for a cleared one, so the filled cells are counted and
        // the level must still be unfinished.
        EXPECT_EQ(FilledCells(state), 100) << state["rows"].dump() << ": never an empty board";
        EXPECT_FALSE(state["gameFinished"].get<bool>()) << "no free win";
        EXPECT_EQ(state["levelFileFallbacks"], 1);
    }
}
