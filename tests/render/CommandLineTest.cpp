// The command line: every registered option in --help with its default, wrong command lines
// refused with exit code 2, values reaching the World, and the real binary run headless.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "core/Options.h"
#include "core/World.h"
#include "engine/PngLoad.h"

// Another subsystem's option, declared the way they declare theirs.
REDTILE_OPTION("test-pace", "SECONDS", "2.5", "an option only this test program has");

namespace {

// Returns the first line that is exactly `start` or continues it with a space, so "  --seed" does
// not match an option whose longer name merely begins that way. An empty result means no such
// line, which the callers use to test for absence.
std::string LineOf(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start + " ", 0) == 0 || line == start) return line;
    return {};
}

TEST(CommandLine, HelpListsEveryRegisteredOptionWithItsDefault) {
    const std::string game = app::HelpText(false), sim = app::HelpText(true);
    // Walking the registry means a newly registered option is checked here without editing the
    // test, including this program's own test-pace.
    for (const auto& o : core::AllOptions()) {
        SCOPED_TRACE(o.name);
        const std::string& help = o.simOnly ? sim : game;
        std::string line = LineOf(help, "  --" + o.name);
        ASSERT_FALSE(line.empty()) << help;
        // An option without a value name is a switch and must show "off"; one that takes a value
        // but has an empty default must show "none"; otherwise the default appears as registered,
        // so test-pace gives "(default: 2.5)".
        std::string def = o.valueName.empty() ? "off" : o.defaultValue.empty() ? "none" : o.defaultValue;
        EXPECT_NE(line.find("(default: " + def + ")"), std::string::npos) << line;
        if (o.simOnly) {
            EXPECT_TRUE(LineOf(game, "  --" + o.name).empty()) << "a runner option in the game's help";
        }
    }
    // The value name is part of the searched start, so these two lines pin the placeholder as well
    // as the default.
    EXPECT_NE(LineOf(game, "  --test-pace SECONDS").find("(default: 2.5)"), std::string::npos);
    EXPECT_NE(LineOf(game, "  --server URL").find("(default: http://127.0.0.1:18080/)"), std::string::npos);
    // The runner's help has its commands and the options it shares with the game.
    EXPECT_NE(sim.find("advance"), std::string::npos);
    EXPECT_FALSE(LineOf(sim, "  --seed N").empty());
    EXPECT_FALSE(LineOf(sim, "  --script FILE").empty());
    // Both name the game by its title.
    for (auto* help : {&game, &sim}) EXPECT_NE(help->find("红包方块"), std::string::npos) << *help;
}

TEST(CommandLine, WrongCommandLinesAreRefusedWithAReason) {
    // `says` is only a fragment of the expected message, found anywhere in the error, so the text
    // around it may change freely.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The last case repeats an option: a valid first value must not hide the bad second one, and
    // the message has to quote "x", not "1".
    const Case cases[] = {
        {{"--no-such-option"}, "unknown option '--no-such-option'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "many"}, "whole number"},
        {{"--seed=-3"}, "whole number"},
        {{"--headless=yes"}, "takes no value"},
        {{"level3"}, "unexpected argument 'level3'"},
        {{"--script", "a.jsonl"}, "scenario runner"},
        {{"sim", "--bogus"}, "redtile sim: unknown option '--bogus'"},
        {{"--seed", "1", "--seed", "x"}, "--seed needs a whole number, not 'x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        auto cl = app::ParseCommandLine(c.args);
        EXPECT_NE(cl.error.find(c.says), std::string::npos) << cl.error;
    }
}

TEST(CommandLine, ValuesReachTheWorld) {
    // Both spellings are mixed on purpose, "--name value" and "--name=value", since either must
    // deliver the same setting.
    auto cl = app::ParseCommandLine({"--headless", "--assets", "/tmp/a", "--data-dir=/tmp/d", "--seed", "7",
                                     "--server", "http://h:1/", "--frames", "3"});
    ASSERT_TRUE(cl.error.empty()) << cl.error;
    core::WorldOptions o = app::MakeWorldOptions(cl);
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.inMemory);
    EXPECT_EQ(o.assetsDir, "/tmp/a");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.Setting("server"), "http://h:1/");
    EXPECT_EQ(o.Setting("frames"), "3");
    EXPECT_EQ(o.Setting("test-pace"), "2.5") << "an option not given has its default";
    EXPECT_EQ(o.Setting("scene"), "LoadingScene");  // every start goes through the loading scene

    auto plain = app::MakeWorldOptions(app::ParseCommandLine({}));
    EXPECT_FALSE(plain.headless);
    EXPECT_EQ(plain.dataDir, core::DefaultDataDir());
    EXPECT_EQ(plain.seed, 0u) << "seeded from the clock";

    // The bare runner differs from the game in its defaults: nothing on disk, no window, and the
    // fixed seed 1 where the game has 0. The seed has to agree in the numeric field and in the
    // text setting.
    auto sim = app::MakeWorldOptions(app::ParseCommandLine({"sim"}));
    EXPECT_TRUE(sim.inMemory);
    EXPECT_TRUE(sim.headless);
    EXPECT_EQ(sim.seed, 1u);
    EXPECT_EQ(sim.Setting("seed"), "1");
    EXPECT_EQ(sim.Setting("server"), "") << "a scenario talks to no server unless given one";
    auto simServer = app::MakeWorldOptions(app::ParseCommandLine({"sim", "--server", "http://h:1/"}));
    EXPECT_EQ(simServer.Setting("server"), "http://h:1/");
    // Naming a data directory is what moves the runner from memory to disk, and an explicit seed
    // replaces its default of 1.
    auto simOnDisk =
        app::MakeWorldOptions(app::ParseCommandLine({"sim", "--data-dir", "/tmp/d", "--seed", "9"}));
    EXPECT_FALSE(simOnDisk.inMemory);
    EXPECT_EQ(simOnDisk.dataDir, "/tmp/d");
    EXPECT_EQ(simOnDisk.seed, 9u);
}

// ---- the real binary ----

std::filesystem::path Binary() {
    return std::filesystem::path(REDTILE_BINARY_DIR) / "redtile";
}

// Runs the binary through the shell and returns its exit code. `args` is pasted in unquoted, so it
// is shell text: callers may add a redirection such as "</dev/null", and paths in it must not
// contain spaces. The process id in the file name keeps test processes running at the same time
// apart.
int RunBinary(const std::string& args, std::string* output = nullptr) {
    auto out =
        std::filesystem::temp_directory_path() / ("redtile_cli_" + std::to_string(::getpid()) + ".txt");
    // The order of the redirections matters: stdout goes to the file first and stderr then follows
    // it there. Swapped, error messages would miss the file.
    std::string cmd = Binary().string() + " " + args + " >" + out.string() + " 2>&1";
    int status = std::system(cmd.c_str());
    // The output has to be read before the file is removed below. The caller's string is replaced,
    // not appended to, so one string can serve several runs.
    if (output) {
        std::ifstream in(out);
        *output = std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(out);
    // -1 stands for a shell that could not be run or did not exit normally, so it can match
    // neither the 0 nor the 2 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A value the option cannot use is refused before anything starts, naming the option, the rule
// and the value, with exit code 2 from the real binary.
TEST(CommandLine, BadOptionValuesAreRefusedWithTheRuleAndCode2) {
    struct Case {
        std::string args;
        const char* says;
    };
    // The timeout cases sit on the edges of the range: 0 is already refused and 3601 is the first
    // whole number too large, while 3600 itself is among the good values further down.
    const Case cases[] = {
        {"--http-timeout abc",
         "redtile: --http-timeout needs a number of seconds above 0 and at most 3600, not 'abc'"},
        {"--http-timeout -5", "--http-timeout needs a number of seconds above 0 and at most 3600, not '-5'"},
        {"--http-timeout=0", "not '0'"},
        {"--http-timeout 3601", "not '3601'"},
        {"sim --clock-ticks wall", "redtile sim: --clock-ticks needs one of thread or game, not 'wall'"},
        {"--frames 2x", "--frames needs a whole number, not '2x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::vector<std::string> args;
        // Splitting at whitespace gives the same words the shell makes of these plain strings, so
        // one case feeds both the parser and the binary.
        std::istringstream words(c.args);
        for (std::string w; words >> w;) args.push_back(w);
        EXPECT_NE(app::ParseCommandLine(args).error.find(c.says), std::string::npos)
            << app::ParseCommandLine(args).error;
        std::string out;
        // With stdin at /dev/null, a binary that wrongly started and read input would get end of
        // file rather than the test's own terminal.
        EXPECT_EQ(RunBinary(c.args + " </dev/null", &out), 2);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
    // Good values still pass.
    for (const std::vector<std::string>& good : {std::vector<std::string>{"--http-timeout", "0.5"},
                                                 {"--http-timeout=3600"},
                                                 {"sim", "--clock-ticks", "thread"}}) {
        EXPECT_EQ(app::ParseCommandLine(good).error, "") << good.back();
    }
}

TEST(CommandLine, TheBinaryRefusesAnUnknownOptionWithCode2) {
    std::string out;
    EXPECT_EQ(RunBinary("--frobnicate", &out), 2);
    EXPECT_NE(out.find("unknown option '--frobnicate'"), std::string::npos) << out;
    // The counterpart to the refusal: asking for help is a success and must exit with 0.
    EXPECT_EQ(RunBinary("--help", &out), 0);
    EXPECT_NE(out.find("--screenshot FILE"), std::string::npos) << out;
}

TEST(CommandLine, TheBinaryWritesAHeadlessScreenshot) {
    // This directory shares its stem with RunBinary's output file but lacks the ".txt", so
    // removing that file after a run leaves the directory alone.
    auto dir = std::filesystem::temp_directory_path() / ("redtile_cli_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto png = dir / "shot.png";
    std::string out;
    // The data directory is placed inside the temporary one so that the run does not use the
    // default data directory of whoever runs the tests.
    ASSERT_EQ(RunBinary("--headless --frames 5 --data-dir " + (dir / "data").string() + " --screenshot " +
                            png.string(),
                        &out),
              0)
        << out;
    std::string error;
    SDL_Surface* s = eng::LoadPngSurface(png.string(), error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(s->w, 540);
    EXPECT_EQ(s->h, 960);
    // The conversion makes a new surface with 32-bit pixels whatever format the PNG was loaded in,
    // which the uint32_t reads below depend on. Both surfaces need freeing, the loaded one as soon
    // as it has been converted.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(argb, nullptr);
    // Something is drawn: not every pixel has the colour of the first.
    auto* px = static_cast<uint32_t*>(argb->pixels);
    size_t differing = 0;
    // Each comparison adds 0 or 1. The flat index relies on rows of four-byte pixels having no
    // padding between them; it runs over 540 × 960 = 518400 pixels, of which more than 1000 must
    // differ.
    for (int i = 0; i < argb->w * argb->h; ++i) differing += px[i] != px[0];
    EXPECT_GT(differing, 1000u);
    SDL_FreeSurface(argb);
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, TheConsoleShowsWarningsOnlyAndTheLogFileHasEverything) {
    auto dir = std::filesystem::temp_directory_path() / ("redtile_log_" + std::to_string(::getpid()));
    // A directory left by an earlier process with the same id would bring its old log and player
    // data into the checks, so it is cleared first.
    std::filesystem::remove_all(dir);
    const std::string args =
        "--headless --frames 5 --server http://127.0.0.1:1/ --data-dir " + (dir / "data").string();
    // Reopens the log on each call, so a check made after the second run sees what that run wrote.
    // A missing file reads as empty text and fails the searches.
    auto logText = [&] {
        std::ifstream in(dir / "data" / "redtile.log");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    std::string out;
    ASSERT_EQ(RunBinary(args, &out), 0) << out;
    EXPECT_EQ(out.find("[info]"), std::string::npos) << out;
    EXPECT_EQ(out.find("埋点"), std::string::npos) << "analytics events are not for the player's console";
    EXPECT_NE(logText().find("[info] 埋点"), std::string::npos) << "the log file lives in the data directory";

    // A scene that is not there: a warning, which the console still shows (and the file keeps).
    ASSERT_EQ(RunBinary(args + " --scene Nowhere", &out), 0) << out;
    // The unknown scene is only a warning: the run above must still exit with 0.
    EXPECT_NE(out.find("[warning] no scene 'Nowhere'"), std::string::npos) << out;
    EXPECT_NE(logText().find("[warning] no scene 'Nowhere'"), std::string::npos);

    // A new player again (the first start sends the most events).
    ASSERT_EQ(RunBinary("--headless --frames 5 --server http://127.0.0.1:1/ --verbose --data-dir " +
                            (dir / "fresh").string(),
                        &out),
              0)
        << out;
    // The same kind of line that was absent from the console in the first run must appear with
    // --verbose; the unused "fresh" directory makes this a first start too.
    EXPECT_NE(out.find("[info] 埋点"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

}  // namespace
