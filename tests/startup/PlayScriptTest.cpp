// ./play must say there is no display before it installs or builds anything: the check used
// to come after a 25-second build. The script runs here with a PATH that holds only what the
// check itself needs, so any step past the check (dpkg-query, apt-get, cmake) would fail with
// another message and status.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct PlayRun {
    int status = -1;
    std::string output;
};

PlayRun RunPlay(const std::string& env, const std::string& args) {
    fs::path play = fs::path(REDTILE_SOURCE_ASSETS).parent_path() / "play";
    fs::path bin = fs::temp_directory_path() / ("redtile-play-path-" + std::to_string(::getpid()));
    fs::create_directories(bin);
    std::error_code ec;
    fs::create_symlink("/usr/bin/dirname", bin / "dirname", ec);
    std::string cmd =
        "env -i " + env + " PATH=" + bin.string() + " /bin/bash " + play.string() + " " + args + " 2>&1";
    PlayRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p)) r.output += buf.data();
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    fs::remove_all(bin, ec);
    return r;
}

TEST(PlayScript, SaysThereIsNoDisplayBeforeInstallingOrBuilding) {
    struct Case {
        const char* env;
        const char* reason;
    };
    const Case cases[] = {
        {"", "DISPLAY is not set"},
        {"DISPLAY=:97", "nothing answers on DISPLAY=:97"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        PlayRun r = RunPlay(c.env, "");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("no display found"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    }
}

TEST(PlayScript, HeadlessRunsGoOnToTheBuild) {
    // Past the check the stripped PATH makes the dependency step fail: proof it was reached.
    PlayRun r = RunPlay("", "--headless --frames 1");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.output.find("no display found"), std::string::npos) << r.output;
}

}  // namespace
