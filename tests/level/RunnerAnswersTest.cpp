// The runner tells the truth about what it did: a press on a disabled button is an error that
// names the button, and its help says where the runner keeps the player's data.
#include <gtest/gtest.h>

#include <sstream>

#include "app/CommandLine.h"
#include "support/LevelRunner.h"

using nlohmann::json;
using testing_support::ClearTwoHalves;
using testing_support::LevelRunner;

TEST(RunnerAnswers, PressingADisabledButtonIsAnErrorNamingIt) {
    LevelRunner r;
    r.Run({{"cmd", "start"}});
    ClearTwoHalves(r);
    r.Advance(1.0 + 1.5 + 0.5);
    // A new player's first level envelope cannot be put aside: its withdraw button is off.
    auto envelope = LevelRunner::Popup(r.State(), "Popups/OpenRedPopup4");
    ASSERT_FALSE(envelope.is_null());
    ASSERT_FALSE(envelope["withdrawEnabled"].get<bool>());
    const json presses[] = {
        {{"cmd", "press"}, {"popup", "Popups/OpenRedPopup4"}, {"button", "btnWD"}},
        {{"cmd", "click"}, {"path", "Popups/OpenRedPopup4/btnWD"}},
    };
    for (const auto& press : presses) {
        auto answer = core::RunSimLine(r.ctx, press.dump());
        EXPECT_FALSE(answer["ok"].get<bool>()) << answer.dump();
        const std::string error = answer.value("error", "");
        EXPECT_NE(error.find("btnWD"), std::string::npos) << error;
        EXPECT_NE(error.find("disabled"), std::string::npos) << error;
    }
    EXPECT_FALSE(LevelRunner::Popup(r.State(), "Popups/OpenRedPopup4").is_null()) << "nothing happened to it";
}

TEST(RunnerAnswers, HelpSaysTheRunnerKeepsItsDataInMemoryUnlessGivenADirectory) {
    std::istringstream help(app::HelpText(true));
    std::string line, dataDir;
    while (std::getline(help, line))
        if (line.rfind("  --data-dir", 0) == 0) dataDir = line;
    ASSERT_FALSE(dataDir.empty());
    EXPECT_NE(dataDir.find("(default: none, the runner keeps its data in memory)"), std::string::npos)
        << dataDir;
    EXPECT_EQ(dataDir.find(core::DefaultDataDir()), std::string::npos) << "that is the game's default";
}
