// Where the player's data goes when no --data-dir is given: the XDG data directory, the same
// for the installed game and for the one run from its build tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/World.h"

namespace {

// Sets (or, with nullopt, removes) an environment variable for one scope.
class EnvVar {
  public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDir, FollowsTheXdgDataHomeOrTheHomeFolder) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"/srv/player/data", "/home/p", "/srv/player/data/redtile"},
        {std::nullopt, "/home/p", "/home/p/.local/share/redtile"},
        {"", "/home/p", "/home/p/.local/share/redtile"},
        // Relative is invalid by the XDG rules: the data would land wherever the game was started.
        {"relative/data", "/home/p", "/home/p/.local/share/redtile"},
        {std::nullopt, std::nullopt, ".redtile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " / " + c.home.value_or("(unset)"));
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(core::DefaultDataDir(), c.expected);
    }
}

TEST(DataDir, AGameRunFromItsBuildTreeReadsTheSourceAssets) {
    // Nothing is installed beside the build tree's programs, so they keep the source tree's.
    EXPECT_EQ(core::DefaultAssetsDir(), REDTILE_SOURCE_ASSETS);
}

}  // namespace
