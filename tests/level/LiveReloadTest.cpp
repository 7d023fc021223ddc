// --watch, the designers' live reload: a level file changed while the game runs is what the
// next level start plays; a sheet changed into something that does not load keeps the rows in
// use and says so on the scene. The watcher's scans are called directly (its thread only
// repeats them once a second).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "board/AssetWatch.h"
#include "support/EconomyWorld.h"
#include "support/LevelRunner.h"

namespace {

namespace fs = std::filesystem;
using board::AssetWatch;
using nlohmann::json;
using testing_support::LevelRunner;
using testing_support::TempDir;

// A private copy of the shipped assets that a test may edit.
class AssetsCopy {
  public:
    AssetsCopy() { fs::copy(core::DefaultAssetsDir(), dir_.Path(), fs::copy_options::recursive); }
    fs::path operator/(const std::string& file) const { return dir_.Path() / file; }
    std::string Dir() const { return dir_.Path().string(); }
    json Read(const std::string& file) const { return json::parse(std::ifstream(*this / file)); }
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(*this / file) << text;
    }

  private:
    TempDir dir_;
};

core::WorldOptions Over(const AssetsCopy& assets) {
    auto o = testing_support::TestOptions();
    o.assetsDir = assets.Dir();
    return o;
}

// The reason the log gives for the file that did not load (before the runner's state takes
// the log).
std::string LoggedReason(const std::string& file) {
    for (auto& e : eng::log::TakeCaptured())
        if (e.text.find(file + " changed but cannot be loaded") != std::string::npos) return e.text;
    return {};
}

bool Shown(const json& state, const std::string& part) {
    auto& m = state["messages"];
    return std::any_of(m.begin(), m.end(), [&](const json& text) {
        return text.get<std::string>().find(part) != std::string::npos;
    });
}

char Cell(const json& state, int index) {
    return state["rows"][index / 10].get<std::string>()[index % 10];
}

TEST(LiveReload, AChangedLevelFileIsWhatTheNextLevelStartPlays) {
    AssetsCopy assets;
    LevelRunner r(Over(assets));
    AssetWatch watch(assets.Dir());
    EXPECT_TRUE(watch.Scan().empty()) << "nothing changed yet";

    // The first level's file has fixed tiles of colours 1, 2 and 3 among random ones.
    const std::string file = "Levels/-1/0.json";
    auto level = assets.Read(file);
    auto& tiles = level["tiles"];
    auto first = [&](const char* type) {
        for (size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i]["type"] == type) return int(i);
        return -1;
    };
    const int one = first("Block1"), two = first("Block2");
    ASSERT_GE(one, 0);
    ASSERT_GE(two, 0);

    ASSERT_EQ(r.Run({{"cmd", "start"}})["levelPath"], "Levels/-1/0");
    auto before = r.State();
    EXPECT_EQ(Cell(before, one), '1');
    EXPECT_EQ(Cell(before, two), '2');

    // The designer swaps the two tiles' colours (the colour counts stay) while the game runs.
    std::swap(tiles[one]["type"], tiles[two]["type"]);
    assets.Write(file, level.dump(1));
    auto changed = watch.Scan();
    ASSERT_EQ(changed, std::vector<std::string>{file});
    EXPECT_TRUE(AssetWatch::Apply(changed).empty()) << "the new file loads";
    EXPECT_TRUE(watch.Scan().empty()) << "a change is reported once";

    r.Run({{"cmd", "start"}});
    auto after = r.State();
    EXPECT_EQ(Cell(after, one), '2');
    EXPECT_EQ(Cell(after, two), '1');

    // A file broken in turn keeps the last one that loaded, and the scene says why.
    assets.Write(file, R"({"id": 0, "tiles": "every other one"})");
    auto messages = AssetWatch::Apply(watch.Scan());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], file + " 读取失败，沿用旧版");
    EXPECT_NE(LoggedReason(file).find("field 'tiles'"), std::string::npos) << "the log names the field";
    EXPECT_TRUE(Shown(r.State(), messages[0]));
    r.Run({{"cmd", "start"}});
    EXPECT_EQ(r.State()["levelPath"], "Levels/-1/0");
    EXPECT_EQ(Cell(r.State(), one), '2');
}

TEST(LiveReload, ABrokenSheetKeepsTheRowsInUseAndSaysSoOnTheScene) {
    AssetsCopy assets;
    LevelRunner r(Over(assets));
    r.Run({{"cmd", "start"}});
    r.Prefs({{"isNew", 1}});  // past the new player's fixed first envelope
    AssetWatch watch(assets.Dir());
    const int paid = r.Run({{"cmd", "reward"}})["reward"];
    ASSERT_GT(paid, 0);

    // Every revenue band pays half its share: the next envelope pays about half.
    const std::string file = "GameConfig/ECPMConfig.json";
    auto rows = assets.Read(file);
    for (auto& row : rows) {
        row["coefficient"] = row["coefficient"].get<double>() / 2;
        row["coefficient2"] = row["coefficient2"].get<double>() / 2;
    }
    assets.Write(file, rows.dump(1));
    EXPECT_TRUE(AssetWatch::Apply(watch.Scan()).empty());
    const int halved = r.Run({{"cmd", "reward"}})["reward"];
    EXPECT_LT(halved, paid);
    EXPECT_NEAR(halved, paid / 2, 1 + paid / 20);

    struct Case {
        const char* text;
        const char* reason;
    };
    for (auto c :
         {Case{"[{\"id\": 1, \"ecpm\": 0,", "not valid JSON"},
          Case{R"([{"id": 1, "ecpm": "zero", "coefficient": 3.0, "coefficient2": 3.2}])", "row 1"}}) {
        SCOPED_TRACE(c.text);
        assets.Write(file, c.text);
        auto messages = AssetWatch::Apply(watch.Scan());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "ECPMConfig.json 读取失败，沿用旧版");
        EXPECT_NE(LoggedReason(file).find(c.reason), std::string::npos) << "the log says why";
        EXPECT_TRUE(Shown(r.State(), messages[0])) << "a scene message names the file";
        EXPECT_EQ(r.Run({{"cmd", "reward"}})["reward"], halved) << "the rows in use stay";
    }

    // Files the game does not read (the README beside the sheets) are not watched.
    assets.Write("GameConfig/README.md", "notes");
    EXPECT_TRUE(watch.Scan().empty());
}

}  // namespace
