// A broken install (a wrong --assets, a missing game configuration, a sheet of wrong types, no
// level files) is refused at start with one message naming what is missing and where the game
// looked, and a non-zero exit status, never a dead screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/EconomyWorld.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

struct Run {
    int status;
    std::string output;
};

// Runs the game through the shell and collects what it printed. A non-empty REDTILE_BIN replaces
// the build folder. Input comes from /dev/null, so a runner reading commands from it meets the end
// at once instead of waiting.
Run Game(const std::string& args, const fs::path& scratch) {
    const char* bin = std::getenv("REDTILE_BIN");
    std::string exe = std::string(bin && *bin ? bin : REDTILE_BINARY_DIR) + "/redtile";
    fs::path out = scratch / "output.txt";
    // 2>&1 must follow the redirection to the file; placed before it, error messages would go to
    // the test's own output and be missing from the result.
    std::string cmd = exe + " " + args + " --data-dir " + (scratch / "data").string() + " </dev/null >" +
                      out.string() + " 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream in(out);
    // A run that did not exit normally gives -1, which cannot be mistaken for success.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(in), {})};
}

}  // namespace

TEST(BrokenInstall, IsRefusedWithOneMessageSayingWhatIsMissingAndWhere) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> breakIt;
        const char* names;
    };
    const Case cases[] = {
        {"a wrong assets folder", [](const fs::path& a) { fs::remove_all(a); }, "the folder does not exist"},
        {"no game configuration", [](const fs::path& a) { fs::remove(a / "game_configuration.json"); },
         "game_configuration.json: missing"},
        {"a sheet of wrong types",
         [](const fs::path& a) {
             // The replacement is still valid JSON with one row, so the refusal has to come from
             // checking the types, and it must name that row.
             std::ofstream(a / "GameConfig" / "ECPMConfig.json", std::ios::trunc)
                 << R"([{"id":1,"ecpm":"lots","coefficient":"x","coefficient2":1}])";
         },
         "GameConfig/ECPMConfig.json: row 1"},
        {"a missing sheet", [](const fs::path& a) { fs::remove(a / "GameConfig" / "ScoreConfig.json"); },
         "GameConfig/ScoreConfig.json: the file is missing"},
        {"no level files", [](const fs::path& a) { fs::remove_all(a / "Levels"); },
         "no level file of difficulty 1 can be played"},
    };
    // Each case damages its own fresh copy of the assets, so breakages do not add up and the
    // source tree stays whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir scratch;
        fs::path assets = scratch.Path() / "assets";
        fs::copy(core::DefaultAssetsDir(), assets, fs::copy_options::recursive);
        c.breakIt(assets);
        // Both ways of starting must refuse the same damage. The second run overwrites the output
        // file, which the first has already read into its result.
        for (const char* mode : {"--headless --frames 5", "sim"}) {
            SCOPED_TRACE(mode);
            auto run = Game(std::string(mode) + " --assets " + assets.string(), scratch.Path());
            EXPECT_NE(run.status, 0);
            EXPECT_NE(run.output.find("assets folder " + assets.string()), std::string::npos) << run.output;
            EXPECT_NE(run.output.find(c.names), std::string::npos) << run.output;
        }
    }
    // The counterpart: the same headless command with undamaged default assets succeeds, so the
    // failures above come from the damage and not from the way the game is run.
    TempDir scratch;
    auto whole = Game("--headless --frames 5", scratch.Path());
    EXPECT_EQ(whole.status, 0) << whole.output;
}
